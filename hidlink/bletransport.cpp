/*
 * Fills the Bluetooth transport table with functions that do no radio work. The host gets a device
 * entry, opens it, reads the fixed report description and later closes the handle. Opening adds a
 * record to a linked list and hands out its address as the opaque handle, so a handle is valid
 * while its record is listed. A send of call-control data looks the record up and answers through
 * its exception callback. The list is shared between threads and guarded by recordsMutex.
 */
#include "bletransport.h"
#include "transportlog.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr uint16_t ccDataPage = 0xFF1B;
constexpr uint16_t ccDataUsage = 0xC1;
constexpr uint16_t bleVendorId = 0x03F0;

struct openRecord {
    char address[BLE_ADDRESS_MAX_LENGTH + 1];
    hid_data_callback data;
    hid_exception_callback exception;
    openRecord* next;
};

// Atomic because one thread may set the sink while another is logging.
std::atomic<os_platform_log_sink> bleSink{nullptr};
// The open records; opened and closed on the host's thread, sent to on the
// platform thread.
std::mutex recordsMutex;
openRecord* records = nullptr;

// The fixed layout: the three-byte call-control data report, in and out.
usage_description ccDataUsageDescription = {ccDataPage, ccDataUsage, ccDataUsage, 0, -128, 127, 3, 8, 0, 3, 0, nullptr};
// A copy by value, so it must stay below the description it copies: globals in one file are
// initialised in the order they are written.
usage_description ccDataOutputDescription = ccDataUsageDescription;
report_description outputReport = {0, 0, HID_REPORT_OUTPUT, ccDataPage, 0, &ccDataOutputDescription, nullptr};
// The last member points at outputReport, so a pointer to this one report reaches both.
report_description inputReport = {0, 0, HID_REPORT_INPUT, ccDataPage, 0, &ccDataUsageDescription, &outputReport};

// The attribute has the compiler check the arguments from the third on against the format string.
// It needs this separate declaration, because it may not follow the declarator of a definition.
void bleLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

void bleLog(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    transport_vlog_to(bleSink.load(), level, format, arguments);
    va_end(arguments);
}

// Called with recordsMutex held.
bool isOpen(const openRecord* record)
{
    // Only addresses are compared and record is not read, so the caller may ask about a handle
    // that was closed or is null.
    for (const openRecord* open = records; open; open = open->next) {
        if (open == record)
            return true;
    }
    return false;
}

void setLoggingHandler(os_platform_log_sink sink)
{
    bleSink.store(sink);
    bleLog(OS_LOG_DEBUG, "set_logging_handler called");
}

// Returns one zeroed entry that the caller gives back through freeDeviceList. Without an address
// the serial stays empty, and openDevice refuses such an entry.
hid_device* getDeviceList(uint16_t, uint16_t, const wchar_t* address, const uint16_t*, uint8_t, const uint16_t*,
                          uint8_t)
{
    bleLog(OS_LOG_DEBUG, "get_device_list called");
    auto* device = static_cast<hid_device*>(calloc(1, sizeof(hid_device)));
    if (!device) {
        bleLog(OS_LOG_ERROR, "Failed memory allocation!");
        return nullptr;
    }
    if (!address)
        return device;
    size_t length = wcslen(address);
    // A long address is cut, not refused: of 20 characters the first 17 are kept.
    if (length > BLE_ADDRESS_MAX_LENGTH) {
        bleLog(OS_LOG_ERROR, "String length exceeds maximum BLE address length of %d", BLE_ADDRESS_MAX_LENGTH);
        length = BLE_ADDRESS_MAX_LENGTH;
    }
    device->vendor_id = bleVendorId;
    wmemcpy(device->serial, address, length);
    device->serial[length] = L'\0';
    return device;
}

void freeDeviceList(hid_device* list)
{
    bleLog(OS_LOG_DEBUG, "free_device called");
    free(list);
}

// Opening an address that is already open returns the existing handle and keeps the callbacks of
// the first open.
hid_handle* openDevice(hid_device* device, hid_data_callback data, hid_exception_callback exception)
{
    bleLog(OS_LOG_DEBUG, "open_device called");
    if (!device || !device->serial[0]) {
        bleLog(OS_LOG_ERROR, "open_device called with null device or bluetooth address");
        return nullptr;
    }
    char address[BLE_ADDRESS_MAX_LENGTH + 1] = {};
    // Narrows each wide character to its low byte. The loop stops after 17 characters at most, and
    // the zeroed array has one more place, so the text stays terminated.
    for (size_t i = 0; i < BLE_ADDRESS_MAX_LENGTH && device->serial[i]; ++i)
        address[i] = char(device->serial[i] & 0xFF);
    std::lock_guard<std::mutex> lock(recordsMutex);
    // link ends up at the null pointer that closes the list, so storing the new record there
    // appends it, to an empty list as well.
    openRecord** link = &records;
    for (; *link; link = &(*link)->next) {
        if (strncmp((*link)->address, address, BLE_ADDRESS_MAX_LENGTH) == 0) {
            bleLog(OS_LOG_WARN, "device already open: %s", address);
            return reinterpret_cast<hid_handle*>(*link);
        }
    }
    auto* record = static_cast<openRecord*>(calloc(1, sizeof(openRecord)));
    if (!record) {
        bleLog(OS_LOG_ERROR, "failed to allocate memory for context");
        return nullptr;
    }
    memcpy(record->address, address, sizeof address);
    record->data = data;
    record->exception = exception;
    *link = record;
    bleLog(OS_LOG_INFO, "Opened device %s", address);
    return reinterpret_cast<hid_handle*>(record);
}

void closeDevice(hid_handle* handle)
{
    bleLog(OS_LOG_DEBUG, "close_device called");
    auto* record = reinterpret_cast<openRecord*>(handle);
    std::lock_guard<std::mutex> lock(recordsMutex);
    // Walking by pointer to pointer lets the first record be unlinked like any other. The address
    // is logged before the record is freed.
    for (openRecord** link = &records; *link; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            bleLog(OS_LOG_INFO, "Closing device %s", record->address);
            free(record);
            return;
        }
    }
    bleLog(OS_LOG_WARN, "close_device called with unknown handle");
}

// The description is static and the same for any handle; the caller must not free it.
report_description* examineDeviceDescription(hid_handle*)
{
    bleLog(OS_LOG_DEBUG, "examine_device_description called");
    return &inputReport;
}

// Reports success without sending, and leaves the second argument untouched.
uint8_t writeDevice(hid_handle*, uint32_t*)
{
    return 1;
}

uint8_t setUsage(hid_handle*, uint16_t, uint16_t)
{
    bleLog(OS_LOG_WARN, "ble_set_usage is not supported for this transport");
    return 0;
}

uint8_t unsetUsage(hid_handle*, uint16_t, uint16_t)
{
    bleLog(OS_LOG_WARN, "ble_unset_usage is not supported for this transport");
    return 0;
}

uint8_t setUsageValue(hid_handle*, uint16_t, uint16_t, uint32_t)
{
    bleLog(OS_LOG_WARN, "ble_set_usage_value is not supported for this transport");
    return 0;
}

// Call-control data cannot be carried: the device counts as lost.
uint8_t setUsageValueArray(hid_handle* handle, uint16_t page, uint16_t usage, const uint8_t*, uint16_t length)
{
    bleLog(OS_LOG_DEBUG, "set_usage_value_array called (page: %u, usage: %u, len: %u)", page, usage, length);
    if (page != ccDataPage || usage != ccDataUsage) {
        bleLog(OS_LOG_ERROR, "Unsupported usage page or usage (page: %u, usage: %u)", page, usage);
        return 0;
    }
    // The callback is copied under the lock and called after it is released. Otherwise a callback
    // that closes the device would lock recordsMutex a second time and hang.
    hid_exception_callback exception = nullptr;
    {
        std::lock_guard<std::mutex> lock(recordsMutex);
        auto* record = reinterpret_cast<openRecord*>(handle);
        if (isOpen(record))
            exception = record->exception;
    }
    if (exception)
        exception(handle, HID_EXCEPTION_DEVICE_LOST);
    return 0;
}

usage_value* getFeatureReport(hid_handle*, uint8_t)
{
    bleLog(OS_LOG_WARN, "ble_get_feature_report is not supported for this transport");
    return nullptr;
}

void freeUsageValueList(usage_value*)
{
    bleLog(OS_LOG_WARN, "ble_free_usage_value_list is not supported for this transport");
}

} // namespace

// The entries are positional and must keep the order of the members of hid_transport.
const hid_transport ble_hid_transport = {
    "BLE",          setLoggingHandler, getDeviceList, freeDeviceList, openDevice,         closeDevice,
    examineDeviceDescription, writeDevice, setUsage, unsetUsage, setUsageValue, setUsageValueArray,
    getFeatureReport, freeUsageValueList,
};
