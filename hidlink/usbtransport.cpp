// The USB HID transport's enumeration on Linux: every hidraw node in sysfs
// whose vendor is an accepted headset maker is read (its uevent gives the
// ids, the name and the serial string; its report descriptor the
// collections), filtered, and merged by serial string into one entry per
// headset. Only accepted vendors' nodes are opened, so nodes of keyboards
// and other devices the user may not open are never tried.
#include "hidcollection.h"
#include "hidrawops.h"
#include "hidtransport.h"
#include "texthelpers.h"
#include "transportlog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr uint16_t acceptedVendors[] = {0x047F, 0x095D, 0x03F0};
// Size of the stack buffer for one sysfs read, be it a whole uevent or a single attribute.
constexpr size_t sysfsTextSize = 4096;
// The kernel makes far fewer hidraw nodes; more names are not looked at.
constexpr size_t maxNodes = 1024;

// What sysfs tells about one node before the node itself is opened. readNodeInfo() fills it,
// passesInfo() tests it and newEntry() copies it into the C structure.
struct nodeInfo {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t version = 0;
    std::wstring manufacturer;
    std::wstring product;
    std::wstring serial;
};

// The length of a UTF-8 sequence from its lead byte (0: not a lead byte),
// and the lead's own bits of the code point.
size_t sequenceLength(uint8_t lead, uint32_t& bits)
{
    // The mask selects the prefix bits, the value is what they must equal, and the inverted mask
    // leaves the payload. Lead 0xC3 gives 0xC0 under mask 0xE0, so the length is 2 and the bits
    // are 0x03. A continuation byte such as 0xA9 matches no row.
    static const struct { uint8_t mask, value; size_t length; } forms[] = {
        {0x80, 0x00, 1}, {0xE0, 0xC0, 2}, {0xF0, 0xE0, 3}, {0xF8, 0xF0, 4}};
    for (const auto& form : forms) {
        if ((lead & form.mask) == form.value) {
            bits = lead & uint8_t(~form.mask);
            return form.length;
        }
    }
    return 0;
}

// UTF-8 to wide text; what is not UTF-8 becomes U+FFFD.
std::wstring wideFromUtf8(const std::string& text)
{
    std::wstring wide;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t code = 0;
        size_t length = sequenceLength(uint8_t(text[i]), code);
        for (size_t k = 1; k < length; ++k) {
            // A sequence cut short by the end of the text, or by a byte that is no continuation,
            // counts as invalid; the size test has to come first, before the byte is read.
            if (i + k >= text.size() || (uint8_t(text[i + k]) & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            // Each continuation byte adds six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (uint8_t(text[i + k]) & 0x3Fu);
        }
        wide.push_back(length ? wchar_t(code) : L'\uFFFD');
        // After an invalid sequence only one byte is skipped, so a character that starts right
        // behind it is still decoded and the loop moves on in either case.
        i += length ? length : 1;
    }
    return wide;
}

std::string sysfsPath(const std::string& name, const char* file)
{
    // "device" is a link to the HID device, and ".." after it climbs from the link's target. That
    // is how callers reach the USB device's attributes with names like "../../product".
    return std::string(HIDRAW_SYSFS_CLASS) + '/' + name + "/device/" + file;
}

// A sysfs attribute's text without its line end; empty when there is none.
std::string attribute(const std::string& name, const char* file)
{
    char text[sysfsTextSize];
    // A failed read and an empty file look the same to the caller, which suits attributes that
    // only some buses have.
    if (hidraw_current_ops()->read_file(sysfsPath(name, file).c_str(), text, sizeof text) < 0)
        return {};
    std::string value(text);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

std::string ueventValue(const std::string& uevent, const char* key)
{
    // The equals sign belongs to the prefix, so a key matches only a whole name and not the
    // beginning of a longer one.
    const std::string prefix = std::string(key) + '=';
    size_t start = 0;
    while (start < uevent.size()) {
        size_t end = uevent.find('\n', start);
        if (end == std::string::npos)
            end = uevent.size();
        // Compared only where a line starts. For "HID_UNIQ=AB12" at start 0 the prefix takes 9
        // characters and end is 13, so 4 characters, "AB12", are returned.
        if (uevent.compare(start, prefix.size(), prefix) == 0)
            return uevent.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return {};
}

// Fails only when the uevent cannot be read or has no usable HID_ID. A missing name, maker or
// serial string leaves its text empty, and a missing version leaves 0.
bool readNodeInfo(const std::string& name, nodeInfo& info)
{
    info.path = std::string(HIDRAW_DEVICE_FOLDER) + '/' + name;
    char text[sysfsTextSize];
    if (hidraw_current_ops()->read_file(sysfsPath(name, "uevent").c_str(), text, sizeof text) < 0) {
        hidraw_log_error(OS_LOG_WARN, "Failed to get attributes", info.path.c_str(), errno);
        return false;
    }
    const std::string uevent(text);
    unsigned bus = 0;
    unsigned vendor = 0;
    unsigned product = 0;
    // The three fields are hexadecimal; the bus is parsed only to get to the other two. The range
    // tests must precede the casts below: cut to 16 bits, 0x1047F would become 0x047F, which is an
    // accepted vendor.
    if (sscanf(ueventValue(uevent, "HID_ID").c_str(), "%x:%x:%x", &bus, &vendor, &product) != 3 || vendor > 0xFFFF
        || product > 0xFFFF) {
        transport_log(OS_LOG_WARN, "Failed to get attributes, for %s -> no HID_ID", info.path.c_str());
        return false;
    }
    info.vendorId = uint16_t(vendor);
    info.productId = uint16_t(product);
    info.serial = wideFromUtf8(ueventValue(uevent, "HID_UNIQ"));
    // The USB device above the HID interface names its maker and product;
    // other buses give only the HID name.
    info.manufacturer = wideFromUtf8(attribute(name, "../../manufacturer"));
    const std::string usbProduct = attribute(name, "../../product");
    info.product = wideFromUtf8(usbProduct.empty() ? ueventValue(uevent, "HID_NAME") : usbProduct);
    // The attribute is hexadecimal digits without a prefix, hence base 16: "0112" gives 0x0112,
    // which is 274.
    info.version = uint16_t(strtoul(attribute(name, "../../bcdDevice").c_str(), nullptr, 16));
    return true;
}

bool accepted(uint16_t vendorId)
{
    return std::find(std::begin(acceptedVendors), std::end(acceptedVendors), vendorId) != std::end(acceptedVendors);
}

// The arguments of get_device_list() in one bundle. An id of 0, a null serial and a count of 0
// each mean no restriction. The pointers are borrowed from the caller and used only during that
// call.
struct deviceFilter {
    uint16_t vendorId;
    uint16_t productId;
    const wchar_t* serial;
    const uint16_t* pages;
    uint8_t pageCount;
    const uint16_t* usages;
    uint8_t usageCount;
};

// Needs nothing but the sysfs data, so it can run before the node is opened. The vendor list
// applies whatever the filter says: asking for a vendor outside it finds nothing.
bool passesInfo(const nodeInfo& info, const deviceFilter& filter)
{
    if (!accepted(info.vendorId)) {
        transport_log(OS_LOG_DEBUG, "Skipping interface '%s' due to vendor id %04x not supported", info.path.c_str(),
                      info.vendorId);
        return false;
    }
    if ((filter.vendorId && filter.vendorId != info.vendorId) || (filter.productId && filter.productId != info.productId)) {
        transport_log(OS_LOG_DEBUG, "Skipping interface '%s' due to vendor/product id not matching %04x:%04x",
                      info.path.c_str(), filter.vendorId, filter.productId);
        return false;
    }
    // The full serial string is compared, exactly and with case, before it is cut to the length a
    // hid_device can hold.
    if (filter.serial && info.serial != filter.serial) {
        transport_log(OS_LOG_DEBUG, "Skipping interface '%s' due to serial number '%ls' not matching '%ls'",
                      info.path.c_str(), info.serial.c_str(), filter.serial);
        return false;
    }
    return true;
}

// One and the same report has to satisfy both lists. With page 0x000B and usage 0x0020 wanted, a
// collection that has usage 0x0020 only in a report of page 0x0008 does not pass.
bool passesUsages(const hid_collection* collection, const deviceFilter& filter)
{
    if (filter.pageCount == 0 && filter.usageCount == 0)
        return true;
    const report_description* end = hid_collection_reports_end(collection);
    for (const report_description* report = collection->report_descriptions; report != end; report = report->next) {
        // With no pages given this matches each report, so a filter of usages alone searches them
        // all.
        if (!contains_u16(report->usage_page, filter.pages, filter.pageCount))
            continue;
        if (filter.usageCount == 0)
            return true;
        for (const usage_description* usage = report->usage_descriptions; usage; usage = usage->next) {
            // A usage count that comes without an array matches nothing, as the pointer is tested
            // before the search.
            if (filter.usages && std::find(filter.usages, filter.usages + filter.usageCount, usage->usage)
                    != filter.usages + filter.usageCount)
                return true;
        }
    }
    return false;
}

// The target must have room for HID_DEVICE_TEXT_LENGTH characters. wcsncpy() writes no terminator
// when the text fills its limit, so the last element is set separately; longer text is cut.
void copyText(wchar_t* target, const std::wstring& text)
{
    wcsncpy(target, text.c_str(), HID_DEVICE_TEXT_LENGTH - 1);
    target[HID_DEVICE_TEXT_LENGTH - 1] = L'\0';
}

hid_device* newEntry(const nodeInfo& info)
{
    // Zeroed memory leaves next and collections null, which addNode() relies on when it links the
    // entry and appends to it. It comes from calloc() and strdup() because free_hid_device()
    // releases both with free().
    auto* entry = static_cast<hid_device*>(calloc(1, sizeof(hid_device)));
    if (entry && !(entry->path = strdup(info.path.c_str()))) {
        free(entry);
        entry = nullptr;
    }
    if (!entry) {
        transport_log(OS_LOG_ERROR, "Failed memory allocation!");
        return nullptr;
    }
    entry->vendor_id = info.vendorId;
    entry->product_id = info.productId;
    entry->version = info.version;
    copyText(entry->manufacturer, info.manufacturer);
    copyText(entry->product, info.product);
    copyText(entry->serial, info.serial);
    return entry;
}

// Adds the kept collections of one node to the entry with the same serial
// string, or to a new entry at the end of the list.
bool addNode(hid_device** list, const nodeInfo& info, hid_collection* collections)
{
    // slot points at the link to be filled, not at an entry, so an empty list and the end of a
    // longer one are handled alike.
    hid_device** slot = list;
    wchar_t serial[HID_DEVICE_TEXT_LENGTH];
    // Cut in the same way as the stored serial; otherwise one too long for the entry would never
    // equal its own stored copy, and the headset's nodes would not merge.
    copyText(serial, info.serial);
    while (*slot && wcscmp((*slot)->serial, serial) != 0)
        slot = &(*slot)->next;
    // The collections belong to this function from the call on, so they are freed when no entry
    // can be made. When an entry already exists it keeps the path and names of the node that
    // created it.
    if (!*slot && !(*slot = newEntry(info))) {
        hid_collections_free(collections);
        return false;
    }
    transport_log(OS_LOG_DEBUG, "Adding interface to list '%s'", info.path.c_str());
    hid_collections_append(&(*slot)->collections, collections);
    return true;
}

// Each collection is detached from the first list and then either moved to the kept ones or freed,
// so it has one owner at a time. The result is null both when the node yielded none and when none
// passed.
hid_collection* filteredCollections(const nodeInfo& info, const deviceFilter& filter)
{
    hid_collection* all = hid_collections_from_node(info.path.c_str());
    hid_collection* kept = nullptr;
    while (hid_collection* collection = hid_collections_take_first(&all)) {
        if (passesUsages(collection, filter)) {
            hid_collections_append(&kept, collection);
        } else {
            transport_log(OS_LOG_DEBUG, "Skipping interface '%s' due to usage filter", info.path.c_str());
            hid_collections_free(collection);
        }
    }
    return kept;
}

// Called back by list_directory() for the names it finds; context is the vector of names in
// get_device_list().
void collectName(const char* name, void* context)
{
    auto* names = static_cast<std::vector<std::string>*>(context);
    if (strncmp(name, "hidraw", 6) == 0 && names->size() < maxNodes)
        names->emplace_back(name);
}

// hidraw2 before hidraw10.
bool nodeOrder(const std::string& a, const std::string& b)
{
    // All names share the prefix "hidraw", so a shorter one has fewer digits and thus the smaller
    // number; at equal length, text order is number order.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

void printLine(char character, int count, const char* indent)
{
    printf("%s%s\n", indent, std::string(size_t(count), character).c_str());
}

const char* typeWord(uint32_t type)
{
    return type == HID_REPORT_INPUT ? "Input" : type == HID_REPORT_OUTPUT ? "Output" : "Feature";
}

void printCollection(const hid_collection* collection)
{
    printLine('-', 50, "  ");
    printf("  Report 0x%04x : 0x%04x\n", collection->usage_page, collection->usage);
    printf("  Report size input: %d, output: %d, feature: %d\n", collection->input_report_length,
           collection->output_report_length, collection->feature_report_length);
    const report_description* end = hid_collection_reports_end(collection);
    for (const report_description* report = collection->report_descriptions; report != end; report = report->next) {
        printLine('-', 48, "    ");
        // The cast makes the argument fit %llu whatever integer type the size has.
        printf("    Report ID: %d\n    Type: %s\n    Size: %llu\n", report->report_id, typeWord(report->type),
               static_cast<unsigned long long>(report->size));
        for (const usage_description* usage = report->usage_descriptions; usage; usage = usage->next)
            printf("    Usage Page: 0x%04X Usage: 0x%04X Usage Max: 0x%04X Flags: %u Logical Min: %d Logical Max: %d "
                   "Report Count: %d Bit Size: %d Units: %u Bit Offset: %u\n",
                   usage->usage_page, usage->usage, usage->usage_maximum, usage->flags, usage->logical_minimum,
                   usage->logical_maximum, usage->report_count, usage->report_size, usage->units, usage->bit_offset);
    }
}

} // namespace

// The caller owns the list and frees it with free_hid_device_list(). Null can mean that nothing
// matched as well as that the listing failed; only the log tells these apart.
hid_device* get_device_list(uint16_t vendor_id, uint16_t product_id, const wchar_t* serial, const uint16_t* usage_pages,
                            uint8_t page_count, const uint16_t* usages, uint8_t usage_count)
{
    std::vector<std::string> names;
    if (hidraw_current_ops()->list_directory(HIDRAW_SYSFS_CLASS, collectName, &names) < 0) {
        // Without the folder there is no HID device at all.
        if (errno != ENOENT)
            hidraw_log_error(OS_LOG_ERROR, "Failed to list the HID devices", HIDRAW_SYSFS_CLASS, errno);
        return nullptr;
    }
    // A directory has no defined order. Sorting makes the result repeatable, and lets a headset's
    // entry take its path from its lowest-numbered node that was kept.
    std::sort(names.begin(), names.end(), nodeOrder);
    const deviceFilter filter{vendor_id, product_id, serial, usage_pages, page_count, usages, usage_count};
    hid_device* list = nullptr;
    for (const std::string& name : names) {
        nodeInfo info;
        if (!readNodeInfo(name, info))
            continue;
        if (!passesInfo(info, filter)) {
            transport_log(OS_LOG_DEBUG, "Skipping interface '%s' due to device info filter", info.path.c_str());
            continue;
        }
        hid_collection* collections = filteredCollections(info, filter);
        // A node with no kept collection adds no entry. Failed memory allocation ends the scan,
        // but the entries gathered so far are still returned.
        if (collections && !addNode(&list, info, collections))
            break;
    }
    return list;
}

// Frees a single entry and leaves the one in its next link alone, so an entry still in a list has
// to be unlinked first.
void free_hid_device(hid_device* device)
{
    if (!device)
        return;
    hid_collections_free(device->collections);
    free(device->path);
    free(device);
}

void free_hid_device_list(hid_device* list)
{
    while (list) {
        // Read before the entry is freed, since the link lies inside it.
        hid_device* next = list->next;
        free_hid_device(list);
        list = next;
    }
}

void print_hid_device(const hid_device* device)
{
    if (!device)
        return;
    printLine('-', 70, "");
    printf("VendorId: 0x%04X ProductId: 0x%04X Version: %d\n", device->vendor_id, device->product_id, device->version);
    // %ls converts the wide text by the current C locale, so what can be printed depends on the
    // program's locale setting.
    printf("Manufacturer: %ls\nProduct: %ls\nSerial number: %ls\n", device->manufacturer, device->product,
           device->serial);
    printf("Device path: %s\n", device->path ? device->path : "(null)");
    if (!device->collections)
        printf("No collections\n");
    for (const hid_collection* collection = device->collections; collection; collection = collection->next)
        printCollection(collection);
}

// The initializers go by position, so their order has to follow the members of hid_transport.
const hid_transport usb_hid_transport{
    "USB",         set_logging_handler, get_device_list, free_hid_device_list, open_device,
    close_device,  examine_device_description, write_device, set_usage,  unset_usage,
    set_usage_value, set_usage_value_array, get_feature_report, free_usage_value_list,
};
