/*
 * Text copies, hex dumps and small integer helpers. The hex functions share one formatter, which
 * writes either into the caller's buffer, cut to the whole groups that fit, or into a new buffer
 * of the exact size. Copies and new hex texts come from the C heap, so the caller releases them
 * with free.
 */
#include "texthelpers.h"

#include <cstdlib>
#include <cstring>

namespace {

// Groups of digits digits each, most significant first.
size_t hexGroups(const void* values, size_t count, unsigned digits, char* out, size_t outSize, char separator)
{
    static const char hex[] = "0123456789ABCDEF";
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!values)
        return 0;
    // Each group takes its digits plus one separator: two-digit groups in 10 bytes give 10 / 3 =
    // 3, and the rest is dropped.
    const size_t groups = count < outSize / (digits + 1) ? count : outSize / (digits + 1);
    char* at = out;
    for (size_t i = 0; i < groups; ++i) {
        const uint32_t value = digits == 4 ? static_cast<const uint16_t*>(values)[i]
                                           : static_cast<const uint8_t*>(values)[i];
        for (unsigned d = 0; d < digits; ++d)
            *at++ = hex[(value >> (4 * (digits - 1 - d))) & 0xFu];
        *at++ = separator;
    }
    // The last separator becomes the terminator, which is why no extra byte is counted.
    if (groups > 0)
        at[-1] = '\0';
    return groups;
}

char* hexText(const void* values, size_t count, unsigned digits)
{
    // An empty text still needs one byte for its terminator.
    const size_t size = count ? count * (digits + 1) : 1;
    auto* text = static_cast<char*>(calloc(size, 1));
    if (text)
        hexGroups(values, count, digits, text, size, ' ');
    return text;
}

} // namespace

char* text_duplicate(const char* text)
{
    return text ? strdup(text) : nullptr;
}

wchar_t* wide_text_duplicate(const wchar_t* text)
{
    if (!text)
        return nullptr;
    const size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(malloc(size));
    if (copy)
        memcpy(copy, text, size);
    return copy;
}

size_t hex_from_units(const uint16_t* units, size_t count, char* out, size_t out_size, char separator)
{
    return hexGroups(units, count, 4, out, out_size, separator);
}

size_t hex_from_bytes(const uint8_t* bytes, size_t count, char* out, size_t out_size, char separator)
{
    return hexGroups(bytes, count, 2, out, out_size, separator);
}

char* hex_units_text(const uint16_t* units, size_t count)
{
    return hexText(units, count, 4);
}

char* hex_bytes_text(const uint8_t* bytes, size_t count)
{
    return hexText(bytes, count, 2);
}

uint32_t max_u32(uint32_t a, uint32_t b)
{
    return a > b ? a : b;
}

uint32_t min_u32(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

uint8_t contains_u32(uint32_t value, const uint32_t* array, size_t count)
{
    // A null array holds nothing, so the answer is 0.
    for (size_t i = 0; array && i < count; ++i) {
        if (array[i] == value)
            return 1;
    }
    return 0;
}

uint8_t contains_u16(uint16_t value, const uint16_t* array, size_t count)
{
    // Here a null or empty array matches every value, unlike in contains_u32.
    if (!array || count == 0)
        return 1;
    for (size_t i = 0; i < count; ++i) {
        if (array[i] == value)
            return 1;
    }
    return 0;
}
