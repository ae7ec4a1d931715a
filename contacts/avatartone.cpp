/*
 * Derives what stands in for a missing picture: initials from a name, a palette tone from a key's
 * hash, and a text colour from the tone's brightness. The functions share no state, so equal input
 * gives equal output.
 */
#include "contacts/avatartone.h"

#include <QColor>
#include <QRegularExpression>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// Light tones only: the initials' text colour is chosen from the tone.
constexpr std::array<const char*, 14> avatarTonePalette{
    "#DCDFEB", "#D6DDE9", "#D4E1E1", "#D6E1DB", "#D9E1D3", "#E1DDCF", "#E4E0C8",
    "#E7D9E1", "#E8D8D6", "#E6DCD2", "#DDD5E2", "#D5DFDB", "#D5DADB", "#DED2DE"};

// hash = hash * 31 + code unit over UTF-16, wrapped to 32 signed bits.
int avatarToneIndex(const QString& key)
{
    std::uint32_t hash = 0;
    for (const QChar unit : key)
        hash = hash * 31u + unit.unicode();
    const auto wrapped = static_cast<std::int32_t>(hash);
    // Widened before the absolute value, since that of the smallest 32-bit number does not fit 32
    // bits. The remainder is a valid palette index: "AB" hashes to 65 * 31 + 66 = 2081, and 2081 %
    // 14 = 9.
    return static_cast<int>(std::llabs(static_cast<long long>(wrapped)) % avatarTonePalette.size());
}

} // namespace

namespace zuv {

avatarTone::avatarTone(QObject* parent)
    : QObject(parent)
{
}

QString avatarTone::initials(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Skipping empty parts keeps leading or doubled blanks from counting as words: " ada  m
    // lovelace" gives "AM".
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString result;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        result += words.at(i).left(1).toUpper();
    return result;
}

QString avatarTone::background(const QString& key)
{
    return QString::fromLatin1(avatarTonePalette.at(key.isEmpty() ? 0 : avatarToneIndex(key)));
}

QString avatarTone::textColor(const QString& backgroundColor)
{
    static const QRegularExpression hexColor(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!hexColor.match(backgroundColor).hasMatch())
        return QStringLiteral("#3A3A3A");
    const QColor tone(backgroundColor);
    // Weighted brightness from 0 to 1; "#DCDFEB" gives about 0.88, hence dark text.
    const double luminance = (0.299 * tone.red() + 0.587 * tone.green() + 0.114 * tone.blue()) / 255.0;
    return luminance > 0.5 ? QStringLiteral("#3A3A3A") : QStringLiteral("#E8E8E8");
}

} // namespace zuv
