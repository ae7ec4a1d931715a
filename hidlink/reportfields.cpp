/*
 * Copies values of up to 64 bits to and from any bit position in a report, bit by bit, once a
 * shared bounds check has passed.
 */
#include "reportfields.h"

namespace {

bool fits(const void* report, size_t length, uint32_t bitOffset, uint32_t bitCount)
{
    // Summed in 64 bits, so a huge offset cannot wrap round and pass.
    return report && bitCount >= 1 && bitCount <= 64 && uint64_t(bitOffset) + bitCount <= uint64_t(length) * 8;
}

} // namespace

uint8_t report_field_write(uint8_t* report, size_t length, uint32_t bit_offset, uint32_t bit_count, uint64_t value)
{
    if (!fits(report, length, bit_offset, bit_count))
        return 0;
    for (uint32_t i = 0; i < bit_count; ++i) {
        // Offset 6, count 4: value bits 0 and 1 land in bits 6 and 7 of byte 0, bits 2 and 3 in
        // bits 0 and 1 of byte 1.
        const uint32_t bit = bit_offset + i;
        const auto mask = static_cast<uint8_t>(1u << (bit % 8));
        if ((value >> i) & 1u)
            report[bit / 8] = uint8_t(report[bit / 8] | mask);
        else
            report[bit / 8] = uint8_t(report[bit / 8] & ~mask);
    }
    return 1;
}

uint8_t report_field_read(const uint8_t* report, size_t length, uint32_t bit_offset, uint32_t bit_count,
                          uint64_t* value)
{
    if (!value || !fits(report, length, bit_offset, bit_count))
        return 0;
    uint64_t result = 0;
    for (uint32_t i = 0; i < bit_count; ++i) {
        const uint32_t bit = bit_offset + i;
        result |= uint64_t((report[bit / 8] >> (bit % 8)) & 1u) << i;
    }
    *value = result;
    return 1;
}
