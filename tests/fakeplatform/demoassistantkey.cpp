#include "tests/fakeplatform/demoassistantkey.h"

#include "base/aes.h"

#include <algorithm>
#include <cctype>

std::optional<QString> demoAssistantKey::passphrase(const QByteArray& constantHex, const QByteArray& phrase,
                                                    QString* error)
{
    const bool hex = std::all_of(constantHex.begin(), constantHex.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (constantHex.size() != 2 * constantBytes || !hex) {
        *error = QStringLiteral("ZUV_AI_KEY_CONSTANT must be %1 hexadecimal digits").arg(2 * constantBytes);
        return std::nullopt;
    }
    if (phrase.size() != phraseLength) {
        *error = QStringLiteral("ZUV_AI_SCRAMBLE_PHRASE must be %1 characters").arg(phraseLength);
        return std::nullopt;
    }
    QByteArray plain = QByteArray::fromHex(constantHex);
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(plain[i] ^ phrase[i % phraseLength]);
    return QString::fromUtf8(plain);
}

QString demoAssistantKey::encrypted(const QString& passphrase, const QString& key)
{
    return zuv::aes(passphrase).encrypt(key.toUtf8());
}
