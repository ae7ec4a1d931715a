/*
 * Holds the fields of one text-to-speech voice, fills them from a JSON record and derives the
 * translated label shown for it. The setters and the record reader write the same members and
 * announce through the one dataChanged signal, so a listener learns that something changed but not
 * what. The label isn't stored: it is looked up from language and gender at each call, so it
 * follows changes to either.
 */
#include "routing/ttslanguage.h"

#include "calls/jsonrecord.h"

#include <QCoreApplication>
#include <QHash>

namespace zuv {

namespace {

// Keys are "language - gender" in lower case; the labels are translated
// when shown, so that a change of language reaches them.
const QHash<QString, const char*>& voiceLabels()
{
    // Built on the first call and then kept. QT_TRANSLATE_NOOP only marks a text for the
    // translation tools and yields the plain literal, so the table holds source texts and
    // displayText does the translating.
    static const QHash<QString, const char*> labels{
        {QStringLiteral("danish - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Danish - Woman")},
        {QStringLiteral("danish - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Danish - Man")},
        {QStringLiteral("dutch - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Dutch - Woman")},
        {QStringLiteral("dutch - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Dutch - Man")},
        {QStringLiteral("english - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "English - Woman")},
        {QStringLiteral("english - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "English - Man")},
        {QStringLiteral("finnish - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Finnish - Woman")},
        {QStringLiteral("french - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "French - Woman")},
        {QStringLiteral("french - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "French - Man")},
        {QStringLiteral("german - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "German - Woman")},
        {QStringLiteral("german - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "German - Man")},
        {QStringLiteral("hungarian - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Hungarian - Woman")},
        {QStringLiteral("italian - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Italian - Woman")},
        {QStringLiteral("italian - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Italian - Man")},
        {QStringLiteral("norwegian - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Norwegian - Woman")},
        {QStringLiteral("norwegian - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Norwegian - Man")},
        {QStringLiteral("polish - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Polish - Woman")},
        {QStringLiteral("polish - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Polish - Man")},
        {QStringLiteral("spanish - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Spanish - Man")},
        {QStringLiteral("spanish - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Spanish - Woman")},
        {QStringLiteral("swedish - male"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Swedish - Man")},
        {QStringLiteral("swedish - female"), QT_TRANSLATE_NOOP("zuv::ttsLanguage", "Swedish - Woman")},
    };
    return labels;
}

} // namespace

// Shared by the six setters: field is one of the members by reference, and the signal goes out
// only when store returns true.
void ttsLanguage::storeAndTell(QString& field, const QString& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void ttsLanguage::setCountry(const QString& value)
{
    storeAndTell(m_country, value);
}

void ttsLanguage::setExtendedType(const QString& value)
{
    storeAndTell(m_extendedType, value);
}

void ttsLanguage::setGender(const QString& value)
{
    storeAndTell(m_gender, value);
}

void ttsLanguage::setLanguage(const QString& value)
{
    storeAndTell(m_language, value);
}

void ttsLanguage::setLanguageCode(const QString& value)
{
    storeAndTell(m_languageCode, value);
}

void ttsLanguage::setType(const QString& value)
{
    storeAndTell(m_type, value);
}

QString ttsLanguage::displayText() const
{
    // "Swedish" and "Female" give the key "swedish - female" and the label "Swedish - Woman". A
    // key not in the table, such as "finnish - male", yields a null pointer, hence the test below.
    const char* label = voiceLabels().value(m_language.toLower() + QStringLiteral(" - ") + m_gender.toLower());
    // The context must equal the one in the table's QT_TRANSLATE_NOOP entries, or the English text
    // is shown untranslated.
    return label ? QCoreApplication::translate("zuv::ttsLanguage", label) : QString();
}

bool ttsLanguage::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // Starts as the present id, so an id that readText leaves alone is set again unchanged.
    QString id = this->id();
    record.readText("id", id);
    record.readText("country", m_country);
    record.readText("extended_type", m_extendedType);
    record.readText("gender", m_gender);
    record.readText("language", m_language);
    record.readText("language_code", m_languageCode);
    record.readText("type", m_type);
    {
        // One signal for the whole record.
        const QSignalBlocker quiet(this);
        setId(id);
    }
    // Must stay outside the block: while the blocker lives, it silences every signal of this
    // object, this one included.
    Q_EMIT dataChanged();
    return true;
}

bool ttsLanguage::update(QSharedPointer<listItem> other)
{
    // No field is copied here even on success; a refused source returns false without a signal.
    if (!updateSource<ttsLanguage>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
