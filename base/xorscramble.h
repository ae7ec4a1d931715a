#pragma once

#include <QByteArray>

namespace zuv {

// Repeating-key XOR with the build's scrambler key: byte i is combined with
// key byte i mod 16. Applying it twice gives the input back. Without a key
// (see buildKeys) the input comes back unchanged.
QByteArray xorScramble(const QByteArray& data);
// The same with the given key (byte i with key byte i mod its length); an
// empty key leaves the input unchanged.
QByteArray xorScramble(const QByteArray& data, const QByteArray& key);

} // namespace zuv
