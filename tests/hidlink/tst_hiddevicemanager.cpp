// The device manager: the usage tables, report maps built from real
// descriptors and replaced when a headset comes back, output reports
// rebuilt from every usage they carry, the task queue under a storm of
// tasks and its teardown, and a platform that sleeps while nothing happens.
#include "callcontrolharness.h"
#include "hidlink/bletransport.h"
#include "hidlink/descriptorparser.h"
#include "hidlink/devicemanager.h"
#include "hidlink/platform.h"
#include "hidlink/reportmap.h"
#include "hidlink/taskqueue.h"
#include "hidlink/usagetables.h"
#include "logcapture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using bytes = std::vector<uint8_t>;

std::atomic<int> tasksRun{0};
os_platform_semaphore* runnerGate = nullptr;

void countTask(const device_task* task)
{
    ++tasksRun;
    if (task->kind == TASK_RECONNECT && runnerGate)
        os_platform_take_semaphore(runnerGate, OS_PLATFORM_WAIT_FOREVER);
    if (task->kind == TASK_REMOVE)
        task_queue_stop();
}

void pushTasks(uint32_t kind, int count, uint32_t delayMs = 0)
{
    for (int i = 0; i < count; ++i) {
        device_task* task = task_create(kind, 1, nullptr, 0);
        task->delay_ms = delayMs;
        task_queue_push(task);
    }
}

// Sends by usage and first byte, in the order the queue ran them.
std::mutex sendsLock;
std::vector<std::pair<uint32_t, uint8_t>> sends;
constexpr uint32_t sendDelayMs = 50;

std::vector<std::pair<uint32_t, uint8_t>> sendsSoFar()
{
    std::lock_guard<std::mutex> lock(sendsLock);
    return sends;
}

void pushSend(uint32_t usage, uint8_t value, uint32_t delayMs = 0)
{
    device_task* task = task_create(TASK_SEND, 1, &value, 1);
    task->usage_id = usage;
    task->delay_ms = delayMs;
    task_queue_push(task);
}

// A reconnect task stands for a busy platform thread: it queues two sends
// to usage 1, the first delayed, and stays busy until a delayed send queued
// before it is due (timers fire in the order they are due, on one thread),
// so that the due send queues again behind the new ones.
void recordSend(const device_task* task)
{
    if (task->kind == TASK_RECONNECT) {
        pushSend(1, 2, sendDelayMs);
        pushSend(1, 3);
        const os_platform_timer opener = os_platform_create_timer(
            2 * sendDelayMs, 0, [](void*) { os_platform_give_semaphore(runnerGate); }, nullptr);
        os_platform_take_semaphore(runnerGate, OS_PLATFORM_WAIT_FOREVER);
        os_platform_delete_timer(opener);
        return;
    }
    std::lock_guard<std::mutex> lock(sendsLock);
    sends.emplace_back(task->usage_id, task->data ? task->data[0] : 0);
}

report_map_node* mapOf(const QByteArray& descriptor, uint32_t* flags)
{
    report_description* descriptions = nullptr;
    parse_report_descriptor(size_t(descriptor.size()), reinterpret_cast<const uint8_t*>(descriptor.constData()),
                            &descriptions);
    report_map_node* map = nullptr;
    report_map_build(descriptions, &map, flags);
    free_report_descriptions(descriptions);
    return map;
}

std::atomic<uint32_t> lastFlags{0};

void recordConnection(uint32_t, uint32_t flags)
{
    lastFlags = flags + 1;
}

void ignoreInput(uint32_t, uint32_t, const uint8_t*, uint16_t, uint8_t) {}

// Context switches of each of these threads so far.
std::map<QString, qint64> switchesOf(const std::set<QString>& threads)
{
    std::map<QString, qint64> counts;
    for (const QString& thread : threads) {
        QFile status("/proc/self/task/" + thread + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue;
        qint64 switches = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.contains("ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        counts[thread] = switches;
    }
    return counts;
}

std::set<QString> threadsNow()
{
    const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {tasks.cbegin(), tasks.cend()};
}

// The threads there were before the library started any.
std::set<QString> threadsBefore;

} // namespace

class tst_hiddevicemanager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        threadsBefore = threadsNow();
        platform_use_transport(&fakeTransport::table);
        os_platform_init();
        os_platform_logging_handler(logCapture::sink);
        QVERIFY(register_event_handler(eventRecorder::handler));
        runnerGate = os_platform_create_semaphore(0, 0);
    }

    void cleanupTestCase()
    {
        os_platform_destroy_semaphore(runnerGate);
    }

    void usageTables()
    {
        QCOMPARE(usage_lookup_id(0x0B, 0x20, USAGE_REPORT_INPUT), uint32_t(USAGE_TEL_HOOK));
        QCOMPARE(usage_lookup_id(0x09, 0x07, USAGE_REPORT_INPUT), uint32_t(USAGE_REJECT));
        QCOMPARE(usage_lookup_id(0xFFA2, 0x61, USAGE_REPORT_INPUT), uint32_t(USAGE_HID2_TALK_BTN));
        QCOMPARE(usage_lookup_id(0xFFA2, 0xB5, USAGE_REPORT_OUTPUT), uint32_t(USAGE_HID2_MUTE_REQ));
        QCOMPARE(usage_lookup_id(0xFFA2, 0xB5, USAGE_REPORT_FEATURE), uint32_t(USAGE_HID2_MUTE_FEATURE_REPORT));
        QCOMPARE(usage_lookup_id(0x0B, 0x00, USAGE_REPORT_INPUT), uint32_t(USAGE_INVALID));
        QCOMPARE(usage_lookup_id(0x0B, 0x20, USAGE_REPORT_OUTPUT), uint32_t(USAGE_INVALID));
        QCOMPARE(usage_lookup_entry(USAGE_TEL_RING, USAGE_REPORT_OUTPUT)->usage, uint16_t(0x18));
        QVERIFY(!usage_lookup_entry(USAGE_TEL_RING, USAGE_REPORT_INPUT));
        QCOMPARE(QByteArray(usage_name(USAGE_HID2_EXCLUSIVE_FEATURE_REPORT)), "USAGE_HID2_EXCLUSIVE_FEATURE_REPORT");
        QCOMPARE(QByteArray(usage_name(255)), "USAGE_INVALID");
        QCOMPARE(QByteArray(usage_name(22)), "USAGE_UNRECOGNIZED");
        QCOMPARE(usage_report_type_of(USAGE_HID2_EXCLUSIVE_FEATURE_REPORT), uint32_t(USAGE_REPORT_FEATURE));
        QCOMPARE(usage_report_type_of(USAGE_HID2_EXCLUSIVE), uint32_t(USAGE_REPORT_OUTPUT));
    }

    void reportMaps()
    {
        uint32_t flags = 0;
        report_map_node* map = mapOf(telephonyCollection() + exclusiveCollection() + legacyCollection()
                                         + appIdCollection(),
                                     &flags);
        // The exclusive page takes the legacy buttons over.
        QCOMPARE(flags, uint32_t(CONNECTION_TELEPHONY | CONNECTION_EXCLUSIVE | CONNECTION_CC_DATA));
        const report_map_node* hook = report_map_find(map, USAGE_TEL_HOOK, USAGE_REPORT_INPUT);
        QVERIFY(hook && hook->button && hook->absolute && hook->report_id == 1 && hook->size == 1);
        const report_map_node* mute = report_map_find(map, USAGE_TEL_MUTE, USAGE_REPORT_INPUT);
        QVERIFY(mute && !mute->absolute);
        const report_map_node* hold = report_map_find(map, USAGE_HID2_HOLD, USAGE_REPORT_OUTPUT);
        QVERIFY(hold && !hold->button && hold->report_id == 4);
        const report_map_node* data = report_map_find(map, USAGE_CC_DATA, USAGE_REPORT_OUTPUT);
        QVERIFY(data && data->size == 3 && !data->button);
        QVERIFY(report_map_find(map, USAGE_HID2_EXCLUSIVE_FEATURE_REPORT, USAGE_REPORT_FEATURE));
        QVERIFY(report_map_find(map, USAGE_HID_LEGACY_TALK_BTN, USAGE_REPORT_INPUT));
        report_map_free(map);

        map = mapOf(legacyCollection(), &flags);
        QCOMPARE(flags, uint32_t(CONNECTION_LEGACY));
        report_map_free(map);
    }

    // The Bluetooth table opens an address once, describes the call-control
    // data report alone, and reports a send of it as a lost headset.
    void bluetoothTable()
    {
        static std::atomic<int> lost{0};
        const hid_transport& ble = ble_hid_transport;
        ble.set_logging_handler(logCapture::sink);
        hid_device* device = ble.get_device_list(0, 0, L"00:11:22:33:44:55:66", nullptr, 0, nullptr, 0);
        QVERIFY(device);
        QCOMPARE(device->vendor_id, uint16_t(0x03F0));
        QCOMPARE(QString::fromWCharArray(device->serial), QStringLiteral("00:11:22:33:44:55"));
        QVERIFY(logCapture::has("3 String length exceeds maximum BLE address length of 17"));
        auto onLost = [](hid_handle*, int32_t code) { lost = code; };
        auto onData = [](hid_handle*, usage_value*) {};
        hid_handle* first = ble.open_device(device, onData, onLost);
        hid_handle* second = ble.open_device(device, onData, onLost);
        ble.free_hid_device_list(device);
        QVERIFY(first && first == second);
        const QByteArrayList records = logCapture::taken();
        QCOMPARE(std::count(records.cbegin(), records.cend(), QByteArray("2 device already open: 00:11:22:33:44:55")), 1);
        const report_description* reports = ble.examine_device_description(first);
        QVERIFY(reports && reports->next && !reports->next->next);
        QCOMPARE(reports->type, uint32_t(HID_REPORT_INPUT));
        QCOMPARE(reports->next->type, uint32_t(HID_REPORT_OUTPUT));
        QCOMPARE(reports->usage_descriptions->byte_size, uint16_t(3));
        QVERIFY(!ble.set_usage(first, 0x08, 0x18));
        const uint8_t data[3] = {0, 0, 0};
        QVERIFY(!ble.set_usage_value_array(first, 0xFF1B, 0xC1, data, 3));
        QCOMPARE(lost.load(), HID_EXCEPTION_DEVICE_LOST);
        ble.close_device(first);
        ble.close_device(first);
        QVERIFY(logCapture::has("2 close_device called with unknown handle"));
    }

    // Thousands of tasks from several threads at once: every one runs.
    void taskStorm()
    {
        tasksRun = 0;
        QVERIFY(task_queue_start(countTask));
        constexpr int producers = 4;
        constexpr int each = 5000;
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([] { pushTasks(TASK_SEND, each); });
        for (std::thread& thread : threads)
            thread.join();
        QTRY_COMPARE_WITH_TIMEOUT(tasksRun.load(), producers * each, longWaitMs);
        task_queue_stop();
        QVERIFY(!os_platform_platform_thread_exists());
        QVERIFY(!task_queue_push(task_create(TASK_SEND, 1, nullptr, 0)));
    }

    // A stop while the thread is busy and many tasks wait: the stop waits
    // for the busy task, the waiting ones never run, and the join ends.
    void stopWithTasksWaiting()
    {
        tasksRun = 0;
        QVERIFY(task_queue_start(countTask));
        pushTasks(TASK_RECONNECT, 1);
        pushTasks(TASK_SEND, 1000);
        // Delayed far beyond the test: its timer goes with the stop.
        pushTasks(TASK_SEND, 1, 600000);
        QTRY_COMPARE_WITH_TIMEOUT(tasksRun.load(), 1, longWaitMs);
        // The busy task ends once the stop has begun (no task is taken any
        // more then).
        std::thread releaser([] {
            while (task_queue_push(task_create(TASK_SEND, 1, nullptr, 0)))
                std::this_thread::yield();
            os_platform_give_semaphore(runnerGate);
        });
        task_queue_stop();
        releaser.join();
        QCOMPARE(tasksRun.load(), 1);
        QVERIFY(!os_platform_platform_thread_exists());
    }

    // The platform thread stops itself (the last device removed there):
    // no wait for itself, and a new start runs again.
    void stopFromThePlatformThread()
    {
        tasksRun = 0;
        QVERIFY(task_queue_start(countTask));
        pushTasks(TASK_REMOVE, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!task_queue_push(task_create(TASK_SEND, 1, nullptr, 0)), longWaitMs);
        QVERIFY(task_queue_start(countTask));
        pushTasks(TASK_SEND, 3, 5);
        QTRY_COMPARE_WITH_TIMEOUT(tasksRun.load(), 4, longWaitMs);
        task_queue_stop();
    }

    // A delayed send holds back the later sends to its usage, not others';
    // the device is left with the last value, also when the delayed send
    // queues again behind one queued meanwhile.
    void delayedSendsKeepTheirOrder()
    {
        sends.clear();
        QVERIFY(task_queue_start(recordSend));
        pushSend(1, 1, 600000);
        pushSend(1, 2);
        pushSend(2, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!sendsSoFar().empty(), longWaitMs);
        task_queue_stop();
        QCOMPARE(sendsSoFar(), (std::vector<std::pair<uint32_t, uint8_t>>{{2, 3}}));

        sends.clear();
        QVERIFY(task_queue_start(recordSend));
        pushSend(1, 1, sendDelayMs);
        pushTasks(TASK_RECONNECT, 1);
        QTRY_COMPARE_WITH_TIMEOUT(sendsSoFar().size(), size_t(3), longWaitMs);
        task_queue_stop();
        QCOMPARE(sendsSoFar(), (std::vector<std::pair<uint32_t, uint8_t>>{{1, 1}, {1, 2}, {1, 3}}));
    }

    // Output reports are rebuilt from the last value of every usage they
    // carry; momentary usages go back to 0 after their report.
    void reportsKeepTheirOtherUsages()
    {
        fakeTransport& headset = fakeTransport::instance();
        headset.plug("reports", telephonyCollection() + exclusiveCollection());
        uint32_t handle = 0;
        QVERIFY(platform_connect(recordConnection, ignoreInput, "reports", 0, &handle));
        QCOMPARE(lastFlags.load(), uint32_t(CONNECTION_TELEPHONY | CONNECTION_EXCLUSIVE) + 1);
        const uint8_t on = 1;
        QVERIFY(platform_send_report(handle, USAGE_TEL_HOOK, &on, 1, 0, nullptr, nullptr));
        QVERIFY(platform_send_report(handle, USAGE_TEL_RING, &on, 1, 0, nullptr, nullptr));
        QVERIFY(platform_send_report(handle, USAGE_HID2_HOLD, &on, 1, 0, nullptr, nullptr));
        QVERIFY(platform_send_report(handle, USAGE_HID2_RING, &on, 1, 0, nullptr, nullptr));
        QTRY_COMPARE_WITH_TIMEOUT(headset.writes().size(), size_t(4), longWaitMs);
        const auto writes = headset.writes();
        QCOMPARE(writes[1].at({usages::led, 0x18}), bytes{1});
        QCOMPARE(writes[1].at({usages::led, 0x17}), bytes{1});
        QCOMPARE(writes[2].at({usages::vendor, 0x22}), bytes{1});
        QCOMPARE(writes[3].at({usages::vendor, 0x22}), bytes{0});
        QCOMPARE(writes[3].at({usages::vendor, 0x9E}), bytes{1});
        QVERIFY(platform_disconnect(handle));
        QTRY_VERIFY_WITH_TIMEOUT(!os_platform_platform_thread_exists(), longWaitMs);
        QVERIFY(!headset.isOpen());
    }

    // A headset with only the exclusive page that drops off is opened
    // again; its report map is made anew, so its first value after that is
    // news again.
    void reconnectReplacesTheReportMap()
    {
        fakeTransport& headset = fakeTransport::instance();
        headset.plug("exclusive only", exclusiveCollection());
        headset.setFeature(usages::vendor, 0x8F, 1);
        eventRecorder::taken();
        QVERIFY(connect_headset("exclusive only"));
        QTRY_VERIFY_WITH_TIMEOUT(eventRecorder::events() == std::vector<int>{EVENT_CONNECT_SUCCESS}, longWaitMs);
        eventRecorder::taken();
        QTRY_COMPARE_WITH_TIMEOUT(headset.featureReads(), 2, longWaitMs);
        QVERIFY(set_call_state(STATE_INCOMING));
        headset.input({button(usages::vendor, 0xB7, 1)});
        QCOMPARE(eventRecorder::taken(), std::vector<int>{EVENT_ANSWER});

        headset.unplug();
        headset.replug();
        QTRY_COMPARE_WITH_TIMEOUT(headset.featureReads(), 4, longWaitMs);
        QCOMPARE(headset.opens(), 2);
        QCOMPARE(headset.closes(), 1);
        headset.input({button(usages::vendor, 0xB7, 1)});
        QCOMPARE(eventRecorder::taken(), std::vector<int>{EVENT_ANSWER});
        QVERIFY(disconnect_headset());
        QTRY_VERIFY_WITH_TIMEOUT(!os_platform_platform_thread_exists(), longWaitMs);
    }

    // Connected and done with its outputs, the library's threads sleep: no
    // timer fires and no thread of it wakes while nothing happens.
    void noWakeUpsWhileIdle()
    {
        fakeTransport& headset = fakeTransport::instance();
        headset.plug("idle", descriptorFor(exclusiveMode));
        headset.setFeature(usages::vendor, 0x8F, 1);
        QVERIFY(connect_headset("idle"));
        QTRY_VERIFY_WITH_TIMEOUT(eventRecorder::events() == std::vector<int>{EVENT_CONNECT_SUCCESS}, longWaitMs);
        eventRecorder::taken();
        // Ring, then answer: the hook goes out on a timer.
        QVERIFY(set_call_state(STATE_INCOMING));
        QVERIFY(set_call_state(STATE_ACTIVE));
        QTRY_COMPARE_WITH_TIMEOUT(headset.output(usages::vendor, 0x54), bytes{1}, longWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(headset.output(usages::vendor, 0xDC), bytes{1}, longWaitMs);
        std::set<QString> library;
        for (const QString& thread : threadsNow()) {
            if (!threadsBefore.count(thread))
                library.insert(thread);
        }
        // The platform thread and the timer thread at least.
        QVERIFY(library.size() >= 2);
        // Settled: two looks a quarter second apart agree.
        std::map<QString, qint64> settled = switchesOf(library);
        for (int tries = 0; tries < 100; ++tries) {
            QTest::qWait(250);
            const std::map<QString, qint64> now = switchesOf(library);
            if (std::exchange(settled, now) == now)
                break;
        }
        QTest::qWait(2000);
        QCOMPARE(switchesOf(library), settled);
        QVERIFY(disconnect_headset());
    }
};

QTEST_GUILESS_MAIN(tst_hiddevicemanager)
#include "tst_hiddevicemanager.moc"
