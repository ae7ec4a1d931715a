#pragma once

#include <QHashFunctions>
#include <QString>

namespace zuv {

// An item's id as the key of a hash. Qt 6.4 hashes a text shorter than eight
// characters through a path that stalls on processors with wide vector
// units (some forty times slower than a longer text there), and most ids
// are that short: the key pads them to that length first.
struct idHashKey
{
    QString id;

    friend bool operator==(const idHashKey& left, const idHashKey& right) { return left.id == right.id; }
};

size_t qHash(const idHashKey& key, size_t seed = 0) noexcept;

} // namespace zuv
