#pragma once

/* Report contents: the values of a received report, and the collection
 * that carries a report. Reports are laid out with the id byte first (0
 * when the node's reports are unnumbered), their fields after it. */

#include "hidtransport.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One value per button and per value field of the collection's report of
 * that type whose id is report[0]: a button's state as one byte, a field's
 * bits packed from the first byte on. Null when there is none (fields that
 * lie past the received length are left out). */
usage_value* hid_report_values(const hid_collection* collection, uint32_t type, const uint8_t* report,
                               size_t length);
/* The first collection with a report of that type and id; for id 0 the
 * first with any report of that type. */
hid_collection* hid_collection_for_report(hid_collection* list, uint32_t type, uint8_t report_id);

#ifdef __cplusplus
}
#endif
