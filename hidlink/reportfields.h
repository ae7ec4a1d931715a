#pragma once

/* Values of report fields at any bit offset, least significant bit first as
 * HID lays them out. Result 1 when the field lies inside the report and is
 * at most 64 bits wide, 0 otherwise (the report is left as it was). */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint8_t report_field_write(uint8_t* report, size_t length, uint32_t bit_offset, uint32_t bit_count, uint64_t value);
uint8_t report_field_read(const uint8_t* report, size_t length, uint32_t bit_offset, uint32_t bit_count,
                          uint64_t* value);

#ifdef __cplusplus
}
#endif
