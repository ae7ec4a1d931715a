#pragma once

/* The usages the library understands, per report type: which HID page and
 * usage each usage id stands for, and its name for the log. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum usage_report_type { USAGE_REPORT_INPUT = 0, USAGE_REPORT_OUTPUT = 1, USAGE_REPORT_FEATURE = 2 };

typedef struct usage_table_entry {
    uint16_t usage_page;
    uint16_t usage;
    uint32_t id;
} usage_table_entry;

const char* usage_name(uint32_t id);
/* The id of the first entry of that type with that page and usage; 255 when
 * none, and always for usage 0. */
uint32_t usage_lookup_id(uint16_t page, uint16_t usage, uint32_t type);
/* The first entry of that type with that id, or null. */
const usage_table_entry* usage_lookup_entry(uint32_t id, uint32_t type);
/* A type's table, ended by an entry with id 255. */
const usage_table_entry* usage_table(uint32_t type);
/* Feature usages are read, not written; every other id goes out as output. */
uint32_t usage_report_type_of(uint32_t id);
/* Output usages whose stored value is cleared after each write. */
uint8_t usage_is_momentary(uint32_t id);

#ifdef __cplusplus
}
#endif
