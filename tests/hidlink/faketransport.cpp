/*
 * Implements the hid_transport table as static functions working on one process-wide instance,
 * which the test drives from the other side. Usage setters collect values in m_pending until
 * writeDevice turns them into one recorded report; input() and unplug() run the opened handle's
 * callbacks on the calling thread. m_mutex guards the data, and m_receive is held during
 * callbacks. Where both are needed m_receive is taken first, and m_mutex is released before a
 * callback so that it may call into the table.
 */
#include "faketransport.h"
#include "hidlink/descriptorparser.h"

#include <cstdlib>
#include <cstring>

// The callbacks given to openDevice. The hid_handle handed out is this record's address in
// disguise, so it must only be passed back, not dereferenced as a hid_handle.
struct fakeTransport::handleRecord {
    hid_data_callback data;
    hid_exception_callback exception;
};

// The entries are matched by position, so their order must follow the members of hid_transport.
const hid_transport fakeTransport::table = {
    "FAKE", setLogSink, getDeviceList, freeDeviceList, openDevice, closeDevice, examine, writeDevice,
    setUsage, unsetUsage, setUsageValue, setUsageValueArray, featureReport, freeValues,
};

namespace {

// The caller holds m_mutex, since plug() frees the list.
bool describes(const report_description* reports, uint32_t type, uint16_t page, uint16_t usage)
{
    for (const report_description* report = reports; report; report = report->next) {
        for (const usage_description* described = report->usage_descriptions; report->type == type && described;
             described = described->next) {
            // A maximum below the first usage counts as no range: usage 5 with maximum 0 matches 5
            // alone, while usage 1 with maximum 8 matches 1 to 8.
            const uint32_t last = std::max<uint32_t>(described->usage, described->usage_maximum);
            if (described->usage_page == page && usage >= described->usage && usage <= last)
                return true;
        }
    }
    return false;
}

} // namespace

fakeTransport& fakeTransport::instance()
{
    static fakeTransport transport;
    return transport;
}

// An open handle survives this call, although the open and close counts restart at 0. Lists
// returned earlier by examine() are freed here and must no longer be used.
void fakeTransport::plug(const std::string& serial, const QByteArray& descriptor, uint16_t vendorId)
{
    report_description* parsed = nullptr;
    parse_report_descriptor(size_t(descriptor.size()), reinterpret_cast<const uint8_t*>(descriptor.constData()),
                            &parsed);
    std::lock_guard<std::mutex> lock(m_mutex);
    free_report_descriptions(m_descriptions);
    m_descriptions = parsed;
    m_serial = serial;
    m_vendorId = vendorId;
    m_plugged = true;
    m_pending.clear();
    m_writes.clear();
    m_outputs.clear();
    m_features.clear();
    m_featureReads = 0;
    m_opens = 0;
    m_closes = 0;
}

void fakeTransport::unplug()
{
    // Held through the callback so that closeDevice on another thread waits until it returns;
    // being recursive, it still lets the callback close the handle itself.
    std::lock_guard<std::recursive_mutex> receiving(m_receive);
    hid_exception_callback exception = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plugged = false;
        // The handle stays set after the loss. Until closeDevice is called, openDevice refuses a
        // new one, even after replug().
        exception = m_handle ? m_handle->exception : nullptr;
    }
    if (exception)
        exception(reinterpret_cast<hid_handle*>(m_handle), HID_EXCEPTION_DEVICE_LOST);
}

void fakeTransport::replug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plugged = true;
}

void fakeTransport::input(const std::vector<fakeValue>& values)
{
    // Sized up front, because the elements point at each other and growth would move them. The
    // list and the bytes it borrows from values last only for this call, so the callback must copy
    // what it keeps.
    std::vector<usage_value> list(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        list[i].usage_page = values[i].page;
        list[i].usage = values[i].usage;
        list[i].data = const_cast<uint8_t*>(values[i].data.data());
        list[i].length = uint16_t(values[i].data.size());
        list[i].next = i + 1 < values.size() ? &list[i + 1] : nullptr;
    }
    std::lock_guard<std::recursive_mutex> receiving(m_receive);
    hid_data_callback data = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        data = m_handle && m_plugged ? m_handle->data : nullptr;
    }
    // An empty list has no first element to pass, so the callback is not run.
    if (data && !list.empty())
        data(reinterpret_cast<hid_handle*>(m_handle), list.data());
}

// Keyed by page and usage without a report id: the same usage in two feature reports reads the
// same value.
void fakeTransport::setFeature(uint16_t page, uint16_t usage, uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_features[{page, usage}] = value;
}

std::vector<fakeTransport::outputReport> fakeTransport::writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

std::vector<uint8_t> fakeTransport::output(uint16_t page, uint16_t usage) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_outputs.find({page, usage});
    return found == m_outputs.end() ? std::vector<uint8_t>{} : found->second;
}

// One entry for each write that held this usage; setting it twice before a write leaves only the
// later value.
std::vector<std::vector<uint8_t>> fakeTransport::ccData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::vector<uint8_t>> reports;
    for (const outputReport& written : m_writes) {
        const auto found = written.find({0xFF1B, 0xC1});
        if (found != written.end())
            reports.push_back(found->second);
    }
    return reports;
}

int fakeTransport::featureReads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_featureReads;
}

int fakeTransport::opens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

int fakeTransport::closes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closes;
}

bool fakeTransport::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handle != nullptr;
}

// Only the serial selects; the id and usage filters are ignored. The stored serial is widened
// character by character, which suits plain ASCII.
hid_device* fakeTransport::getDeviceList(uint16_t, uint16_t, const wchar_t* serial, const uint16_t*, uint8_t,
                                         const uint16_t*, uint8_t)
{
    fakeTransport& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    const std::wstring wanted = serial ? serial : L"";
    if (!self.m_plugged || wanted != std::wstring(self.m_serial.begin(), self.m_serial.end()))
        return nullptr;
    // Zeroed memory ends the list after this device and, with the copy limited to one character
    // less than the field, terminates the serial.
    auto* device = static_cast<hid_device*>(calloc(1, sizeof(hid_device)));
    device->vendor_id = self.m_vendorId;
    wcsncpy(device->serial, wanted.c_str(), HID_DEVICE_TEXT_LENGTH - 1);
    return device;
}

void fakeTransport::freeDeviceList(hid_device* list)
{
    while (list) {
        hid_device* next = list->next;
        free(list);
        list = next;
    }
}

// One handle at a time: a second open is refused until the first is closed, and refused opens are
// not counted.
hid_handle* fakeTransport::openDevice(hid_device* device, hid_data_callback data, hid_exception_callback exception)
{
    fakeTransport& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    if (!device || !data || !exception || !self.m_plugged || self.m_handle)
        return nullptr;
    self.m_handle = new handleRecord{data, exception};
    ++self.m_opens;
    return reinterpret_cast<hid_handle*>(self.m_handle);
}

void fakeTransport::closeDevice(hid_handle* handle)
{
    fakeTransport& self = instance();
    // Waits for a callback running on another thread, so once this returns no callback is using
    // the handle.
    std::lock_guard<std::recursive_mutex> receiving(self.m_receive);
    std::lock_guard<std::mutex> lock(self.m_mutex);
    // The pointer is only compared, so closing a handle twice does nothing and is not counted.
    if (!handle || reinterpret_cast<handleRecord*>(handle) != self.m_handle)
        return;
    delete self.m_handle;
    self.m_handle = nullptr;
    ++self.m_closes;
}

// The list stays the transport's own: the caller must not free it, and it lasts until the next
// plug().
report_description* fakeTransport::examine(hid_handle* handle)
{
    fakeTransport& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    return handle ? self.m_descriptions : nullptr;
}

// Common to the four setters. A usage no output report declares gives 0 and leaves the pending
// report as it was; one set again before the write replaces its earlier value.
uint8_t fakeTransport::pend(uint16_t page, uint16_t usage, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!describes(m_descriptions, HID_REPORT_OUTPUT, page, usage))
        return 0;
    m_pending[{page, usage}] = std::move(bytes);
    return 1;
}

uint8_t fakeTransport::writeDevice(hid_handle*, uint32_t* queued)
{
    fakeTransport& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    if (queued)
        *queued = 0;
    if (self.m_pending.empty())
        return 0;
    // Copied before m_pending is emptied below. Usages absent from this report keep their last
    // value: writing A=1 and then B=1 leaves both readable through output().
    for (const auto& [key, bytes] : self.m_pending)
        self.m_outputs[key] = bytes;
    self.m_writes.push_back(std::exchange(self.m_pending, {}));
    return 1;
}

uint8_t fakeTransport::setUsage(hid_handle*, uint16_t page, uint16_t usage)
{
    return instance().pend(page, usage, {1});
}

uint8_t fakeTransport::unsetUsage(hid_handle*, uint16_t page, uint16_t usage)
{
    return instance().pend(page, usage, {0});
}

uint8_t fakeTransport::setUsageValue(hid_handle*, uint16_t page, uint16_t usage, uint32_t value)
{
    // Only the low byte is recorded: 0x0102 becomes 2.
    return instance().pend(page, usage, {uint8_t(value)});
}

uint8_t fakeTransport::setUsageValueArray(hid_handle*, uint16_t page, uint16_t usage, const uint8_t* data,
                                          uint16_t length)
{
    return instance().pend(page, usage, std::vector<uint8_t>(data, data + length));
}

// Every call is counted, even when no report has the id and the result is null. The caller owns
// the list and returns it through freeValues.
usage_value* fakeTransport::featureReport(hid_handle*, uint8_t reportId)
{
    fakeTransport& self = instance();
    std::lock_guard<std::mutex> lock(self.m_mutex);
    ++self.m_featureReads;
    usage_value* list = nullptr;
    // Points at the link to fill next, so values are appended in descriptor order and the first
    // needs no special case.
    usage_value** tail = &list;
    for (const report_description* report = self.m_descriptions; report; report = report->next) {
        if (report->type != HID_REPORT_FEATURE || report->report_id != reportId)
            continue;
        for (const usage_description* described = report->usage_descriptions; described; described = described->next) {
            if (described->flags & HID_FLAG_CONSTANT)
                continue;
            auto* value = static_cast<usage_value*>(calloc(1, sizeof(usage_value)));
            value->usage_page = described->usage_page;
            value->usage = described->usage;
            value->length = 1;
            value->data = static_cast<uint8_t*>(calloc(1, 1));
            // The lookup adds a zero for a usage the test has not set, so such fields read as 0.
            value->data[0] = self.m_features[{described->usage_page, described->usage}];
            *tail = value;
            tail = &value->next;
        }
    }
    return list;
}

// Node and data are separate allocations; the next pointer is read before its node is freed.
void fakeTransport::freeValues(usage_value* list)
{
    while (list) {
        usage_value* next = list->next;
        free(list->data);
        free(list);
        list = next;
    }
}

// The sink is dropped: this transport logs nothing.
void fakeTransport::setLogSink(os_platform_log_sink) {}
