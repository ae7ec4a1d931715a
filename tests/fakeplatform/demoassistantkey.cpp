/*
 * Checks the scrambled passphrase and the scrambler key before combining them into a passphrase,
 * and encrypts a text under such a passphrase with the program's own AES class. The error text is
 * written only when one of the two inputs is refused.
 */
#include "tests/fakeplatform/demoassistantkey.h"

#include "base/aes.h"
#include "base/xorscramble.h"

#include <algorithm>
#include <cctype>

std::optional<QString> demoAssistantKey::passphrase(const QByteArray& scrambledHex, const QByteArray& scramblerKey,
                                                    QString* error)
{
    const bool hex = std::all_of(scrambledHex.begin(), scrambledHex.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    // QByteArray::fromHex skips characters that are not hexadecimal, so digits and length are
    // checked before it runs.
    if (scrambledHex.size() != 2 * scrambledBytes || !hex) {
        *error = QStringLiteral("ZUV_SCRAMBLED_PASSPHRASE must be %1 hexadecimal digits").arg(2 * scrambledBytes);
        return std::nullopt;
    }
    if (scramblerKey.size() != scramblerKeyLength) {
        *error = QStringLiteral("ZUV_SCRAMBLER_KEY must be %1 characters").arg(scramblerKeyLength);
        return std::nullopt;
    }
    return QString::fromUtf8(zuv::xorScramble(QByteArray::fromHex(scrambledHex), scramblerKey));
}

QString demoAssistantKey::encrypted(const QString& passphrase, const QString& key)
{
    return zuv::aes(passphrase).encrypt(key.toUtf8());
}
