// The device list and what runs on it: connecting and opening a headset,
// building its report map, sending output values and reading features on
// the platform thread, and handing changed input values to the core. The
// device list and each device's fields are guarded by the device-list
// mutex; the core's callbacks are always called after it is released.
#include "devicemanager.h"
#include "bletransport.h"
#include "hidlink.h"
#include "hidtransport.h"
#include "reportmap.h"
#include "taskqueue.h"
#include "texthelpers.h"
#include "usagetables.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Exclusive: 199 characters pass and 200 do not, whereas maxAddressLength is inclusive.
constexpr size_t maxSerialLength = 200;
constexpr size_t maxAddressLength = 17;
constexpr uint32_t reconnectDelayMs = 1000;
constexpr uint16_t acceptedVendors[] = {0x047F, 0x095D, 0x03F0};
constexpr uint16_t callControlPages[] = {0xFF1B, 0xFFA0, 0xFFA2, 0x0008, 0x0009, 0x000B};

// One node of the list, from calloc. It owns id and report_map, which freeDevice releases; an open
// transport handle must be closed before that. A reconnect keeps the node and its handle and
// replaces only what was opened.
struct platform_device {
    uint32_t handle;
    char* id;
    // Null while nothing is open: before openDevice succeeds, and from the start of a reconnect
    // until its reopen succeeds. Sends are refused meanwhile.
    hid_handle* transport_handle;
    uint32_t connection_flags;
    platform_connection_callback connection;
    platform_input_callback input;
    report_map_node* report_map;
    uint8_t random_seeded;
    const hid_transport* transport;
    // Queued removals that a connect took the device back from.
    uint32_t cancelled_removals;
    // Its transport reported it gone; a connect does not take it back.
    uint8_t lost;
    platform_device* next;
};

// A changed input value on its way to the core, copied out of the map.
struct inputCall {
    platform_input_callback input;
    uint32_t handle;
    uint32_t usageId;
    std::vector<uint8_t> value;
    uint8_t absolute;
};

// Lock order: connection, then device list.
std::recursive_mutex connectionMutex;
std::recursive_mutex deviceListMutex;
platform_device* devices = nullptr;
std::atomic<uint32_t> lastHandle{0};
std::atomic<uint32_t> logThreshold{0};
std::atomic<const hid_transport*> serialTransport{&usb_hid_transport};
std::once_flag initialised;

// Messages below the threshold are dropped, and levels above 2 go out as 3. The text is passed as
// an argument, not as the format, so a percent sign in it prints as it is.
void forwardLog(const char* transportName, int level, const char* text)
{
    if (level < int(logThreshold.load()))
        return;
    os_platform_log(level >= 0 && level <= 2 ? level : 3, "[%s] %s", transportName, text);
}

void forwardUsbLog(int level, const char* text)
{
    forwardLog("USB HID", level, text);
}

void forwardBleLog(int level, const char* text)
{
    forwardLog("BLE", level, text);
}

// Counts up from 1 and steps over 0 when the counter wraps, since 0 stands for no device:
// coreLock, for one, reads a removal of 0 as an event.
uint32_t nextHandle()
{
    uint32_t handle = ++lastHandle;
    while (handle == 0)
        handle = ++lastHandle;
    return handle;
}

// Called with the device-list mutex held.
platform_device* findDevice(uint32_t handle)
{
    platform_device* device = devices;
    while (device && device->handle != handle)
        device = device->next;
    return device;
}

// Devices with nothing open are passed over, so a null handle matches none. The caller holds the
// device-list mutex.
platform_device* findByTransportHandle(const hid_handle* handle)
{
    platform_device* device = devices;
    while (device && (!device->transport_handle || device->transport_handle != handle))
        device = device->next;
    return device;
}

// Lost devices are skipped, so a connect with the same id makes a new device beside the lost one.
// The caller holds the device-list mutex.
platform_device* findOpenById(const char* id)
{
    platform_device* device = devices;
    while (device && (device->lost || strcmp(device->id, id) != 0))
        device = device->next;
    return device;
}

// Runs with the device-list mutex released and in the order collected, so the core can take its
// own lock or call back in. The values are copies and stay valid even if the device is removed
// meanwhile.
void deliver(const std::vector<inputCall>& calls)
{
    for (const inputCall& call : calls)
        call.input(call.handle, call.usageId, call.value.data(), uint16_t(call.value.size()), call.absolute);
}

// The values that changed, stored in the map and collected for the core
// (called with the device-list mutex held). The call-control data and
// feature values count every time.
void collectChanges(platform_device* device, const usage_value* values, uint32_t type, std::vector<inputCall>& calls)
{
    for (const usage_value* value = values; value; value = value->next) {
        const uint32_t id = usage_lookup_id(value->usage_page, value->usage, type);
        report_map_node* node = report_map_find(device->report_map, id, type);
        // Values that the map does not know, or that are longer than the node's storage, are
        // skipped, which keeps the copy below within last_value.
        if (!node || !value->data || value->length > node->size || value->length == 0)
            continue;
        const bool always = id == USAGE_CC_DATA || type == USAGE_REPORT_FEATURE;
        // A report can repeat a usage that has not changed, so equal values are dropped: 1, 1, 0
        // reaches the core as 1, then 0. The first value passes even if it is 0, as has_value is
        // still unset.
        if (!always && node->has_value && memcmp(node->last_value, value->data, value->length) == 0)
            continue;
        memcpy(node->last_value, value->data, value->length);
        node->has_value = 1;
        calls.push_back({device->input, device->handle, id,
                         std::vector<uint8_t>(node->last_value, node->last_value + node->size), node->absolute});
    }
}

void dataCallback(hid_handle* handle, usage_value* values)
{
    std::vector<inputCall> calls;
    {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        platform_device* device = findByTransportHandle(handle);
        if (!device) {
            platform_log(OS_LOG_ERROR, "Received data for unknown device handle.");
            return;
        }
        if (!device->random_seeded) {
            os_platform_seed_random();
            device->random_seeded = 1;
        }
        collectChanges(device, values, USAGE_REPORT_INPUT, calls);
    }
    deliver(calls);
}

// Marks the device lost and queues a task that tells the core, so that normally the platform
// thread makes the call. The handle is not closed here, because closing waits for the receive
// thread; a later reconnect or removal does it. If the task cannot be queued, the core is called
// from this thread once the mutex is released.
void exceptionCallback(hid_handle* handle, int32_t)
{
    platform_connection_callback connection = nullptr;
    uint32_t deviceHandle = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        platform_device* device = findByTransportHandle(handle);
        if (!device) {
            platform_log(OS_LOG_ERROR, "Failed to handle USB HID exception: Invalid device handle");
            return;
        }
        // Set before the task is queued, so a connect that comes ahead of the report already makes
        // a new device.
        device->lost = 1;
        if (task_queue_push(task_create(TASK_EXCEPTION, device->handle, nullptr, 0)))
            return;
        connection = device->connection;
        deviceHandle = device->handle;
    }
    connection(deviceHandle, 0);
}

bool vendorAccepted(uint16_t vendor)
{
    for (const uint16_t accepted : acceptedVendors) {
        if (vendor == accepted)
            return true;
    }
    return false;
}

// The serial as the transports compare it.
std::vector<wchar_t> widen(const char* id)
{
    std::vector<wchar_t> wide;
    // The cast through unsigned char keeps bytes of 0x80 and more from turning negative. Each byte
    // becomes one wide character, with no decoding.
    for (const char* c = id; *c; ++c)
        wide.push_back(wchar_t(static_cast<unsigned char>(*c)));
    wide.push_back(L'\0');
    return wide;
}

// Finds and opens the headset of the device's id, and makes its report map
// anew (a reopen replaces the old one). Called with the connection mutex
// held and without an open transport handle.
bool openDevice(platform_device* device)
{
    const hid_transport* transport = device->transport;
    const std::vector<wchar_t> serial = widen(device->id);
    hid_device* list = transport->get_device_list(0, 0, serial.data(), callControlPages,
                                                  uint8_t(sizeof callControlPages / sizeof callControlPages[0]),
                                                  nullptr, 0);
    const char* failure = nullptr;
    if (!list)
        failure = "Failed to open device: Serial number not matched.";
    else if (!vendorAccepted(list->vendor_id))
        failure = "Failed to open device: Device vendor ID not supported.";
    if (failure) {
        platform_log(OS_LOG_ERROR, "%s", failure);
        transport->free_hid_device_list(list);
        device->connection_flags = 0;
        return false;
    }
    // Held from the open until the map is in place, so that the first
    // inputs wait for it; a handle that fails is closed after it is let go,
    // since closing waits for the receive thread, which may wait for it.
    hid_handle* handle = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        handle = transport->open_device(list, dataCallback, exceptionCallback);
        transport->free_hid_device_list(list);
        report_description* descriptions = handle ? transport->examine_device_description(handle) : nullptr;
        report_map_node* map = nullptr;
        uint32_t flags = 0;
        if (!handle)
            failure = "Failed attempt to open the device";
        else if (!descriptions)
            failure = "Failed to get information about the device that is necessary for use";
        else if (!report_map_build(descriptions, &map, &flags))
            failure = "Invalid device";
        // Map and handle change only on full success. After a failed reopen the old map is still
        // there, so a send finds its node and is then refused because the device is not open.
        if (!failure) {
            report_map_free(device->report_map);
            device->report_map = map;
            device->transport_handle = handle;
        }
        device->connection_flags = failure ? 0 : flags;
    }
    if (!failure)
        return true;
    platform_log(OS_LOG_ERROR, "%s", failure);
    if (handle)
        transport->close_device(handle);
    return false;
}

void freeDevice(platform_device* device)
{
    free(device->id);
    report_map_free(device->report_map);
    free(device);
}

// Unlinks the device unless a connect took it back from this removal.
platform_device* unlinkDevice(uint32_t handle, bool queued)
{
    for (platform_device** link = &devices; *link; link = &(*link)->next) {
        platform_device* device = *link;
        if (device->handle != handle)
            continue;
        // A disconnect queues a removal, then a connect raises the count to 1: that removal lowers
        // it to 0 and keeps the device, and the next one unlinks it. A removal that was not queued
        // ignores the count.
        if (queued && device->cancelled_removals > 0) {
            --device->cancelled_removals;
            return nullptr;
        }
        *link = device->next;
        return device;
    }
    return nullptr;
}

uint8_t anyDevice()
{
    std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
    return devices != nullptr;
}

// Closed without the manager's mutexes: closing waits for the receive
// thread, which may be waiting for one of them, or for the core, which may
// be waiting for them.
void removeDevice(uint32_t handle, bool queued)
{
    platform_device* device = nullptr;
    bool empty = false;
    {
        // Both mutexes are needed: openDevice works on a device under the connection mutex alone
        // for part of its run, so a removal must wait until it is done. Once unlinked, the device
        // is found by no lookup, and input arriving during the close is dropped as unknown.
        std::lock_guard<std::recursive_mutex> connection(connectionMutex);
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        device = unlinkDevice(handle, queued);
        empty = devices == nullptr;
    }
    if (device) {
        if (device->transport_handle)
            device->transport->close_device(device->transport_handle);
        freeDevice(device);
    }
    // A connect may have come since: the list is asked again.
    if (empty)
        task_queue_stop_unless(anyDevice);
}

// A connect that ends in failure: whatever was made for the handle goes,
// and the core hears flags 0. Called with no lock of the manager held.
void failConnect(platform_connection_callback connection, uint32_t handle)
{
    // Not a queued removal, so the count of cancelled ones does not spare the device. If none was
    // made for the handle, nothing is unlinked, but an empty list still leads to the request to
    // stop the queue.
    removeDevice(handle, false);
    connection(handle, 0);
}

// Returns the text to log, or null when the connect may go on. strnlen limits how far an overlong
// id is read: 18 characters for a BLE address, of which 17 are accepted.
const char* idRefusal(platform_input_callback input, const char* id, uint8_t useBle)
{
    if (!input)
        return "Platform callbacks not provided when connecting.";
    if (!id || !*id)
        return "Device id not provided.";
    if (useBle && strnlen(id, maxAddressLength + 1) > maxAddressLength)
        return "BLE Addr length is invalid.";
    if (strnlen(id, maxSerialLength) >= maxSerialLength)
        return "Serial number length is invalid.";
    return nullptr;
}

// On null, nothing stays allocated or listed. The transport is picked here and kept for the
// device's life, so a later platform_use_transport affects new devices only. The device is listed
// before it is opened, because the transport callbacks find it through the list.
platform_device* createDevice(uint32_t handle, platform_connection_callback connection, platform_input_callback input,
                              const char* id, uint8_t useBle)
{
    auto* device = static_cast<platform_device*>(calloc(1, sizeof(platform_device)));
    char* copy = device ? text_duplicate(id) : nullptr;
    if (!copy) {
        free(device);
        platform_log(OS_LOG_ERROR, "Failed to allocate device context.");
        platform_log(OS_LOG_ERROR, "Failed to create device context.");
        return nullptr;
    }
    device->handle = handle;
    device->id = copy;
    device->connection = connection;
    device->input = input;
    device->transport = useBle ? &ble_hid_transport : serialTransport.load();
    std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
    platform_device** link = &devices;
    while (*link)
        link = &(*link)->next;
    *link = device;
    return device;
}

// Sends an output value: the report is rebuilt from the last values of all
// its usages, so setting one never clears another.
bool buildReport(platform_device* device, const report_map_node* sent, uint8_t size)
{
    const hid_transport* transport = device->transport;
    hid_handle* handle = device->transport_handle;
    // Walks the whole map, but only output usages with the sent node's report id take part. The
    // first value the transport refuses ends the walk, and sendOutput then writes nothing.
    for (const report_map_node* node = device->report_map; node; node = node->next) {
        if (node->report_id != sent->report_id || node->report_type != USAGE_REPORT_OUTPUT || node->size == 0)
            continue;
        bool ok = true;
        if (node->button) {
            // A button carries no value of its own: it is either in the report or out of it, and
            // only a stored 1 puts it in.
            if (node->size == 1)
                ok = node->last_value[0] == 1 ? transport->set_usage(handle, node->usage_page, node->usage)
                                              : transport->unset_usage(handle, node->usage_page, node->usage);
        } else if (size == 1 && node->size == 1) {
            ok = transport->set_usage_value(handle, node->usage_page, node->usage, node->last_value[0]);
        } else {
            ok = transport->set_usage_value_array(handle, node->usage_page, node->usage, node->last_value, node->size);
        }
        if (!ok)
            return false;
    }
    return true;
}

bool sendOutput(platform_device* device, report_map_node* node, uint32_t usageId, const uint8_t* data, uint8_t size)
{
    if (size != 0 && node->size <= size) {
        if (size == node->size)
            memcpy(node->last_value, data, size);
        else
            memset(node->last_value, 0, node->size);
    }
    if (!buildReport(device, node, size))
        return false;
    const bool written = device->transport->write_device(device->transport_handle, nullptr) != 0;
    // A momentary usage goes back to 0 in the map after the write; otherwise the next report built
    // for another usage of the same id would send it once more.
    if (usage_is_momentary(usageId) && node->size <= size && node->last_value)
        memset(node->last_value, 0, node->size);
    return written;
}

// Carries out a queued send on the platform thread. The device-list mutex is held through the
// transport calls, so the device cannot be unlinked and freed in between; feature values are
// delivered after it is released.
bool executeSend(const device_task* task)
{
    std::vector<inputCall> calls;
    {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        platform_device* device = findDevice(task->handle);
        if (!device) {
            platform_log(OS_LOG_ERROR, "Failed to send report: Invalid device handle: %u", task->handle);
            return false;
        }
        const uint32_t type = usage_report_type_of(task->usage_id);
        report_map_node* node = report_map_find(device->report_map, task->usage_id, type);
        if (!node)
            return false;
        if (!device->transport_handle) {
            platform_log(OS_LOG_ERROR, "Device %u not open.", task->handle);
            return false;
        }
        if (type == USAGE_REPORT_OUTPUT)
            return sendOutput(device, node, task->usage_id, task->data, task->size);
        // The type comes from the usage id: an output has been written above, and what remains is
        // a request to read a feature, whose answer reaches the core through the input callback.
        usage_value* values = device->transport->get_feature_report(device->transport_handle, node->report_id);
        if (values) {
            collectChanges(device, values, USAGE_REPORT_FEATURE, calls);
            device->transport->free_usage_value_list(values);
        }
    }
    deliver(calls);
    return true;
}

// Opens a lost headset again; its old handle is closed first (without the
// manager's mutexes, as in a removal), so that nothing of the lost one stays
// behind.
void reconnect(uint32_t handle)
{
    hid_handle* old = nullptr;
    const hid_transport* transport = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        if (platform_device* device = findDevice(handle)) {
            // Taken out of the device under the mutex, so that sends from here on are refused as
            // not open and a removal running at the same time does not close the handle a second
            // time.
            old = std::exchange(device->transport_handle, nullptr);
            transport = device->transport;
        }
    }
    if (old)
        transport->close_device(old);
    platform_connection_callback connection = nullptr;
    uint32_t flags = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(connectionMutex);
        platform_device* device = nullptr;
        {
            std::lock_guard<std::recursive_mutex> list(deviceListMutex);
            // Looked up again, since the device may have been removed while the old handle was
            // closing. From here the connection mutex keeps it listed, as removals take that mutex
            // too, so the pointer outlasts the list lock.
            device = findDevice(handle);
        }
        if (!device) {
            platform_log(OS_LOG_ERROR, "Unable to locate device at handle %u for reconnect.", handle);
            return;
        }
        openDevice(device);
        connection = device->connection;
        flags = device->connection_flags;
    }
    connection(handle, flags);
}

// The platform-thread half of exceptionCallback. The device is looked up by handle because it may
// be gone by now. It stays listed with its old transport handle afterwards; a reconnect or a
// disconnect has to follow to release that.
void reportException(uint32_t handle)
{
    platform_connection_callback connection = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        platform_device* device = findDevice(handle);
        if (!device) {
            platform_log(OS_LOG_ERROR, "Unable to locate device at handle %u when handling disconnect for an exception.",
                         handle);
            return;
        }
        connection = device->connection;
    }
    connection(handle, 0);
}

void runTask(const device_task* task)
{
    switch (task->kind) {
    case TASK_SEND:
        executeSend(task);
        break;
    case TASK_RECONNECT:
        reconnect(task->handle);
        break;
    case TASK_REMOVE:
        removeDevice(task->handle, true);
        break;
    case TASK_EXCEPTION:
        reportException(task->handle);
        break;
    default:
        break;
    }
}

void initialiseOnce()
{
    os_platform_init();
}

} // namespace

uint8_t platform_initialize_if_needed(void)
{
    std::call_once(initialised, initialiseOnce);
    platform_log(OS_LOG_DEBUG, "platform_initialize_if_needed");
    // Set on each call and not just once, because platform_use_transport may have put another
    // transport in place since.
    serialTransport.load()->set_logging_handler(forwardUsbLog);
    ble_hid_transport.set_logging_handler(forwardBleLog);
    return 1;
}

// Null restores the USB transport. The new one gets its log handler at the next
// platform_initialize_if_needed, which platform_connect calls.
void platform_use_transport(const hid_transport* transport)
{
    serialTransport.store(transport ? transport : &usb_hid_transport);
}

void platform_set_log_threshold(uint32_t threshold)
{
    logThreshold.store(threshold);
}

void platform_log(int level, const char* format, ...)
{
    std::call_once(initialised, initialiseOnce);
    if (level < int(logThreshold.load()) || !format)
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    os_platform_vformat(text, sizeof text, format, arguments);
    va_end(arguments);
    os_platform_log(level, "[HLNK] %s", text);
}

// Once a connection callback is given, it is called exactly once before the return, with flags 0
// on failure and with no mutex of the manager held. *handle is filled before that call, so the
// callback can already match it, and it stays filled when the connect fails.
uint8_t platform_connect(platform_connection_callback connection, platform_input_callback input, const char* id,
                         uint8_t use_ble, uint32_t* handle)
{
    if (!platform_initialize_if_needed())
        return 0;
    if (!connection) {
        platform_log(OS_LOG_ERROR, "Platform callbacks not provided when connecting.");
        return 0;
    }
    const uint32_t newHandle = nextHandle();
    if (handle)
        *handle = newHandle;
    if (const char* refusal = idRefusal(input, id, use_ble)) {
        platform_log(OS_LOG_ERROR, "%s", refusal);
        failConnect(connection, newHandle);
        return 0;
    }
    uint32_t flags = 0;
    uint32_t deviceHandle = newHandle;
    bool ready = true;
    {
        std::lock_guard<std::recursive_mutex> lock(connectionMutex);
        platform_device* device = nullptr;
        {
            std::lock_guard<std::recursive_mutex> list(deviceListMutex);
            // Still listed: a disconnect's removal is queued. The connect
            // takes the device back, under its handle, and that removal
            // leaves it be; what was queued before it still reaches it.
            if ((device = findOpenById(id))) {
                ++device->cancelled_removals;
                device->connection = connection;
                device->input = input;
                deviceHandle = device->handle;
                flags = device->connection_flags;
                if (handle)
                    *handle = deviceHandle;
            }
        }
        if (!device) {
            device = createDevice(newHandle, connection, input, id, use_ble);
            // The order matters: the queue has to run before the device opens, since the transport
            // may report a failure right after the open and that is passed on as a task. Each step
            // runs only if the one before it succeeded, and failConnect clears up after any of
            // them.
            ready = device && task_queue_start(runTask) && openDevice(device);
            flags = ready ? device->connection_flags : 0;
        }
    }
    if (!ready) {
        failConnect(connection, newHandle);
        return 0;
    }
    connection(deviceHandle, flags);
    return flags != 0;
}

uint8_t platform_send_report(uint32_t handle, uint32_t usage, const uint8_t* data, uint8_t size, uint32_t delay_ms,
                             platform_presend_callback presend, void* argument)
{
    device_task* task = task_create(TASK_SEND, handle, data, size);
    if (!task) {
        platform_log(OS_LOG_ERROR, "platform send report malloc failed.");
        return 0;
    }
    // Filled in before the push: once queued, the task may be run by the platform thread at any
    // moment.
    task->usage_id = usage;
    task->delay_ms = delay_ms;
    task->presend = presend;
    task->argument = argument;
    // 1 means queued, not sent: a device that is missing or not open is noticed only when the task
    // runs.
    if (task_queue_push(task))
        return 1;
    platform_log(OS_LOG_ERROR, "Failed to send report for usage %u on device %u", usage, handle);
    return 0;
}

uint8_t platform_reconnect(uint32_t handle)
{
    {
        std::lock_guard<std::recursive_mutex> lock(deviceListMutex);
        // An early answer for an unknown handle. reconnect looks the device up again, as it may go
        // during the delay.
        if (!findDevice(handle)) {
            platform_log(OS_LOG_ERROR, "Unable to reconnect, no serial number.");
            return 0;
        }
    }
    device_task* task = task_create(TASK_RECONNECT, handle, nullptr, 0);
    if (!task) {
        platform_log(OS_LOG_ERROR, "platform retry connect malloc failed.");
        return 0;
    }
    task->delay_ms = reconnectDelayMs;
    return task_queue_push(task);
}

// Normally only queues the removal, so the close happens on the platform thread and a connect can
// take the device back until then. If that fails, the device is closed on the calling thread,
// which must then hold no lock the receive thread may wait for; removals deferred through coreLock
// meet this, as they run after its unlock.
uint8_t platform_disconnect(uint32_t handle)
{
    if (!task_queue_push(task_create(TASK_REMOVE, handle, nullptr, 0)))
        removeDevice(handle, false);
    return 1;
}
