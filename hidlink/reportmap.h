#pragma once

/* A device's report map: one node per usage of its reports that the usage
 * tables list, with the last value sent or received for it. */

#include "hidrecords.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct report_map_node {
    uint8_t absolute;
    /* a one-bit on/off control */
    uint8_t button;
    /* usage_report_type */
    uint32_t report_type;
    uint8_t report_id;
    uint16_t size;
    uint16_t usage_page;
    uint16_t usage;
    uint32_t usage_id;
    /* size bytes; null when size is 0 */
    uint8_t* last_value;
    uint8_t has_value;
    struct report_map_node* next;
} report_map_node;

/* Builds the map of a device's report descriptions and the connection flags
 * their pages give. False (and nothing built) when memory runs out. */
uint8_t report_map_build(const report_description* descriptions, report_map_node** map, uint32_t* flags);
void report_map_free(report_map_node* map);
report_map_node* report_map_find(report_map_node* map, uint32_t usage_id, uint32_t report_type);

#ifdef __cplusplus
}
#endif
