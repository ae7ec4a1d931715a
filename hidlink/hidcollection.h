#pragma once

/* The top-level collections of hidraw nodes: read from a node's report
 * descriptor, copied for an opened device, chained and freed. A collection
 * owns its report descriptions up to the first one of the next collection. */

#include "hidtransport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the node for reading, reads and parses its report descriptor and
 * gives one collection per top-level collection, or null (logged). */
hid_collection* hid_collections_from_node(const char* path);
/* Logs why a node could not be opened; a node the user may not open is
 * named with the way to grant access. */
void hid_log_open_failure(const char* path, int error);
/* Splits a node's parsed reports (taking them) into collections. */
hid_collection* hid_collections_from_reports(const char* path, report_description* reports);
/* Copies of the collections with their descriptions; with an output report
 * buffer each when for_io. Null when out of memory. */
hid_collection* hid_collections_copy(const hid_collection* list, uint8_t for_io);
/* Appends more behind list, chaining the report descriptions. */
void hid_collections_append(hid_collection** list, hid_collection* more);
/* Takes the first collection off the list, its descriptions cut off from
 * the rest. */
hid_collection* hid_collections_take_first(hid_collection** list);
void hid_collections_free(hid_collection* list);
/* The first description after the collection's own. */
const report_description* hid_collection_reports_end(const hid_collection* collection);
/* The collection's report of that type and id, or null. */
const report_description* hid_collection_report(const hid_collection* collection, uint32_t type, uint8_t report_id);

#ifdef __cplusplus
}
#endif
