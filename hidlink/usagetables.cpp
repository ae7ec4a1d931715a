/*
 * Translates between HID page and usage pairs and the library's usage ids by linear search through
 * one constant table per report type. usage_table() picks the table, and both look-ups walk it up
 * to the closing USAGE_INVALID row, so no length is passed around. Names are found by using the id
 * as an index.
 */
#include "usagetables.h"
#include "hidlink.h"

namespace {

// Several pairs may share an id, and then their order matters: usage_lookup_entry() returns the
// first, so USAGE_HID2_TALK_BTN gives usage 0x00B7 and not 0x0061. The closing row must stay last,
// as it is what ends the walks.
constexpr usage_table_entry inputTable[] = {
    {0x000B, 0x0020, USAGE_TEL_HOOK},
    {0x000B, 0x002F, USAGE_TEL_MUTE},
    {0x000B, 0x0021, USAGE_TEL_FLASH},
    {0x000B, 0x0024, USAGE_REDIAL},
    {0x000B, 0x0007, USAGE_REJECT},
    {0x0009, 0x0007, USAGE_REJECT},
    {0xFFA0, 0x00B7, USAGE_HID_LEGACY_TALK_BTN},
    {0xFFA0, 0x00B3, USAGE_HID_LEGACY_FLASH},
    {0xFFA2, 0x008F, USAGE_HID2_EXCLUSIVE},
    {0xFFA2, 0x00B7, USAGE_HID2_TALK_BTN},
    {0xFFA2, 0x0061, USAGE_HID2_TALK_BTN},
    {0xFFA2, 0x009C, USAGE_HID2_MUTE_CHANGED},
    {0xFFA2, 0x00B3, USAGE_HID2_FLASH},
    {0xFFA2, 0x00DD, USAGE_HID2_REJECT},
    {0xFF1B, 0x00C1, USAGE_CC_DATA},
    {0, 0, USAGE_INVALID},
};

// The same id can stand for another pair here than among the inputs: USAGE_TEL_HOOK is
// 0x0008/0x0017 here but 0x000B/0x0020 there. An id therefore needs its report type to be
// resolved.
constexpr usage_table_entry outputTable[] = {
    {0x0008, 0x0017, USAGE_TEL_HOOK},
    {0x0008, 0x0009, USAGE_TEL_MUTE},
    {0x0008, 0x0018, USAGE_TEL_RING},
    {0x0008, 0x0020, USAGE_HOLD},
    {0xFFA2, 0x00DC, USAGE_HID2_ACTIVE_CALL},
    {0xFFA2, 0x00B5, USAGE_HID2_MUTE_REQ},
    {0xFFA2, 0x009E, USAGE_HID2_RING},
    {0xFFA2, 0x0022, USAGE_HID2_HOLD},
    {0xFFA2, 0x0054, USAGE_HID2_ROUTING},
    {0xFF1B, 0x00C1, USAGE_CC_DATA},
    {0, 0, USAGE_INVALID},
};

constexpr usage_table_entry featureTable[] = {
    {0xFFA2, 0x00B5, USAGE_HID2_MUTE_FEATURE_REPORT},
    {0xFFA2, 0x008F, USAGE_HID2_EXCLUSIVE_FEATURE_REPORT},
    {0, 0, USAGE_INVALID},
};

// Indexed by usage id, so each name has to sit at the position equal to its id's value.
constexpr const char* names[] = {
    "USAGE_TEL_HOOK", "USAGE_TEL_MUTE", "USAGE_TEL_FLASH", "USAGE_TEL_RING",
    "USAGE_REDIAL", "USAGE_REJECT", "USAGE_HOLD", "USAGE_CC_DATA",
    "USAGE_HID2_EXCLUSIVE", "USAGE_HID2_TALK_BTN", "USAGE_HID2_MUTE_REQ", "USAGE_HID2_MUTE_CHANGED",
    "USAGE_HID2_MUTE_FEATURE_REPORT", "USAGE_HID2_FLASH", "USAGE_HID2_RING", "USAGE_HID2_REJECT",
    "USAGE_HID2_HOLD", "USAGE_HID2_ACTIVE_CALL", "USAGE_HID2_ROUTING", "USAGE_HID2_EXCLUSIVE_FEATURE_REPORT",
    "USAGE_HID_LEGACY_TALK_BTN", "USAGE_HID_LEGACY_FLASH",
};

} // namespace

const char* usage_name(uint32_t id)
{
    if (id == USAGE_INVALID)
        return "USAGE_INVALID";
    // The 22 names cover ids 0 to 21; the bound is taken from the array, so it follows when a name
    // is added.
    return id < sizeof names / sizeof names[0] ? names[id] : "USAGE_UNRECOGNIZED";
}

const usage_table_entry* usage_table(uint32_t type)
{
    switch (type) {
    case USAGE_REPORT_INPUT:
        return inputTable;
    case USAGE_REPORT_OUTPUT:
        return outputTable;
    case USAGE_REPORT_FEATURE:
        return featureTable;
    default:
        return nullptr;
    }
}

uint32_t usage_lookup_id(uint16_t page, uint16_t usage, uint32_t type)
{
    const usage_table_entry* entry = usage_table(type);
    if (!entry || usage == 0)
        return USAGE_INVALID;
    for (; entry->id != USAGE_INVALID; ++entry) {
        if (entry->usage_page == page && entry->usage == usage)
            return entry->id;
    }
    return USAGE_INVALID;
}

const usage_table_entry* usage_lookup_entry(uint32_t id, uint32_t type)
{
    const usage_table_entry* entry = usage_table(type);
    // The null test covers an unknown report type. Asking for USAGE_INVALID gives null and not the
    // closing row, because the walk stops before comparing it.
    for (; entry && entry->id != USAGE_INVALID; ++entry) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

uint32_t usage_report_type_of(uint32_t id)
{
    return id == USAGE_HID2_MUTE_FEATURE_REPORT || id == USAGE_HID2_EXCLUSIVE_FEATURE_REPORT ? USAGE_REPORT_FEATURE
                                                                                           : USAGE_REPORT_OUTPUT;
}

uint8_t usage_is_momentary(uint32_t id)
{
    return id == USAGE_HID2_EXCLUSIVE || id == USAGE_HID2_MUTE_REQ || id == USAGE_HID2_HOLD;
}
