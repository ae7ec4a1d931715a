// The whole library on the hidraw transport, against a simulated headset
// over a socket pair: connecting through the exports, outputs written to
// the headset, a storm of buttons from the receive thread, disconnecting
// and unplugging while events fire, and a headset unplugged during a call
// and plugged in again.
#include "callcontrolharness.h"
#include "fakeheadset.h"
#include "hidlink/platform.h"
#include "logcapture.h"

#include <QTest>

#include <atomic>
#include <thread>

namespace {

fakeHeadset::identity telephonyHeadset(const char* serial)
{
    fakeHeadset::identity who;
    who.serial = QString::fromLatin1(serial);
    who.descriptor = telephonyCollection();
    return who;
}

// Report 1 of the telephony collection: hook switch in bit 0.
QByteArray hookReport(bool offHook)
{
    return bytesOf({0x01, offHook ? 0x01 : 0x00});
}

// The next output report as hex, or an empty text.
QByteArray nextOutput(fakeHeadset& headset)
{
    return headset.takeOutput(longWaitMs).toHex(' ');
}

} // namespace

class tst_hidheadset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        os_platform_init();
        os_platform_logging_handler(logCapture::sink);
        QVERIFY(register_event_handler(eventRecorder::handler));
    }

    void cleanup()
    {
        disconnect_headset();
        eventRecorder::taken();
    }

    void connectAndDrive()
    {
        fakeHeadset headset(telephonyHeadset("SN-DRIVE"));
        QVERIFY(connect_headset("SN-DRIVE"));
        QCOMPARE(eventRecorder::taken(), std::vector<int>{EVENT_CONNECT_SUCCESS});
        // Off-hook, mute, ring, hold in report 2.
        QVERIFY(set_call_state(STATE_INCOMING));
        QCOMPARE(nextOutput(headset), QByteArray("02 04"));
        QVERIFY(headset.sendInput(hookReport(true)));
        QTRY_VERIFY_WITH_TIMEOUT(eventRecorder::events() == std::vector<int>{EVENT_ANSWER}, longWaitMs);
        QVERIFY(set_call_state(STATE_ACTIVE));
        QCOMPARE(nextOutput(headset), QByteArray("02 00"));
        QCOMPARE(nextOutput(headset), QByteArray("02 01"));
        QVERIFY(disconnect_headset());
        QTRY_COMPARE_WITH_TIMEOUT(headset.openFiles(), 0, longWaitMs);
    }

    // Every change the receive thread reads becomes one event.
    void buttonStorm()
    {
        fakeHeadset headset(telephonyHeadset("SN-STORM"));
        QVERIFY(connect_headset("SN-STORM"));
        QVERIFY(set_call_state(STATE_ACTIVE));
        eventRecorder::taken();
        constexpr int presses = 500;
        for (int i = 0; i < presses; ++i) {
            QVERIFY(headset.sendInput(hookReport(true)));
            QVERIFY(headset.sendInput(hookReport(false)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(eventRecorder::count(EVENT_TERMINATE), presses, longWaitMs);
        QVERIFY(disconnect_headset());
        QTRY_COMPARE_WITH_TIMEOUT(headset.openFiles(), 0, longWaitMs);
    }

    // Disconnecting, connecting again and unplugging while buttons arrive:
    // the receive thread, the platform thread and the host never meet a
    // freed context (the sanitizer builds check it).
    void disconnectAndUnplugWhileEventsFire()
    {
        fakeHeadset headset(telephonyHeadset("SN-RACE"));
        for (int round = 0; round < 10; ++round) {
            headset.plug();
            QVERIFY(connect_headset("SN-RACE"));
            set_call_state(STATE_INCOMING);
            std::atomic<bool> stop{false};
            std::thread presser([&headset, &stop] {
                for (bool down = true; !stop; down = !down)
                    headset.sendInput(hookReport(down));
            });
            set_call_state(STATE_ACTIVE);
            set_mute_state(1);
            if (round % 2)
                headset.unplug();
            else
                disconnect_headset();
            stop = true;
            presser.join();
            disconnect_headset();
            QTRY_COMPARE_WITH_TIMEOUT(headset.openFiles(), 0, longWaitMs);
        }
    }

    // Unplugged during a call: the exception ends the connection with
    // DISCONNECT; plugged in again it connects (at once, while the lost one
    // may still be closing), and the call state lights the new connection.
    void unplugDuringACall()
    {
        fakeHeadset headset(telephonyHeadset("SN-UNPLUG"));
        QVERIFY(connect_headset("SN-UNPLUG"));
        QVERIFY(set_call_state(STATE_ACTIVE));
        QCOMPARE(nextOutput(headset), QByteArray("02 01"));
        eventRecorder::taken();
        headset.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(eventRecorder::events() == std::vector<int>{EVENT_DISCONNECT}, longWaitMs);
        eventRecorder::taken();
        // The transport's messages reach the library's log.
        QVERIFY(logCapture::has("3 [USB HID] Failed to read from device, for /dev/hidraw0"));
        QVERIFY(!set_call_state(STATE_ACTIVE));

        headset.plug();
        QVERIFY(connect_headset("SN-UNPLUG"));
        QCOMPARE(eventRecorder::taken(), std::vector<int>{EVENT_CONNECT_SUCCESS});
        QVERIFY(set_call_state(STATE_ACTIVE));
        QCOMPARE(nextOutput(headset), QByteArray("02 01"));
        QVERIFY(disconnect_headset());
        QTRY_COMPARE_WITH_TIMEOUT(headset.openFiles(), 0, longWaitMs);
    }
};

QTEST_GUILESS_MAIN(tst_hidheadset)
#include "tst_hidheadset.moc"
