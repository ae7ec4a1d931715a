#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The assistant's API key as the platform provisions it for the demo:
// encrypted with the program's AES form under the passphrase that the
// program derives from its scrambled passphrase (64 bytes) and its scrambler
// key (16 characters) with the program's own xorScramble, read as UTF-8.
// The demo hands both to the stand-in and the program under the program's
// names (ZUV_SCRAMBLED_PASSPHRASE as hexadecimal digits, ZUV_SCRAMBLER_KEY);
// nothing of them is ever printed.
class demoAssistantKey
{
public:
    static constexpr qsizetype scrambledBytes = 64;
    static constexpr qsizetype scramblerKeyLength = 16;

    // The passphrase; nothing, and why, when the scrambled passphrase is not
    // 128 hexadecimal digits or the scrambler key not 16 characters.
    static std::optional<QString> passphrase(const QByteArray& scrambledHex, const QByteArray& scramblerKey,
                                             QString* error);
    // The key in the provisioned form "<base64 IV>.<base64 cipher text>".
    static QString encrypted(const QString& passphrase, const QString& key);
};
