#pragma once

// A test-only hid_transport table with one simulated headset behind it:
// the report descriptions come from a real descriptor through the library's
// parser; the usage setters and writes are recorded as output reports;
// feature reads answer from values the test sets; the test feeds input
// reports and unplugs the headset as its receive thread would.

#include "hidlink/hidtransport.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct fakeValue {
    uint16_t page;
    uint16_t usage;
    std::vector<uint8_t> data;
};

class fakeTransport
{
public:
    using usageKey = std::pair<uint16_t, uint16_t>;
    // One written output report: the usages set since the last write.
    using outputReport = std::map<usageKey, std::vector<uint8_t>>;

    static fakeTransport& instance();
    static const hid_transport table;

    // A headset with that serial appears (replacing whatever was there);
    // what it reported and received so far is forgotten.
    void plug(const std::string& serial, const QByteArray& descriptor, uint16_t vendorId = 0x047F);
    // It is gone: reading ends with the device-lost code, as from its
    // receive thread; the next list does not show it.
    void unplug();
    // Shows the headset again, with what it had before.
    void replug();
    // One input report, delivered on the calling thread.
    void input(const std::vector<fakeValue>& values);
    void setFeature(uint16_t page, uint16_t usage, uint8_t value);

    std::vector<outputReport> writes() const;
    // The last value written for a usage, empty when never written.
    std::vector<uint8_t> output(uint16_t page, uint16_t usage) const;
    // The call-control data reports written, in order.
    std::vector<std::vector<uint8_t>> ccData() const;
    int featureReads() const;
    int opens() const;
    int closes() const;
    bool isOpen() const;

private:
    struct handleRecord;

    static hid_device* getDeviceList(uint16_t, uint16_t, const wchar_t* serial, const uint16_t*, uint8_t,
                                     const uint16_t*, uint8_t);
    static void freeDeviceList(hid_device* list);
    static hid_handle* openDevice(hid_device* device, hid_data_callback data, hid_exception_callback exception);
    static void closeDevice(hid_handle* handle);
    static report_description* examine(hid_handle* handle);
    static uint8_t writeDevice(hid_handle* handle, uint32_t* queued);
    static uint8_t setUsage(hid_handle* handle, uint16_t page, uint16_t usage);
    static uint8_t unsetUsage(hid_handle* handle, uint16_t page, uint16_t usage);
    static uint8_t setUsageValue(hid_handle* handle, uint16_t page, uint16_t usage, uint32_t value);
    static uint8_t setUsageValueArray(hid_handle* handle, uint16_t page, uint16_t usage, const uint8_t* data,
                                      uint16_t length);
    static usage_value* featureReport(hid_handle* handle, uint8_t reportId);
    static void freeValues(usage_value* list);
    static void setLogSink(os_platform_log_sink sink);

    uint8_t pend(uint16_t page, uint16_t usage, std::vector<uint8_t> bytes);

    mutable std::mutex m_mutex;
    // Held while the "receive thread" calls back, and by close, which
    // waits for it as a real close joins that thread.
    std::recursive_mutex m_receive;
    std::string m_serial;
    uint16_t m_vendorId = 0;
    bool m_plugged = false;
    report_description* m_descriptions = nullptr;
    handleRecord* m_handle = nullptr;
    outputReport m_pending;
    std::vector<outputReport> m_writes;
    std::map<usageKey, std::vector<uint8_t>> m_outputs;
    std::map<usageKey, uint8_t> m_features;
    int m_featureReads = 0;
    int m_opens = 0;
    int m_closes = 0;
};
