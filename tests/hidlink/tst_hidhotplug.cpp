// The hot-plug monitor: which udev events it passes on, and that it starts
// and stops cleanly (no device is plugged here, so nothing arrives).
#include "hidlink/transportlog.h"
#include "hidlink/udevmonitor.h"
#include "logcapture.h"

#include <QTest>

namespace {

// A do-nothing callback for startsAndStops(): hid_hotplug_start needs one, and an event that
// happens to arrive during the test leaves no trace in its result.
void ignore(int, const char*, void*) {}

} // namespace

class tst_hidhotplug : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { set_logging_handler(logCapture::sink); }

    // One row per reason to pass on or ignore an event. The rows "changed" and "bound" differ from
    // "added" in the action alone, so a filter that looked only at the subsystem and node would
    // fail there.
    void filter_data()
    {
        QTest::addColumn<QByteArray>("subsystem");
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<int>("expected");
        QTest::newRow("added") << QByteArray("hidraw") << QByteArray("add") << QByteArray("/dev/hidraw3")
                               << int(HID_HOTPLUG_ADDED);
        QTest::newRow("removed") << QByteArray("hidraw") << QByteArray("remove") << QByteArray("/dev/hidraw3")
                                 << int(HID_HOTPLUG_REMOVED);
        QTest::newRow("changed") << QByteArray("hidraw") << QByteArray("change") << QByteArray("/dev/hidraw3")
                                 << int(HID_HOTPLUG_IGNORED);
        QTest::newRow("bound") << QByteArray("hidraw") << QByteArray("bind") << QByteArray("/dev/hidraw3")
                               << int(HID_HOTPLUG_IGNORED);
        QTest::newRow("another subsystem") << QByteArray("input") << QByteArray("add") << QByteArray("/dev/input/event3")
                                           << int(HID_HOTPLUG_IGNORED);
        // A default-constructed QByteArray is null, not merely empty, and filter() relies on that
        // to pass a null pointer as the node.
        QTest::newRow("no node") << QByteArray("hidraw") << QByteArray("add") << QByteArray() << int(HID_HOTPLUG_IGNORED);
    }

    void filter()
    {
        QFETCH(QByteArray, subsystem);
        QFETCH(QByteArray, action);
        QFETCH(QByteArray, node);
        QFETCH(int, expected);
        // constData() of a null QByteArray still points to an empty string, so the missing node
        // has to be turned into a null pointer by hand.
        QCOMPARE(hid_hotplug_action_of(subsystem.constData(), action.constData(), node.isNull() ? nullptr : node.constData()),
                 expected);
    }

    void startsAndStops()
    {
        // Without a callback no monitor is made; the result has to be null.
        QCOMPARE(hid_hotplug_start(nullptr, nullptr), nullptr);
        for (int round = 0; round < 5; ++round) {
            hid_hotplug_monitor* monitor = hid_hotplug_start(ignore, nullptr);
            // Null with a valid callback means that udev is not reachable on this machine, so the
            // test is skipped with the logged reason instead of failing.
            if (!monitor)
                QSKIP(qPrintable("udev cannot be listened to here: " + logCapture::taken().join(" | ")));
            hid_hotplug_stop(monitor);
        }
        // Stopping null has to be harmless, so a caller may hand on the result of a failed start.
        hid_hotplug_stop(nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_hidhotplug)
#include "tst_hidhotplug.moc"
