#pragma once

/* The records that describe a device's reports, as the transport hands them
 * to its callers. The library owns them; free_report_descriptions releases a
 * list the descriptor parser made. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Main-item types */
#define HID_REPORT_INPUT 0x80u
#define HID_REPORT_OUTPUT 0x90u
#define HID_REPORT_FEATURE 0xB0u

/* Main-item flag bits */
#define HID_FLAG_CONSTANT 0x01u
#define HID_FLAG_VARIABLE 0x02u
#define HID_FLAG_RELATIVE 0x04u

typedef struct usage_description {
    uint16_t usage_page;
    uint16_t usage;
    /* the last usage of a range; the usage itself when it stands alone */
    uint32_t usage_maximum;
    uint32_t flags;
    int32_t logical_minimum;
    int32_t logical_maximum;
    uint16_t report_count;
    uint16_t report_size;
    uint32_t units;
    uint16_t byte_size;
    /* where the field starts in its report, in bits after the report id byte;
     * the usages of an array share their field */
    uint32_t bit_offset;
    struct usage_description* next;
} usage_description;

typedef struct report_description {
    uint8_t report_id;
    /* bits of this description's fields */
    uint64_t size;
    uint32_t type;
    /* the top-level collection the report belongs to */
    uint16_t usage_page;
    uint16_t usage;
    usage_description* usage_descriptions;
    struct report_description* next;
} report_description;

void free_report_descriptions(report_description* list);

#ifdef __cplusplus
}
#endif
