#pragma once

#include <QByteArray>

namespace zuv {

// The keys the build is made with: the scrambler key and the AI engine's key
// passphrase in scrambled form. Each comes from the system configuration
// ("scramblerKey": 16 ASCII characters, "scrambledPassphrase": 64 bytes as
// hexadecimal digits) when set, else from the build's default. A malformed
// system value is logged (without its content) and the default used.
class buildKeys
{
public:
    static QByteArray scramblerKey();
    static QByteArray scrambledPassphrase();
};

} // namespace zuv
