// An opened device: its collections copied from the list entry, each hidraw
// node opened once (collections of one node share it), and one receive
// thread that polls the nodes beside a stop event and a write event. Writes
// are queued by the caller and made on the receive thread, one at a time.
#include "hidcollection.h"
#include "hidhandle.h"
#include "hidrawops.h"
#include "hidreports.h"
#include "transportlog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int writeTimeoutMs = 2000;
// Room for a report of a node that declares no input, so a read never asks for nothing.
constexpr size_t minimumInput = 64;

// input holds the report id at index 0, for numbered and unnumbered nodes alike. A node whose open
// failed stays in the list with fd -1, which freeHandle skips.
struct hidNode {
    std::string path;
    int fd = -1;
    bool numbered = false;
    std::vector<uint8_t> input;
};

// node is an index into hid_handle::nodes, which does not grow once the receive thread runs. bytes
// is a copy, so the caller may reuse its buffer at once.
struct writeRequest {
    size_t node;
    std::vector<uint8_t> bytes;
};

// Monotonic time, so setting the wall clock cannot stretch or cut a write deadline. 5 s and
// 250000000 ns give 5250.
int64_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// The callbacks, the collection copies and the node table are set up before the receive thread
// starts, so that thread reads them without a lock. Afterwards writeLock guards writes, while open
// and freeOnExit are atomic.
struct hid_handle {
    std::atomic<bool> open{true};
    hid_data_callback dataCallback = nullptr;
    hid_exception_callback exceptionCallback = nullptr;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::wstring serial;
    hid_collection* collections = nullptr;
    // the node of each collection, in list order
    std::vector<size_t> collectionNodes;
    std::vector<hidNode> nodes;
    os_platform_event* stop = nullptr;
    os_platform_event* writePending = nullptr;
    std::mutex writeLock;
    std::deque<writeRequest> writes;
    std::thread receiver;
    // set when the handle is closed from its own receive thread, which then frees it
    std::atomic<bool> freeOnExit{false};
};

namespace {

// The receive thread must be finished, or be the caller as its last act: the descriptors it polls
// are closed here, and deleting a std::thread that is still joinable ends the process. startHandle
// also calls this for a half-built handle.
void freeHandle(hid_handle* handle)
{
    for (const hidNode& node : handle->nodes) {
        if (node.fd >= 0)
            hidraw_current_ops()->close(node.fd);
    }
    hid_collections_free(handle->collections);
    os_platform_destroy_event(handle->stop);
    os_platform_destroy_event(handle->writePending);
    delete handle;
}

// Returns an index because a later push_back may move the nodes and leave a reference dangling.
size_t nodeFor(hid_handle* handle, const hid_collection* collection)
{
    for (size_t index = 0; index < handle->nodes.size(); ++index) {
        if (handle->nodes[index].path == collection->path)
            return index;
    }
    hidNode node;
    node.path = collection->path;
    node.numbered = collection->numbered_reports != 0;
    // O_NONBLOCK makes a full node answer EAGAIN, which performWrite turns into a bounded wait,
    // and keeps a read after a false wake-up from blocking the thread.
    node.fd = hidraw_current_ops()->open(collection->path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (node.fd < 0)
        hid_log_open_failure(collection->path, errno);
    handle->nodes.push_back(std::move(node));
    return handle->nodes.size() - 1;
}

// One node that cannot be opened fails the whole open. On success collectionNodes has one entry
// per collection, so deliver and write_device can look nodes up by list position.
bool openNodes(hid_handle* handle)
{
    for (const hid_collection* collection = handle->collections; collection; collection = collection->next) {
        const size_t index = nodeFor(handle, collection);
        hidNode& node = handle->nodes[index];
        if (node.fd < 0)
            return false;
        // The buffer grows to the longest input report among the node's collections: lengths 20
        // and then 80 give 64 and then 80 bytes.
        node.input.resize(std::max({node.input.size(), size_t(collection->input_report_length), minimumInput}));
        handle->collectionNodes.push_back(index);
    }
    return true;
}

// error 0 stands for the end of input rather than an errno. ENODEV, EIO and 0 reach the host as a
// lost device, anything else, such as the EBADF of a POLLNVAL, as a failed read.
void reportException(hid_handle* handle, const hidNode& node, int error)
{
    const int32_t code = error == ENODEV || error == EIO || error == 0 ? HID_EXCEPTION_DEVICE_LOST
                                                                      : HID_EXCEPTION_READ_FAILED;
    if (error == 0)
        transport_log(OS_LOG_ERROR, "Failed to read from device, for %s -> the device went away", node.path.c_str());
    else
        hidraw_log_error(OS_LOG_ERROR, "Failed to read from device", node.path.c_str(), error);
    if (handle->open.load() && handle->exceptionCallback)
        handle->exceptionCallback(handle, code);
}

// The first collection on this node that declares the input report id takes the report; later ones
// are not tried, even if no values can be made. An id that no collection declares is dropped
// silently.
void deliver(hid_handle* handle, size_t nodeIndex, const uint8_t* report, size_t length)
{
    size_t position = 0;
    for (const hid_collection* collection = handle->collections; collection; collection = collection->next, ++position) {
        if (handle->collectionNodes[position] != nodeIndex
            || !hid_collection_report(collection, HID_REPORT_INPUT, report[0]))
            continue;
        usage_value* values = hid_report_values(collection, HID_REPORT_INPUT, report, length);
        if (values && handle->open.load())
            handle->dataCallback(handle, values);
        // The values live only as long as the callback, so a host that wants them later must copy
        // them.
        free_usage_value_list(values);
        return;
    }
}

// One input report of a node that poll() marked; false when reading has
// ended (reported).
bool readNode(hid_handle* handle, size_t nodeIndex, short events)
{
    hidNode& node = handle->nodes[nodeIndex];
    if (events & POLLNVAL) {
        reportException(handle, node, EBADF);
        return false;
    }
    // Unnumbered reports arrive without an id byte; they are kept with id 0 first.
    const size_t skip = node.numbered ? 0 : 1;
    // For an unnumbered node, an 8-byte report lands in input[1] to input[8], and deliver gets 9
    // bytes starting with id 0. A numbered node overwrites this zero with its own id.
    node.input[0] = 0;
    const ssize_t got = hidraw_current_ops()->read(node.fd, node.input.data() + skip, node.input.size() - skip);
    const int error = got < 0 ? errno : 0;
    // With nothing left to read, a hung-up node is gone.
    if (got < 0 && (error == EINTR || (error == EAGAIN && !(events & (POLLHUP | POLLERR)))))
        return true;
    // EAGAIN gets here only with POLLHUP or POLLERR, and is passed on as 0 so that it counts as a
    // lost device.
    if (got <= 0) {
        reportException(handle, node, error == EAGAIN ? 0 : error);
        return false;
    }
    deliver(handle, nodeIndex, node.input.data(), size_t(got) + skip);
    return true;
}

// Waits for the node to take more; false when the time is up or the
// handle is closing.
bool awaitWritable(hid_handle* handle, int fd, int64_t deadline)
{
    const int64_t left = deadline - nowMs();
    if (left <= 0)
        return false;
    // The stop event is polled beside the node so that close_device need not sit out the rest of
    // the deadline.
    pollfd fds[2] = {{fd, POLLOUT, 0}, {os_platform_event_fd(handle->stop), POLLIN, 0}};
    const int ready = hidraw_current_ops()->poll(fds, 2, int(left));
    if (ready < 0)
        return errno == EINTR;
    return ready > 0 && !(fds[1].revents & POLLIN);
}

void performWrite(hid_handle* handle, const writeRequest& request)
{
    const hidNode& node = handle->nodes[request.node];
    const int64_t deadline = nowMs() + writeTimeoutMs;
    for (;;) {
        const ssize_t written = hidraw_current_ops()->write(node.fd, request.bytes.data(), request.bytes.size());
        if (written == ssize_t(request.bytes.size()))
            return;
        // A short write becomes EIO instead of sending the rest, since each write to a hidraw node
        // is a report of its own.
        const int error = written < 0 ? errno : EIO;
        if (error == EINTR || (error == EAGAIN && awaitWritable(handle, node.fd, deadline)))
            continue;
        // On a closing handle the failure is expected and not logged. close_device clears open
        // before it sets stop, so a wait ended by stop finds it cleared here.
        if (!handle->open.load())
            return;
        // The read of this node is not touched: a headset that is slow to
        // take one report is not lost for it.
        if (error == EAGAIN || error == ETIMEDOUT)
            transport_log(OS_LOG_ERROR, "Write operation timed out, for %s", node.path.c_str());
        else
            hidraw_log_error(OS_LOG_ERROR, "Failed to write to device!", node.path.c_str(), error);
        return;
    }
}

void performWrites(hid_handle* handle)
{
    // Reset before draining: a request queued after the empty check sets the event again and wakes
    // the next poll. Resetting after the drain could erase that signal and strand the request.
    os_platform_reset_event(handle->writePending);
    for (;;) {
        writeRequest request;
        {
            std::lock_guard<std::mutex> locker(handle->writeLock);
            if (handle->writes.empty())
                return;
            request = std::move(handle->writes.front());
            handle->writes.pop_front();
        }
        performWrite(handle, request);
    }
}

void receive(hid_handle* handle)
{
    transport_log(OS_LOG_DEBUG, "RX Thread starting work");
    // The order is fixed: stop, then writePending, then the nodes, so node i is at fds[i + 2].
    std::vector<pollfd> fds{{os_platform_event_fd(handle->stop), POLLIN, 0},
                            {os_platform_event_fd(handle->writePending), POLLIN, 0}};
    for (const hidNode& node : handle->nodes)
        fds.push_back({node.fd, POLLIN, 0});
    for (;;) {
        if (hidraw_current_ops()->poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            hidraw_log_error(OS_LOG_ERROR, "Failed to wait for the device", handle->nodes.empty() ? "" : handle->nodes[0].path.c_str(), errno);
            break;
        }
        if ((fds[0].revents & POLLIN) || !handle->open.load()) {
            transport_log(OS_LOG_DEBUG, "RX thread quit");
            break;
        }
        if (fds[1].revents & POLLIN)
            performWrites(handle);
        bool reading = true;
        for (size_t index = 0; reading && index < handle->nodes.size(); ++index) {
            if (fds[index + 2].revents)
                reading = readNode(handle, index, fds[index + 2].revents);
        }
        if (!reading)
            break;
    }
    // True only when a callback on this thread closed the handle; otherwise close_device joins the
    // thread and frees it. Nothing here may touch the handle after the free.
    if (handle->freeOnExit.load())
        freeHandle(handle);
}

bool queueWrite(hid_handle* handle, size_t node, const uint8_t* bytes, size_t length)
{
    {
        std::lock_guard<std::mutex> locker(handle->writeLock);
        // Tested under the same lock that close_device holds while clearing open and the queue, so
        // no request can slip in after the clearing.
        if (!handle->open.load())
            return false;
        handle->writes.push_back(writeRequest{node, std::vector<uint8_t>(bytes, bytes + length)});
    }
    os_platform_set_event(handle->writePending);
    return true;
}

// Compares pointers, so a copy of a collection does not match. A collection that is not in the
// list gives the list's length, which hid_handle_node_fd turns into -1.
size_t collectionIndex(hid_handle* handle, const hid_collection* wanted)
{
    size_t index = 0;
    for (const hid_collection* collection = handle->collections; collection && collection != wanted;
         collection = collection->next)
        ++index;
    return index;
}

// The bytes of the pending output report: its id byte and its fields.
size_t pendingLength(const hid_collection* collection)
{
    // Field bits round up to whole bytes: 10 bits give 2, and the id makes 3. An id without a
    // description falls back to the full output_report_length.
    const report_description* report = hid_collection_report(collection, HID_REPORT_OUTPUT, collection->output_report[0]);
    return report ? 1 + (report->size + 7) / 8 : collection->output_report_length;
}

hid_handle* startHandle(hid_device* device, hid_data_callback dataCallback, hid_exception_callback exceptionCallback)
{
    auto* handle = new (std::nothrow) hid_handle;
    if (!handle) {
        transport_log(OS_LOG_ERROR, "Failed memory allocation!");
        return nullptr;
    }
    handle->dataCallback = dataCallback;
    handle->exceptionCallback = exceptionCallback;
    handle->vendorId = device->vendor_id;
    handle->productId = device->product_id;
    handle->serial = device->serial;
    handle->collections = hid_collections_copy(device->collections, 1);
    if (device->collections && !handle->collections) {
        transport_log(OS_LOG_ERROR, "Failed to create collection!");
        freeHandle(handle);
        return nullptr;
    }
    handle->stop = os_platform_create_event();
    handle->writePending = os_platform_create_event();
    if (!handle->stop || !handle->writePending) {
        transport_log(OS_LOG_ERROR, "Failed to create thread ready event!");
        freeHandle(handle);
        return nullptr;
    }
    if (!openNodes(handle)) {
        freeHandle(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

hid_handle* open_device(hid_device* device, hid_data_callback data_callback, hid_exception_callback exception_callback)
{
    if (!device || !data_callback || !exception_callback)
        return nullptr;
    hid_handle* handle = startHandle(device, data_callback, exception_callback);
    if (!handle)
        return nullptr;
    try {
        handle->receiver = std::thread(receive, handle);
    } catch (const std::system_error& error) {
        transport_log(OS_LOG_ERROR, "Failed to create read thread, for %s -> %s", device->path ? device->path : "(null)",
                      error.what());
        freeHandle(handle);
        return nullptr;
    }
    transport_log(OS_LOG_DEBUG, "Thread created successfully");
    return handle;
}

// The handle is gone when this returns or, if called from a callback, when the receive thread
// ends; it must not be used again either way. Called from another thread, it blocks until a
// running callback returns.
void close_device(hid_handle* handle)
{
    if (!handle)
        return;
    {
        std::lock_guard<std::mutex> locker(handle->writeLock);
        handle->open.store(false);
        handle->writes.clear();
    }
    os_platform_set_event(handle->stop);
    if (handle->receiver.get_id() == std::this_thread::get_id()) {
        // Closed from a callback: the thread ends once the callback returns.
        handle->receiver.detach();
        handle->freeOnExit.store(true);
        return;
    }
    if (handle->receiver.joinable())
        handle->receiver.join();
    freeHandle(handle);
}

report_description* examine_device_description(hid_handle* handle)
{
    return handle && handle->collections ? handle->collections->report_descriptions : nullptr;
}

// A result of 1 means that at least one report was queued, not that it was written: a write that
// fails later is only logged.
uint8_t write_device(hid_handle* handle, uint32_t* bytes_queued)
{
    uint32_t total = 0;
    size_t index = 0;
    for (hid_collection* collection = handle ? handle->collections : nullptr; collection;
         collection = collection->next, ++index) {
        if (!collection->output_pending || !collection->output_report)
            continue;
        const size_t length = pendingLength(collection);
        if (queueWrite(handle, handle->collectionNodes[index], collection->output_report, length)) {
            // queueWrite has copied the bytes, so the report can be cleared for the next round;
            // when it refuses, the report and its pending mark stay.
            memset(collection->output_report, 0, collection->output_report_length);
            collection->output_pending = 0;
            total += uint32_t(length);
        }
    }
    if (bytes_queued)
        *bytes_queued = total;
    return total > 0 ? 1 : 0;
}

uint8_t write_device_raw(hid_handle* handle, const uint8_t* report, int32_t length, uint32_t* bytes_queued)
{
    if (!handle || !report || length <= 0)
        return 0;
    hid_collection* collection = hid_collection_for_report(handle->collections, HID_REPORT_OUTPUT, report[0]);
    if (!collection) {
        transport_log(OS_LOG_ERROR, "Failed to get HID collection for output report ID %u", report[0]);
        return 0;
    }
    if (uint32_t(length) > collection->output_report_length) {
        transport_log(OS_LOG_ERROR, "Buffer size exceeds the maximum report length");
        return 0;
    }
    if (!queueWrite(handle, handle->collectionNodes[collectionIndex(handle, collection)], report, size_t(length)))
        return 0;
    if (bytes_queued)
        *bytes_queued = uint32_t(length);
    return 1;
}

hid_collection* hid_handle_collections(hid_handle* handle)
{
    return handle ? handle->collections : nullptr;
}

// The descriptor stays the handle's: freeHandle closes it, so the caller must not.
int hid_handle_node_fd(hid_handle* handle, const hid_collection* collection)
{
    if (!handle || !collection)
        return -1;
    const size_t index = collectionIndex(handle, collection);
    return index < handle->collectionNodes.size() ? handle->nodes[handle->collectionNodes[index]].fd : -1;
}
