#pragma once

// What the call-control tests share: the headsets they plug into the fake
// transport (descriptors written from the HID usage tables), a recorder of
// the events the library reports, and helpers that bring a headset to a
// connected mode.

#include "faketransport.h"
#include "headsetdescriptors.h"
#include "hidlink/hidlink.h"

#include <QTest>

#include <mutex>
#include <thread>
#include <vector>

constexpr int longWaitMs = 30000;

// Exclusive call control on 0xFFA2: input report 3 (talk, mute changed,
// flash, reject, exclusive changed: relative), output report 4 (active call
// and ring as bits; mute request, hold and routing as 2-bit values),
// feature report 5 (mute state, exclusive) a byte each.
inline QByteArray exclusiveCollection()
{
    return bytesOf({
        0x06, 0xA2, 0xFF, 0x09, 0x03, 0xA1, 0x01,
        0x85, 0x03, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
        0x09, 0xB7, 0x09, 0x9C, 0x09, 0xB3, 0x09, 0xDD, 0x09, 0x8F, 0x95, 0x05, 0x81, 0x06,
        0x95, 0x03, 0x81, 0x01,
        0x85, 0x04, 0x09, 0xDC, 0x09, 0x9E, 0x95, 0x02, 0x91, 0x22,
        0x25, 0x03, 0x75, 0x02, 0x09, 0xB5, 0x09, 0x22, 0x09, 0x54, 0x95, 0x03, 0x91, 0x02,
        0x85, 0x05, 0x75, 0x08, 0x09, 0xB5, 0x09, 0x8F, 0x95, 0x02, 0xB1, 0x02,
        0xC0,
    });
}

// Legacy vendor buttons on 0xFFA0: talk and flash, relative.
inline QByteArray legacyCollection()
{
    return bytesOf({
        0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01,
        0x85, 0x08, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
        0x09, 0xB7, 0x09, 0xB3, 0x95, 0x02, 0x81, 0x06,
        0x95, 0x06, 0x81, 0x01,
        0xC0,
    });
}

enum headsetMode { telephonyMode = 1, exclusiveMode = 2, replicantMode = 4 };

constexpr uint8_t assignedAppId = 7;

namespace usages {
constexpr uint16_t telephony = 0x0B, led = 0x08, vendor = 0xFFA2, legacy = 0xFFA0, ccData = 0xFF1B;
}

inline fakeValue button(uint16_t page, uint16_t usage, uint8_t value)
{
    return {page, usage, {value}};
}

inline fakeValue ccReport(uint8_t appId, uint8_t code, uint8_t value)
{
    return {usages::ccData, 0xC1, {appId, code, value}};
}

class eventRecorder
{
public:
    static void handler(int event)
    {
        std::lock_guard<std::mutex> lock(mutex());
        list().push_back(event);
    }

    static std::vector<int> events()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return list();
    }

    static std::vector<int> taken()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return std::exchange(list(), {});
    }

    static int count(int event)
    {
        const std::vector<int> all = events();
        return int(std::count(all.cbegin(), all.cend(), event));
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }

    static std::vector<int>& list()
    {
        static std::vector<int> events;
        return events;
    }
};

inline QByteArray descriptorFor(headsetMode mode)
{
    switch (mode) {
    case telephonyMode:
        return telephonyCollection();
    case exclusiveMode:
        return telephonyCollection() + exclusiveCollection() + appIdCollection();
    case replicantMode:
        return appIdCollection();
    }
    return {};
}

// Plugs a headset of that mode and connects it through the exports until
// the connection succeeds (the application ID 7 is assigned in REPLICANT
// mode). Leaves no events behind. Callers check QTest::currentTestFailed().
inline void connectInMode(headsetMode mode, const std::string& serial)
{
    fakeTransport& headset = fakeTransport::instance();
    // The headset of the last connection is closed on the platform thread.
    QTRY_VERIFY_WITH_TIMEOUT(!headset.isOpen(), longWaitMs);
    headset.plug(serial, descriptorFor(mode));
    if (mode == exclusiveMode)
        headset.setFeature(usages::vendor, 0x8F, 1);
    eventRecorder::taken();
    const bool opened = connect_headset(serial.c_str());
    QVERIFY(opened);
    if (mode == replicantMode) {
        QTRY_VERIFY_WITH_TIMEOUT(headset.ccData().size() == 1, longWaitMs);
        QCOMPARE(headset.ccData().front(), (std::vector<uint8_t>{0, 0, 0}));
        headset.input({ccReport(0, 0, assignedAppId)});
    }
    QTRY_VERIFY_WITH_TIMEOUT(eventRecorder::events() == std::vector<int>{EVENT_CONNECT_SUCCESS}, longWaitMs);
    eventRecorder::taken();
}
