#pragma once

/* Turns a raw HID report descriptor into report descriptions: one per report
 * id, type and top-level collection, each usage with its field's place in the
 * report. Refuses (false, *out null) what it cannot read soundly: truncated
 * items, unbalanced or too deeply nested collections, out-of-range sizes and
 * ids, descriptors longer than the kernel hands out. */

#include "hidrecords.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HID_MAX_DESCRIPTOR_LENGTH 4096u

uint8_t parse_report_descriptor(size_t length, const uint8_t* bytes, report_description** out);

#ifdef __cplusplus
}
#endif
