#pragma once

#include <QByteArray>

namespace zuv {

// Repeating-key XOR with the build's scrambler key: byte i is combined with
// key byte i mod 16. Applying it twice gives the input back. Without a key
// (see buildKeys) the input comes back unchanged.
QByteArray xorScramble(const QByteArray& data);

} // namespace zuv
