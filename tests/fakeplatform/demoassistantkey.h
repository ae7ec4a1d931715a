#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The assistant's API key as the platform provisions it for the demo:
// encrypted with the program's AES form under the passphrase that the
// program derives from its key constant (64 bytes) and its scramble phrase
// (16 characters): byte i of the constant combined by exclusive or with
// byte i mod 16 of the phrase, read as UTF-8. The demo hands both to the
// stand-in and the program (ZUV_AI_KEY_CONSTANT as hexadecimal digits,
// ZUV_AI_SCRAMBLE_PHRASE); nothing of them is ever printed.
class demoAssistantKey
{
public:
    static constexpr qsizetype constantBytes = 64;
    static constexpr qsizetype phraseLength = 16;

    // The passphrase; nothing, and why, when the constant is not 128
    // hexadecimal digits or the phrase not 16 characters.
    static std::optional<QString> passphrase(const QByteArray& constantHex, const QByteArray& phrase, QString* error);
    // The key in the provisioned form "<base64 IV>.<base64 cipher text>".
    static QString encrypted(const QString& passphrase, const QString& key);
};
