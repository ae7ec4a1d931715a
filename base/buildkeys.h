#pragma once

#include <QByteArray>

namespace zuv {

// The keys the build is made with: the scrambler key and the AI engine's key
// passphrase in scrambled form. Each comes from the environment
// (ZUV_SCRAMBLER_KEY, ZUV_SCRAMBLED_PASSPHRASE: tests and the local demo),
// else the system configuration ("scramblerKey": 16 ASCII characters,
// "scrambledPassphrase": 64 bytes as hexadecimal digits), else the build's
// value, which is empty unless the build was given one. A malformed value is
// logged (by its name, never its content) and passed over. Empty: none.
class buildKeys
{
public:
    static QByteArray scramblerKey();
    static QByteArray scrambledPassphrase();
};

} // namespace zuv
