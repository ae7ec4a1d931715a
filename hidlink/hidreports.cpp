// Reports as bits: finding a usage's field in a collection's reports,
// setting it in the pending output report, and reading the values of input
// and feature reports. Buttons are one-bit variable fields and array fields
// (whose slots hold the index of a pressed usage); everything else is a value.
#include "hidreports.h"
#include "hidcollection.h"
#include "hidhandle.h"
#include "hidrawops.h"
#include "reportfields.h"
#include "transportlog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <vector>

namespace {

// Fields start after the report id byte.
constexpr uint32_t idBits = 8;
// The request code carries the length in 14 bits.
constexpr size_t maxFeatureLength = (1u << 14) - 1;

// A main item without the variable flag is an array: its slots hold selector values, not one state
// per usage, so each path below has to treat it apart from a variable field.
bool isArray(const usage_description* usage)
{
    return !(usage->flags & HID_FLAG_VARIABLE);
}

bool isButton(const usage_description* usage)
{
    return isArray(usage) || usage->report_size == 1;
}

// Calls visit(report, usage, arrayIndex) for every data field of the
// collection's reports of that type; arrayIndex is the slot value (less the
// logical minimum) that selects an array usage's first usage.
template <typename Visit>
void forEachField(const hid_collection* collection, uint32_t type, Visit visit)
{
    // The report list runs on into the next collection's reports, so the walk needs this end
    // pointer; a plain null test would visit fields of other collections too.
    const report_description* end = hid_collection_reports_end(collection);
    for (const report_description* report = collection->report_descriptions; report != end; report = report->next) {
        if (report->type != type)
            continue;
        // Both counters start afresh for each report, since two reports can have arrays at the
        // same bit offset. UINT32_MAX stands for no array seen yet.
        uint32_t arrayOffset = UINT32_MAX;
        uint32_t arrayIndex = 0;
        for (const usage_description* usage = report->usage_descriptions; usage; usage = usage->next) {
            // Constant fields are padding without data. They are skipped before the array
            // bookkeeping, so they never shift an array index.
            if (usage->flags & HID_FLAG_CONSTANT)
                continue;
            // Several usage descriptions can belong to one array field; they share its bit offset.
            // A new offset means a new array, whose selectors count from 0 again.
            if (isArray(usage) && usage->bit_offset != arrayOffset) {
                arrayOffset = usage->bit_offset;
                arrayIndex = 0;
            }
            // A false from the visitor ends the whole walk, not just the current report; findField
            // stops this way at its first match.
            if (!visit(report, usage, arrayIndex))
                return;
            // The index moves past the whole usage range after the visit. With ranges 0x04 to 0x06
            // and then 0x10 in one array, the visitor gets 0 for the first and 3 for the second.
            if (isArray(usage))
                arrayIndex += usage->usage_maximum - usage->usage + 1;
        }
    }
}

struct fieldPlace {
    const report_description* report = nullptr;
    const usage_description* usage = nullptr;
    // where the field (for arrays: the first slot) starts, id byte included
    uint32_t bit = 0;
    // the slot value that selects the usage
    int64_t arrayValue = 0;
};

// Both ends of the usage range are included, so a description of a single usage matches only when
// its maximum equals that usage.
bool covers(const usage_description* field, uint16_t page, uint16_t usage)
{
    return field->usage_page == page && usage >= field->usage && usage <= field->usage_maximum;
}

// Takes the first match in report order and fills place only then; after a false return place
// still holds what the caller put there.
bool findField(const hid_collection* collection, uint32_t type, uint16_t page, uint16_t usage, fieldPlace& place)
{
    bool found = false;
    forEachField(collection, type, [&](const report_description* report, const usage_description* field, uint32_t arrayIndex) {
        if (!covers(field, page, usage))
            return true;
        // The position of the usage within its range selects the element of a variable field, or
        // adds to the selector of an array.
        const uint32_t index = usage - field->usage;
        if (isArray(field)) {
            place.bit = idBits + field->bit_offset;
            // The selector is the logical minimum plus the usages of earlier ranges plus the
            // position in this one. With minimum 1, an earlier range of 3 usages and the second
            // usage of this range, it is 1 + 3 + 1 = 5.
            place.arrayValue = int64_t(field->logical_minimum) + arrayIndex + index;
        } else {
            // A usage range can be longer than the number of elements. A usage past the last
            // element has no bits here, so the search goes on to later fields.
            if (index >= field->report_count && index > 0)
                return true;
            // Elements follow each other without gaps. With offset 16, elements of 8 bits and
            // index 2, the bit is 8 + 16 + 16 = 40, which is the start of byte 5 of the report.
            place.bit = idBits + field->bit_offset + index * field->report_size;
        }
        place.report = report;
        place.usage = field;
        found = true;
        return false;
    });
    return found;
}

// The collection whose output reports carry the usage, with the field.
hid_collection* outputCollection(hid_handle* handle, uint16_t page, uint16_t usage, fieldPlace& place)
{
    // The first collection in list order wins. One without an output buffer is passed over,
    // because there would be nowhere to put the change.
    for (hid_collection* collection = hid_handle_collections(handle); collection; collection = collection->next) {
        if (collection->output_report && findField(collection, HID_REPORT_OUTPUT, page, usage, place))
            return collection;
    }
    transport_log(OS_LOG_ERROR, "Failed to get HID collection for usage 0x%04x:0x%04x", page, usage);
    return nullptr;
}

// The pending report takes one report id at a time, as its first byte.
bool claimReport(hid_collection* collection, const fieldPlace& place)
{
    uint8_t* buffer = collection->output_report;
    // While changes for one report wait, a usage of another report is refused: its fields would be
    // laid over the bytes of the first. Further changes to the same report id are welcome and
    // accumulate.
    if (collection->output_pending && buffer[0] != place.report->report_id)
        return false;
    // The id goes in before the change is known to succeed. That binds nothing yet, since a
    // different id can still replace it as long as output_pending is 0.
    buffer[0] = place.report->report_id;
    return true;
}

// Moves bits through a 64-bit value, so a longer field goes in pieces: 100 bits are copied as 64
// and then 36. A false return can leave earlier pieces in the destination, which is why
// hid_report_values discards such a value.
bool copyBits(const uint8_t* from, size_t fromLength, uint32_t fromBit, uint8_t* to, size_t toLength,
              uint32_t toBit, uint32_t bits)
{
    while (bits > 0) {
        const uint32_t chunk = bits > 64 ? 64 : bits;
        uint64_t value = 0;
        if (!report_field_read(from, fromLength, fromBit, chunk, &value)
            || !report_field_write(to, toLength, toBit, chunk, value))
            return false;
        fromBit += chunk;
        toBit += chunk;
        bits -= chunk;
    }
    return true;
}

// Array slots of a field: visit(slotBit, slotValue) until it returns false.
template <typename Visit>
void forEachSlot(const uint8_t* report, size_t length, const usage_description* field, Visit visit)
{
    // Ends quietly at the first slot that lies outside the report; callers that must tell this
    // from an empty array check the length first, as readField does.
    for (uint32_t slot = 0; slot < field->report_count; ++slot) {
        const uint32_t bit = idBits + field->bit_offset + slot * field->report_size;
        uint64_t value = 0;
        if (!report_field_read(report, length, bit, field->report_size, &value) || !visit(bit, value))
            return;
    }
}

// Makes sure the selector stands in one of the slots. With slots 5, 0, 0 and selector 7 the result
// is 5, 7, 0; a second call finds the 7 and changes nothing. When no slot is free and the selector
// is absent, the result is false.
bool setArrayUsage(hid_collection* collection, const fieldPlace& place)
{
    const auto wanted = uint64_t(place.arrayValue);
    uint32_t freeSlot = UINT32_MAX;
    bool present = false;
    forEachSlot(collection->output_report, collection->output_report_length, place.usage, [&](uint32_t bit, uint64_t value) {
        // Overwritten for each slot, which works because the visit stops at the first match, so
        // the last value assigned is the answer.
        present = value == wanted;
        // A slot of 0 counts as free. Only the first is remembered, and it is not filled at once
        // because the selector may still turn up in a later slot.
        if (value == 0 && freeSlot == UINT32_MAX)
            freeSlot = bit;
        return !present;
    });
    return present
        || (freeSlot != UINT32_MAX
            && report_field_write(collection->output_report, collection->output_report_length, freeSlot,
                                  place.usage->report_size, wanted));
}

// Visits all slots, so repeated selectors go too. The others keep their places: 5, 7, 9 without 7
// becomes 5, 0, 9, and setArrayUsage can fill the gap later. A selector that is not there is no
// error.
void clearArrayUsage(hid_collection* collection, const fieldPlace& place)
{
    forEachSlot(collection->output_report, collection->output_report_length, place.usage, [&](uint32_t bit, uint64_t value) {
        if (value == uint64_t(place.arrayValue))
            report_field_write(collection->output_report, collection->output_report_length, bit,
                               place.usage->report_size, 0);
        return true;
    });
}

enum class outputChange { set, unset, value, valueArray };

// The arguments of one setter call. Only change is needed for set and unset; value goes with
// outputChange::value, data and length with valueArray. The data pointer is borrowed for the
// duration of the call.
struct outputRequest {
    outputChange change;
    uint32_t value = 0;
    const uint8_t* data = nullptr;
    uint16_t length = 0;
};

// Checks that the kind of change fits the kind of field before writing: set and unset need a
// button, the value changes need a variable field. A mismatch returns false with the buffer as it
// was.
bool applyChange(hid_collection* collection, const fieldPlace& place, const outputRequest& request)
{
    uint8_t* buffer = collection->output_report;
    const size_t length = collection->output_report_length;
    const usage_description* field = place.usage;
    switch (request.change) {
    case outputChange::set:
        if (!isButton(field))
            return false;
        // A variable button is one bit wide by definition of isButton, so the width is a literal
        // 1.
        return isArray(field) ? setArrayUsage(collection, place) : report_field_write(buffer, length, place.bit, 1, 1);
    case outputChange::unset:
        if (!isButton(field))
            return false;
        if (isArray(field))
            clearArrayUsage(collection, place);
        else
            report_field_write(buffer, length, place.bit, 1, 0);
        return true;
    case outputChange::value:
        // Writes a single element of the field, the one findField located, whatever the field's
        // count is.
        return !isArray(field) && report_field_write(buffer, length, place.bit, field->report_size, request.value);
    case outputChange::valueArray: {
        // The array form covers all elements: 4 of 8 bits make 32 bits, so the caller has to
        // supply at least 4 bytes. Surplus bytes are ignored, and shorter data is refused before
        // anything is copied.
        const uint32_t bits = uint32_t(field->report_size) * field->report_count;
        return !isArray(field) && request.data && uint64_t(request.length) * 8 >= bits
            && copyBits(request.data, request.length, 0, buffer, length, place.bit, bits);
    }
    }
    return false;
}

const char* failureText(outputChange change)
{
    switch (change) {
    case outputChange::set: return "Failed to set usage";
    case outputChange::unset: return "Failed to unset usage";
    case outputChange::value: return "Failed to set usage value";
    case outputChange::valueArray: return "Failed to set usage value array";
    }
    return "";
}

// The common path of the four setters: find the field, claim the buffer for its report, change the
// bits, mark the report pending. Each failure is logged and gives 0.
uint8_t changeOutput(hid_handle* handle, uint16_t page, uint16_t usage, const outputRequest& request)
{
    fieldPlace place;
    hid_collection* collection = outputCollection(handle, page, usage, place);
    if (!collection)
        return 0;
    // The claim has to come first: applying the change before it could alter the bytes of a
    // different report that is still waiting.
    if (!claimReport(collection, place) || !applyChange(collection, place, request)) {
        transport_log(OS_LOG_ERROR, "%s, for usage 0x%04x:0x%04x of report %u", failureText(request.change), page,
                      usage, place.report->report_id);
        return 0;
    }
    // Set only after a successful change. A failed one leaves the flag alone, so changes accepted
    // earlier stay pending.
    collection->output_pending = 1;
    return 1;
}

usage_value* newValue(uint16_t page, uint16_t usage, uint16_t length)
{
    auto* value = static_cast<usage_value*>(calloc(1, sizeof(usage_value)));
    if (!value)
        return nullptr;
    // An empty field still gets one byte, because calloc may return null for size 0 and that would
    // look like lack of memory. The zero fill matters as well: readField ORs into the first byte.
    value->data = static_cast<uint8_t*>(calloc(length ? length : 1, 1));
    if (!value->data) {
        free(value);
        return nullptr;
    }
    value->usage_page = page;
    value->usage = usage;
    value->length = length;
    return value;
}

// A button's state, or a value field's bits; false when it lies outside
// the received report.
bool readField(const uint8_t* report, size_t length, const usage_description* field, uint32_t arrayIndex,
               usage_value* value)
{
    const uint32_t bit = idBits + field->bit_offset;
    if (isArray(field)) {
        // The whole array must have arrived. Without this check forEachSlot would stop early and a
        // cut-off array would read as a released button.
        if (uint64_t(bit) + uint64_t(field->report_size) * field->report_count > uint64_t(length) * 8)
            return false;
        const int64_t selector = int64_t(field->logical_minimum) + arrayIndex;
        forEachSlot(report, length, field, [&](uint32_t, uint64_t slot) {
            // The button is down if any slot holds its selector, so the state is gathered over all
            // slots and a later mismatch can't undo a match.
            value->data[0] = value->data[0] || int64_t(slot) == selector;
            return true;
        });
        return true;
    }
    if (field->report_size == 1) {
        uint64_t state = 0;
        if (!report_field_read(report, length, bit, 1, &state))
            return false;
        value->data[0] = uint8_t(state);
        return true;
    }
    // All elements are packed together: two of 12 bits fill 24 bits, or 3 bytes. A value buffer
    // too small for them makes the copy fail.
    return copyBits(report, length, bit, value->data, value->length, 0,
                    uint32_t(field->report_size) * field->report_count);
}

} // namespace

// Builds the list in the order of the descriptions. The length check also guards the read of
// report[0], which selects the report whose fields are used.
usage_value* hid_report_values(const hid_collection* collection, uint32_t type, const uint8_t* report, size_t length)
{
    if (!collection || !report || length == 0)
        return nullptr;
    usage_value* values = nullptr;
    // Points at the link to fill next, first the head and then the last value's next, so appending
    // needs no special case for an empty list.
    usage_value** tail = &values;
    bool failed = false;
    forEachField(collection, type, [&](const report_description* description, const usage_description* field, uint32_t arrayIndex) {
        if (description->report_id != report[0])
            return true;
        const auto bytes = isButton(field) ? uint16_t(1) : field->byte_size;
        usage_value* value = newValue(field->usage_page, field->usage, bytes);
        if (!value) {
            failed = true;
            return false;
        }
        // A field beyond the received bytes drops only its own value; the fields after it are
        // still tried.
        if (!readField(report, length, field, arrayIndex, value)) {
            free_usage_value_list(value);
            return true;
        }
        *tail = value;
        tail = &value->next;
        return true;
    });
    // Lack of memory gives no partial list: what was built so far is freed, so a caller can't take
    // missing values for a short report.
    if (failed) {
        transport_log(OS_LOG_ERROR, "Failed memory allocation!");
        free_usage_value_list(values);
        return nullptr;
    }
    return values;
}

hid_collection* hid_collection_for_report(hid_collection* list, uint32_t type, uint8_t report_id)
{
    for (hid_collection* collection = list; collection; collection = collection->next) {
        // A length of 0 means the collection has no report of that type. This is the test for id
        // 0, while other ids are looked up among the collection's reports.
        const bool hasType = (type == HID_REPORT_INPUT && collection->input_report_length > 0)
            || (type == HID_REPORT_OUTPUT && collection->output_report_length > 0)
            || (type == HID_REPORT_FEATURE && collection->feature_report_length > 0);
        if (report_id == 0 ? hasType : hid_collection_report(collection, type, report_id) != nullptr)
            return collection;
    }
    return nullptr;
}

namespace {

// The first usage description of that type, page and usage among all the
// handle's reports, with its report; null without reports or out pointer
// (logged) or when there is none.
const usage_description* describedUsage(hid_handle* handle, uint32_t type, uint16_t page, uint16_t usage,
                                        const void* out, const report_description** report)
{
    hid_collection* collections = hid_handle_collections(handle);
    if (!collections || !out) {
        transport_log(OS_LOG_ERROR, "Requested report information but did not provide reports and data");
        return nullptr;
    }
    // Starting from the first collection and running to null covers the later collections as well,
    // since their reports hang on the same list.
    for (const report_description* candidate = collections->report_descriptions; candidate;
         candidate = candidate->next) {
        if (candidate->type != type)
            continue;
        for (const usage_description* field = candidate->usage_descriptions; field; field = field->next) {
            // Compares with the first usage of a description only. A usage in the middle of a
            // range is not found here, although findField would accept it.
            if (field->usage_page == page && field->usage == usage) {
                *report = candidate;
                return field;
            }
        }
    }
    return nullptr;
}

} // namespace

// On a 0 result the count is left unwritten, so the caller must test the result before using it.
uint8_t get_report_count(hid_handle* handle, uint32_t type, uint16_t usage_page, uint16_t usage, uint16_t* count)
{
    const report_description* report = nullptr;
    const usage_description* field = describedUsage(handle, type, usage_page, usage, count, &report);
    if (field)
        *count = field->report_count;
    return field ? 1 : 0;
}

uint8_t get_report_id(hid_handle* handle, uint32_t type, uint16_t usage_page, uint16_t usage, uint16_t* report_id)
{
    const report_description* report = nullptr;
    const usage_description* field = describedUsage(handle, type, usage_page, usage, report_id, &report);
    if (field)
        *report_id = report->report_id;
    return field ? 1 : 0;
}

// Changes only the pending report in memory; the four setters can be called in turn to build up
// one report before it is written.
uint8_t set_usage(hid_handle* handle, uint16_t usage_page, uint16_t usage)
{
    return changeOutput(handle, usage_page, usage, {outputChange::set});
}

uint8_t unset_usage(hid_handle* handle, uint16_t usage_page, uint16_t usage)
{
    return changeOutput(handle, usage_page, usage, {outputChange::unset});
}

uint8_t set_usage_value(hid_handle* handle, uint16_t usage_page, uint16_t usage, uint32_t value)
{
    return changeOutput(handle, usage_page, usage, {outputChange::value, value});
}

// The data is copied into the pending report before the return, so the caller keeps its buffer and
// may reuse it at once.
uint8_t set_usage_value_array(hid_handle* handle, uint16_t usage_page, uint16_t usage, const uint8_t* data,
                              uint16_t length)
{
    return changeOutput(handle, usage_page, usage, {outputChange::valueArray, 0, data, length});
}

usage_value* get_feature_report(hid_handle* handle, uint8_t report_id)
{
    hid_collection* collection = hid_collection_for_report(hid_handle_collections(handle), HID_REPORT_FEATURE, report_id);
    if (!collection)
        return nullptr;
    // One byte would be the report id alone, so anything useful needs at least two.
    if (collection->feature_report_length < 2) {
        transport_log(OS_LOG_ERROR, "Feature report not available.\n");
        return nullptr;
    }
    const report_description* report = hid_collection_report(collection, HID_REPORT_FEATURE, report_id);
    // The described size is in bits and lacks the id byte: 20 bits give 1 + 3 = 4 bytes. Without a
    // description for the id, the collection's longest feature report sets the length.
    const size_t length = report ? 1 + (report->size + 7) / 8 : collection->feature_report_length;
    if (length > maxFeatureLength) {
        transport_log(OS_LOG_ERROR, "Feature report %u of %zu bytes is longer than a read can take.", report_id, length);
        return nullptr;
    }
    std::vector<uint8_t> buffer(length);
    // The HIDIOCGFEATURE request takes the wanted report id from the first byte of the buffer, so
    // it must be there before the call.
    buffer[0] = report_id;
    const int got = hidraw_current_ops()->ioctl(hid_handle_node_fd(handle, collection), HIDIOCGFEATURE(length),
                                                buffer.data());
    // A result of 0 is no system error and leaves errno without meaning, so EIO is logged in its
    // place.
    if (got < 1) {
        hidraw_log_error(OS_LOG_ERROR, "Get Feature report failed.", collection->path, got < 0 ? errno : EIO);
        return nullptr;
    }
    // Only the bytes really received are parsed, and never more than the buffer holds; fields
    // beyond them are left out of the list.
    return hid_report_values(collection, HID_REPORT_FEATURE, buffer.data(), std::min(size_t(got), length));
}

// Takes null as an empty list. The next pointer is read before its node is freed. A single value
// from newValue can be passed as well, since its next is null.
void free_usage_value_list(usage_value* list)
{
    while (list) {
        usage_value* next = list->next;
        free(list->data);
        free(list);
        list = next;
    }
}
