/*
 * Turns a device's chain of report descriptions into a linked list with one node for each usage
 * table entry that a usage description covers, and gathers connection flags from the reports'
 * usage pages on the way. Building allocates the nodes and their value buffers, and the caller
 * owns the list until it passes it to report_map_free. Lookups walk the list from its head.
 */
#include "reportmap.h"
#include "devicemanager.h"
#include "platform.h"
#include "usagetables.h"

#include <cstdlib>

namespace {

uint32_t flagOfPage(uint16_t page)
{
    switch (page) {
    case 0xFFA0:
        return CONNECTION_LEGACY;
    case 0xFFA2:
        return CONNECTION_EXCLUSIVE;
    case 0xFF1B:
        return CONNECTION_CC_DATA;
    case 0x0008:
    case 0x0009:
    case 0x000B:
        return CONNECTION_TELEPHONY;
    default:
        return 0;
    }
}

// A type that is neither output nor feature falls to the input table.
uint32_t tableOfType(uint32_t type)
{
    if (type == HID_REPORT_OUTPUT)
        return USAGE_REPORT_OUTPUT;
    return type == HID_REPORT_FEATURE ? USAGE_REPORT_FEATURE : USAGE_REPORT_INPUT;
}

bool isButton(const usage_description& usage, uint16_t count, uint16_t size)
{
    return usage.logical_minimum == 0 && usage.logical_maximum == 1 && usage.units == 0 && count == 1 && size == 1;
}

// One node for a table entry that the usage description covers. A usage
// of a range has a field of its own, one count wide; in an array it is an
// on/off selector.
report_map_node* makeNode(const report_description& report, const usage_description& usage,
                          const usage_table_entry& entry, uint32_t type)
{
    auto* node = static_cast<report_map_node*>(calloc(1, sizeof(report_map_node)));
    if (!node)
        return nullptr;
    // A maximum at or below the usage, such as 0, means one usage and no range.
    const bool single = usage.usage_maximum <= usage.usage;
    const bool array = !(usage.flags & HID_FLAG_VARIABLE);
    node->absolute = (usage.flags & HID_FLAG_RELATIVE) ? 0 : 1;
    if (single) {
        node->size = usage.byte_size;
        node->button = isButton(usage, usage.report_count, usage.report_size);
    } else {
        // Bits round up to whole bytes: a 12-bit field takes (12 + 7) / 8 = 2.
        node->size = array ? 1 : uint16_t((usage.report_size + 7) / 8);
        node->button = array || isButton(usage, 1, usage.report_size);
    }
    node->report_type = type;
    node->report_id = report.report_id;
    node->usage_page = entry.usage_page;
    node->usage = entry.usage;
    node->usage_id = entry.id;
    // A size of 0 is no failure: the node is kept with a null last_value.
    if (node->size && !(node->last_value = static_cast<uint8_t*>(calloc(node->size, 1)))) {
        free(node);
        return nullptr;
    }
    return node;
}

bool covers(const usage_description& usage, const usage_table_entry& entry)
{
    // Usage 0x20 with maximum 0 covers only 0x20; with maximum 0x22 it covers 0x20 to 0x22.
    const uint32_t last = usage.usage_maximum > usage.usage ? usage.usage_maximum : usage.usage;
    return entry.usage_page == usage.usage_page && entry.usage >= usage.usage && entry.usage <= last;
}

} // namespace

uint8_t report_map_build(const report_description* descriptions, report_map_node** map, uint32_t* flags)
{
    report_map_node* built = nullptr;
    // Points at the link to fill next, so nodes keep the order of the descriptions.
    report_map_node** tail = &built;
    uint32_t found = 0;
    for (const report_description* report = descriptions; report; report = report->next) {
        found |= flagOfPage(report->usage_page);
        const uint32_t type = tableOfType(report->type);
        for (const usage_description* usage = report->usage_descriptions; usage; usage = usage->next) {
            // An entry with id 255 ends the table.
            for (const usage_table_entry* entry = usage_table(type); entry->id != 255; ++entry) {
                if (!covers(*usage, *entry))
                    continue;
                report_map_node* node = makeNode(*report, *usage, *entry, type);
                if (!node) {
                    // The partial list is freed, and map and flags are left as the caller had
                    // them.
                    platform_log(OS_LOG_ERROR, "unable to malloc report map node.");
                    report_map_free(built);
                    return 0;
                }
                *tail = node;
                tail = &node->next;
            }
        }
    }
    // A headset with the exclusive page drives its legacy buttons through it.
    if ((found & CONNECTION_EXCLUSIVE) && (found & CONNECTION_LEGACY))
        found &= ~uint32_t(CONNECTION_LEGACY);
    *map = built;
    *flags = found;
    return 1;
}

void report_map_free(report_map_node* map)
{
    while (map) {
        report_map_node* next = map->next;
        free(map->last_value);
        free(map);
        map = next;
    }
}

// Two descriptions may cover the same table entry; the node built first wins. Null when none
// matches or the map is empty.
report_map_node* report_map_find(report_map_node* map, uint32_t usage_id, uint32_t report_type)
{
    for (; map; map = map->next) {
        if (map->usage_id == usage_id && map->report_type == report_type)
            return map;
    }
    return nullptr;
}
