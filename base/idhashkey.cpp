#include "base/idhashkey.h"

#include <algorithm>
#include <array>

namespace zuv {

namespace {

// Characters from which Qt's hash takes its quick path.
constexpr qsizetype quickLength = 8;

} // namespace

size_t qHash(const idHashKey& key, size_t seed) noexcept
{
    const QString& id = key.id;
    if (id.size() >= quickLength)
        return qHash(id, seed);
    std::array<char16_t, quickLength> padded{};
    std::copy_n(id.utf16(), id.size(), padded.begin());
    // The length keeps "a" apart from "a" followed by a zero character.
    return qHashBits(padded.data(), sizeof(padded), seed) ^ size_t(id.size());
}

} // namespace zuv
