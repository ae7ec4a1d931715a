#pragma once

#include <span>

namespace zuv {

// One emoji of the picker: its category (an index into the picker's
// categories), its character sequence and English name, both UTF-8.
struct emojiEntry
{
    int category;
    const char* icon;
    const char* note;
};

// Every emoji of the picker in its order. The table is generated at build
// time from Unicode's emoji-test.txt (cmake/emojidata.py).
std::span<const emojiEntry> emojiEntries();

} // namespace zuv
