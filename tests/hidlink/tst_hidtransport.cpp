// The USB HID transport on hidraw, against simulated headsets: enumeration
// over their sysfs nodes, the reports of an opened headset, the usage
// setters and the reports they write, feature reads, input reports to the
// data callback, and the receive thread's ends (unplug, stalled writes,
// closing while input arrives).
#include "hidlink/descriptorparser.h"
#include "hidlink/hidcollection.h"
#include "hidlink/hidreports.h"
#include "hidlink/hidtransport.h"
#include "fakeheadset.h"
#include "headsetdescriptors.h"
#include "logcapture.h"
#include "stdoutcapture.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The limit for events that should happen, such as a delivery or a closed file. A passing test
// goes on as soon as the condition holds.
constexpr int longWaitMs = 30000;

// An unnumbered headset: hook switch in, off-hook and ring lights out.
QByteArray unnumberedDescriptor()
{
    return bytesOf({
        0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
        0x09, 0x20, 0x95, 0x01, 0x81, 0x22, 0x95, 0x07, 0x81, 0x01,
        0x05, 0x08, 0x09, 0x17, 0x09, 0x18, 0x95, 0x02, 0x91, 0x22, 0x95, 0x06, 0x91, 0x01,
        0xC0,
    });
}

// The order matters to the expectations below: reports 1 and 2 come from the first collection, 3
// to 5 from the second and 6 from the third, and pending reports are expected in that order too.
QByteArray fullDescriptor()
{
    return telephonyCollection() + vendorCallControlCollection() + appIdCollection();
}

// Describes a simulated headset without plugging it. The node is a parameter so that several can
// exist side by side, and the serial is repeated in the product name, so the summary lines show
// which headset the strings came from.
fakeHeadset::identity headset(const char* node, uint16_t vendor, const char* serial, const QByteArray& descriptor)
{
    fakeHeadset::identity who;
    who.node = QString::fromLatin1(node);
    who.vendorId = vendor;
    who.serial = QString::fromLatin1(serial);
    who.manufacturer = QStringLiteral("Maker");
    who.product = QStringLiteral("Headset ") + who.serial;
    who.descriptor = descriptor;
    return who;
}

QString hex(const uint8_t* data, size_t length)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)).toHex(' '));
}

// Renders a value list as page:usage=bytes, joined by spaces, for example "ff1b:00c1=01 02 03".
// Comparing the whole text checks the values, their order and their number at once; a null list
// gives an empty text.
QString text(const usage_value* values)
{
    QStringList parts;
    for (const usage_value* value = values; value; value = value->next)
        parts << QStringLiteral("%1:%2=%3")
                     .arg(value->usage_page, 4, 16, QChar(u'0'))
                     .arg(value->usage, 4, 16, QChar(u'0'))
                     .arg(hex(value->data, value->length));
    return parts.join(u' ');
}

// "serial vid:pid path version manufacturer/product [page:usage ...]" per entry.
QStringList summary(const hid_device* list)
{
    // A null list gives no lines, so a search without a result compares equal to an empty list.
    QStringList lines;
    for (const hid_device* device = list; device; device = device->next) {
        QStringList collections;
        for (const hid_collection* collection = device->collections; collection; collection = collection->next)
            collections << QStringLiteral("%1:%2").arg(collection->usage_page, 4, 16, QChar(u'0')).arg(collection->usage, 4, 16, QChar(u'0'));
        lines << QStringLiteral("%1 %2:%3 %4 %5 %6/%7 [%8]")
                     .arg(QString::fromWCharArray(device->serial))
                     .arg(device->vendor_id, 4, 16, QChar(u'0'))
                     .arg(device->product_id, 4, 16, QChar(u'0'))
                     .arg(QString::fromUtf8(device->path))
                     .arg(device->version, 0, 16)
                     .arg(QString::fromWCharArray(device->manufacturer), QString::fromWCharArray(device->product),
                          collections.join(u' '));
    }
    return lines;
}

// What the receive threads deliver, in order, for every handle.
class deliveries
{
public:
    // Runs on the receive thread. The values are turned into text right away and no pointer to
    // them is kept, so the test thread never touches the transport's memory.
    static void data(hid_handle* handle, usage_value* values)
    {
        QMutexLocker locker(&instance().m_lock);
        instance().m_inputs.push_back(text(values));
        // The close happens with m_lock still held, and a QMutex is not recursive, so close_device
        // must not call back into this class on the same thread.
        if (instance().m_closeFromCallback.load() == handle)
            close_device(handle);
    }

    // The handle is ignored: the codes of all handles go into one list, so a test that expects a
    // single loss also notices a second one.
    static void exception(hid_handle*, int32_t code)
    {
        QMutexLocker locker(&instance().m_lock);
        instance().m_exceptions.push_back(code);
    }

    // New lists each time: a list shared with the receive thread would be
    // copied on write inside Qt, where ThreadSanitizer cannot follow it.
    static QStringList inputs()
    {
        QMutexLocker locker(&instance().m_lock);
        return QStringList(instance().m_inputs.cbegin(), instance().m_inputs.cend());
    }

    static QList<int> exceptions()
    {
        QMutexLocker locker(&instance().m_lock);
        return QList<int>(instance().m_exceptions.cbegin(), instance().m_exceptions.cend());
    }

    // Arms a close from inside the next data callback of this handle. Null, the initial value,
    // arms nothing.
    static void closeFromCallback(hid_handle* handle) { instance().m_closeFromCallback.store(handle); }

    // The lists outlive the single test, so they are emptied between tests. The armed handle is
    // cleared too, as a later handle may get the same address and would then be closed by
    // surprise.
    static void reset()
    {
        QMutexLocker locker(&instance().m_lock);
        instance().m_inputs.clear();
        instance().m_exceptions.clear();
        instance().m_closeFromCallback.store(nullptr);
    }

private:
    // One shared object, because the transport's callbacks are given a handle but no pointer to an
    // object of the test. The local static is created once, even if two threads ask for it first.
    static deliveries& instance()
    {
        static deliveries all;
        return all;
    }

    // Guards the two vectors, which the receive threads fill while the test reads them.
    // m_closeFromCallback is atomic instead, since closeFromCallback() sets it without the lock.
    QMutex m_lock;
    std::vector<QString> m_inputs;
    std::vector<int> m_exceptions;
    std::atomic<hid_handle*> m_closeFromCallback{nullptr};
};

// Owns a device list and frees it at the end of the scope, also when a failed check leaves the
// test early. Copying is forbidden because two owners would free the same list.
struct deviceList {
    hid_device* list = nullptr;
    explicit deviceList(hid_device* devices)
        : list(devices)
    {
    }
    deviceList(const deviceList&) = delete;
    deviceList& operator=(const deviceList&) = delete;
    ~deviceList() { free_hid_device_list(list); }
};

// One headset, listed and opened.
class openHeadset
{
public:
    // The members are built in the order of their declaration: the headset has to be plugged in
    // before the list is taken, and the list has to exist before the handle is opened from it.
    explicit openHeadset(const QByteArray& descriptor)
        : m_fake(headset("hidraw0", 0x047F, "SN1", descriptor))
        , m_devices(get_device_list(0, 0, L"SN1", nullptr, 0, nullptr, 0))
    {
        // If the headset was not listed or not opened, the handle stays null. A constructor cannot
        // fail a test, so each test checks handle() first.
        if (m_devices.list)
            m_handle = open_device(m_devices.list, deliveries::data, deliveries::exception);
    }

    // The body runs before the members are destroyed, so the handle is closed while its device
    // list and the simulated headset still exist. After close() or forget() it passes null.
    ~openHeadset() { close_device(m_handle); }
    openHeadset(const openHeadset&) = delete;
    openHeadset& operator=(const openHeadset&) = delete;

    hid_handle* handle() const { return m_handle; }
    fakeHeadset& fake() { return m_fake; }

    void close()
    {
        close_device(m_handle);
        // Cleared so that the destructor does not close the same handle a second time.
        m_handle = nullptr;
    }

    // For a handle closed elsewhere.
    void forget() { m_handle = nullptr; }

private:
    fakeHeadset m_fake;
    deviceList m_devices;
    hid_handle* m_handle = nullptr;
};

// Takes the next count output reports in the order written. Each one may take up to longWaitMs,
// and a report that does not come leaves an empty entry, which shows up in the comparison.
QStringList outputsOf(fakeHeadset& fake, int count)
{
    QStringList outputs;
    for (int i = 0; i < count; ++i) {
        const QByteArray report = fake.takeOutput(longWaitMs);
        outputs << QString::fromLatin1(report.toHex(' '));
    }
    return outputs;
}

QByteArray byteArray(std::initializer_list<int> values)
{
    return bytesOf(values);
}

// Mutations of a seed: bytes flipped, cut off, repeated or inserted.
QByteArray mutated(QByteArray bytes, QRandomGenerator& random)
{
    // One to four changes, as bounded() excludes its upper limit. The loop stops once the text is
    // empty, because there is no position left to pick.
    const int changes = 1 + int(random.bounded(4));
    for (int i = 0; i < changes && !bytes.isEmpty(); ++i) {
        const auto at = qsizetype(random.bounded(int(bytes.size())));
        switch (random.bounded(4)) {
        case 0: bytes[at] = char(random.bounded(256)); break;
        case 1: bytes.truncate(at); break;
        // Repeats up to 63 bytes from the chosen position, fewer near the end. mid() has already
        // made a copy when the insertion moves the bytes.
        case 2: bytes.insert(at, bytes.mid(at, qsizetype(random.bounded(64)))); break;
        default: bytes.insert(at, char(random.bounded(256))); break;
        }
    }
    return bytes;
}

// A virtual headset on /dev/uhid: the kernel makes a real hidraw node of it.
class uhidHeadset
{
public:
    // Fails where the module is missing or the user has no right to the node. m_fd is then -1, and
    // available() lets the test skip itself.
    uhidHeadset() { m_fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC); }
    // Closing the file also makes the kernel remove the virtual device, so none is left behind
    // when a check fails before destroy().
    ~uhidHeadset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uhidHeadset(const uhidHeadset&) = delete;
    uhidHeadset& operator=(const uhidHeadset&) = delete;

    bool available() const { return m_fd >= 0; }

    // Asks the kernel to register the device. Success means that the request was accepted; the
    // hidraw node may appear later, so the caller has to wait for it. The descriptor has to fit
    // into rd_data.
    bool create(const QByteArray& serial, const QByteArray& descriptor)
    {
        uhid_event event{};
        event.type = UHID_CREATE2;
        // The event starts out zeroed and one byte less than the field is copied, so the name and
        // the serial stay terminated even when they are cut.
        strncpy(reinterpret_cast<char*>(event.u.create2.name), "Virtual Headset", sizeof event.u.create2.name - 1);
        strncpy(reinterpret_cast<char*>(event.u.create2.uniq), serial.constData(), sizeof event.u.create2.uniq - 1);
        event.u.create2.rd_size = uint16_t(descriptor.size());
        event.u.create2.bus = 0x03; // USB
        event.u.create2.vendor = 0x047F;
        event.u.create2.product = 0xC056;
        memcpy(event.u.create2.rd_data, descriptor.constData(), size_t(descriptor.size()));
        return send(event);
    }

    // Plays the headset sending an input report. For a numbered report the id is the first byte,
    // just as a reader of the hidraw node sees it.
    bool input(const QByteArray& report)
    {
        uhid_event event{};
        event.type = UHID_INPUT2;
        event.u.input2.size = uint16_t(report.size());
        memcpy(event.u.input2.data, report.constData(), size_t(report.size()));
        return send(event);
    }

    bool destroy()
    {
        uhid_event event{};
        event.type = UHID_DESTROY;
        return send(event);
    }

    // The data of the next output report the kernel hands the device.
    QByteArray output(int timeoutMs)
    {
        // One deadline for the whole loop: the kernel also sends events such as start and open,
        // and each of them uses up part of the time instead of starting it again.
        const QDeadlineTimer deadline(timeoutMs);
        pollfd wait{m_fd, POLLIN, 0};
        while (::poll(&wait, 1, int(deadline.remainingTime())) > 0) {
            uhid_event event{};
            if (::read(m_fd, &event, sizeof event) <= 0)
                break;
            // Events of other kinds are read and dropped, since an unread one would stay in front
            // of the output report.
            if (event.type == UHID_OUTPUT)
                return QByteArray(reinterpret_cast<const char*>(event.u.output.data), event.u.output.size);
        }
        return {};
    }

private:
    // The kernel takes one event per write, so anything but a complete write counts as a failure.
    bool send(const uhid_event& event) { return ::write(m_fd, &event, sizeof event) == ssize_t(sizeof event); }

    int m_fd = -1;
};

} // namespace

class tst_hidtransport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { set_logging_handler(logCapture::sink); }

    // Qt Test calls this before each test function. Log records and deliveries live in static
    // storage, so without it a check could be met by something an earlier test left behind.
    void init()
    {
        logCapture::taken();
        deliveries::reset();
    }

    // Accepted vendors only, interfaces merged by serial string (a node with
    // three collections, a second node of the same headset), a node the user
    // may not open named in the log with the way to grant access.
    void enumeration()
    {
        fakeHeadset first(headset("hidraw0", 0x047F, "SN1", fullDescriptor()));
        fakeHeadset keyboard(headset("hidraw1", 0x046D, "KB1", telephonyCollection()));
        fakeHeadset second(headset("hidraw10", 0x047F, "SN1", telephonyCollection()));
        fakeHeadset other(headset("hidraw2", 0x095D, "SN2", appIdCollection()));
        fakeHeadset locked(headset("hidraw3", 0x03F0, "SN3", telephonyCollection()));
        locked.setAccessDenied(true);

        // The arguments are vendor id, product id, serial, usage pages with their count and usages
        // with their count. 0 or null leaves that property unfiltered.
        const deviceList all(get_device_list(0, 0, nullptr, nullptr, 0, nullptr, 0));
        // The fourth collection of SN1 comes from hidraw10, while the path is that of its first
        // node, hidraw0. The keyboard is missing because of its vendor and hidraw3 because it
        // cannot be opened.
        QCOMPARE(summary(all.list), QStringList({
                                        "SN1 047f:c056 /dev/hidraw0 215 Maker/Headset SN1 [000b:0005 ffa2:0003 ff1b:0001 000b:0005]",
                                        "SN2 095d:c056 /dev/hidraw2 215 Maker/Headset SN2 [ff1b:0001]",
                                    }));
        QVERIFY(logCapture::has("3 No permission to open the headset node /dev/hidraw3: install the headset udev rules"));
        QVERIFY(logCapture::has("0 Skipping interface '/dev/hidraw1' due to vendor id 046d not supported"));
        // The descriptions of one entry run on through all its collections.
        int reports = 0;
        for (const report_description* report = all.list->collections->report_descriptions; report; report = report->next)
            ++reports;
        // Seven descriptions come from the full descriptor (reports 1 to 5, and 6 as both input
        // and output) and two from the telephony collection of the second node.
        QCOMPARE(reports, 9);

        const uint16_t pages[] = {0xFFA2};
        // A page filter keeps the matching collections, not the whole headset: of the four
        // collections of SN1 just ffa2:0003 is left.
        const deviceList vendorPage(get_device_list(0, 0, L"SN1", pages, 1, nullptr, 0));
        QCOMPARE(summary(vendorPage.list), QStringList({"SN1 047f:c056 /dev/hidraw0 215 Maker/Headset SN1 [ffa2:0003]"}));
        // 0x00C1 is not the usage of a collection but of a field in the reports of ff1b:0001, so
        // the usage filter looks inside the collections.
        const uint16_t usages[] = {0x00C1};
        const deviceList appId(get_device_list(0, 0, nullptr, nullptr, 0, usages, 1));
        QCOMPARE(summary(appId.list), QStringList({"SN1 047f:c056 /dev/hidraw0 215 Maker/Headset SN1 [ff1b:0001]",
                                                   "SN2 095d:c056 /dev/hidraw2 215 Maker/Headset SN2 [ff1b:0001]"}));
        const deviceList byVendor(get_device_list(0x095D, 0, nullptr, nullptr, 0, nullptr, 0));
        QCOMPARE(summary(byVendor.list).size(), 1);
        // No match gives null and not an entry without collections.
        QCOMPARE(get_device_list(0, 0, L"nobody", nullptr, 0, nullptr, 0), nullptr);
    }

    // A headset with two nodes: both opened by one handle, inputs of either
    // delivered, an output written to the node whose collection has the
    // usage first, and either node's loss reported.
    void twoNodesOneHeadset()
    {
        // The collections are split so that each usage below exists on one node alone, which shows
        // where an output has to go.
        fakeHeadset first(headset("hidraw0", 0x047F, "SN1", vendorCallControlCollection() + appIdCollection()));
        fakeHeadset second(headset("hidraw1", 0x047F, "SN1", telephonyCollection()));
        const deviceList devices(get_device_list(0, 0, L"SN1", nullptr, 0, nullptr, 0));
        QCOMPARE(summary(devices.list).size(), 1);
        hid_handle* handle = open_device(devices.list, deliveries::data, deliveries::exception);
        QVERIFY(handle);
        QCOMPARE(first.openFiles(), 1);
        QCOMPARE(second.openFiles(), 1);
        QVERIFY(second.sendInput(byteArray({0x01, 0x01})));
        QVERIFY(first.sendInput(byteArray({0x06, 0x07, 0x00, 0x00})));
        // The two nodes deliver independently, so the test waits for the number of inputs and then
        // looks for the text without assuming which came first.
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::inputs().size(), 2, longWaitMs);
        QVERIFY(deliveries::inputs().contains(QStringLiteral("000b:0020=01 000b:002f=00 000b:0021=00 000b:0024=00")));
        QVERIFY(set_usage(handle, 0x0008, 0x0018));
        QVERIFY(set_usage(handle, 0xFFA2, 0x00DC));
        // One call sends the pending reports of both nodes. The count of queued bytes is optional,
        // so null is accepted.
        QVERIFY(write_device(handle, nullptr));
        QCOMPARE(outputsOf(second, 1), QStringList({"02 04"}));
        QCOMPARE(outputsOf(first, 1), QStringList({"04 01"}));
        second.unplug();
        // Losing one of the two nodes is enough for the exception, and it comes once although the
        // other node is still plugged in.
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::exceptions(), QList<int>({HID_EXCEPTION_DEVICE_LOST}), longWaitMs);
        close_device(handle);
        // The close also has to release the node that was not lost.
        QCOMPARE(first.openFiles() + second.openFiles(), 0);
    }

    void printedDevice()
    {
        fakeHeadset fake(headset("hidraw0", 0x047F, "SN1", appIdCollection()));
        const deviceList devices(get_device_list(0, 0, nullptr, nullptr, 0, nullptr, 0));
        stdoutCapture output;
        print_hid_device(devices.list);
        const QByteArrayList lines = output.finish().split('\n');
        // Version 533 is the decimal form of the 215 that the summary shows in hexadecimal. The
        // sizes of 4 are three data bytes and the report id.
        QCOMPARE(lines.mid(0, 9), QByteArrayList({
                                      QByteArray(70, '-'),
                                      "VendorId: 0x047F ProductId: 0xC056 Version: 533",
                                      "Manufacturer: Maker",
                                      "Product: Headset SN1",
                                      "Serial number: SN1",
                                      "Device path: /dev/hidraw0",
                                      "  " + QByteArray(50, '-'),
                                      "  Report 0xff1b : 0x0001",
                                      "  Report size input: 4, output: 4, feature: 0",
                                  }));
        // Three fields of 8 bits make up the report, and the bit offset 0 counts from behind the
        // id byte.
        QVERIFY(lines.contains("    Usage Page: 0xFF1B Usage: 0x00C1 Usage Max: 0x00C1 Flags: 2 Logical Min: 0 Logical Max: "
                               "255 Report Count: 3 Bit Size: 8 Units: 0 Bit Offset: 0"));
    }

    // The opened headset's reports: the same descriptions, and report ids
    // and counts found by usage.
    void reportsOfAnOpenedHeadset()
    {
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        QCOMPARE(open.fake().openFiles(), 1);
        const report_description* reports = examine_device_description(open.handle());
        // Each entry is the report id and the type in hexadecimal: 80 is input, 90 output and b0
        // feature. Report 6 is there twice because its input and its output are separate
        // descriptions under one id.
        QStringList kinds;
        for (const report_description* report = reports; report; report = report->next)
            kinds << QStringLiteral("%1/%2").arg(report->report_id).arg(report->type, 0, 16);
        QCOMPARE(kinds, QStringList({"1/80", "2/90", "3/80", "4/90", "5/b0", "6/80", "6/90"}));
        uint16_t value = 0;
        QVERIFY(get_report_id(open.handle(), HID_REPORT_FEATURE, 0xFFA2, 0x8F, &value));
        QCOMPARE(value, 5);
        QVERIFY(get_report_count(open.handle(), HID_REPORT_OUTPUT, 0xFF1B, 0xC1, &value));
        QCOMPARE(value, 3);
        // Usage 0x20 exists in this collection as an input, so a search among the outputs must not
        // find it. The type is part of the lookup.
        QVERIFY(!get_report_id(open.handle(), HID_REPORT_OUTPUT, 0x000B, 0x20, &value));
        // A null handle is refused with false and a log message, not dereferenced.
        QVERIFY(!get_report_id(nullptr, HID_REPORT_OUTPUT, 0x000B, 0x20, &value));
        QVERIFY(logCapture::has("Requested report information but did not provide reports and data"));
    }

    void setters_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("written");
        // steps: "set|unset page usage", "value page usage n", "array page usage hex"
        QTest::newRow("ring") << QStringList{"set 0008 0018"} << QStringList{"02 04"};
        // Both lights are bits of one report: 01 for usage 0017 and 04 for 0018 add up to 05, and
        // a single report is sent.
        QTest::newRow("off-hook and ring, one report") << QStringList{"set 0008 0017", "set 0008 0018"} << QStringList{"02 05"};
        // After the two sets the byte is 01 + 08 = 09; unsetting 0017 takes away the 01 and leaves
        // 08.
        QTest::newRow("set then unset") << QStringList{"set 0008 0017", "set 0008 0020", "unset 0008 0017"}
                                        << QStringList{"02 08"};
        // Unsetting makes the report pending even if the bit was already clear, so a report of
        // zeros is sent. This is how a light can be switched off without knowing its state.
        QTest::newRow("unset what is not set") << QStringList{"unset 0008 0009"} << QStringList{"02 00"};
        // The usages belong to different collections, each with its own pending report, and the
        // reports go out in the order of the collections.
        QTest::newRow("two collections, two reports") << QStringList{"set 0008 0009", "set ffa2 009e"}
                                                      << QStringList{"02 02", "04 04"};
        QTest::newRow("value array") << QStringList{"array ff1b 00c1 070301"} << QStringList{"06 07 03 01"};
        // 42 is 2a in hexadecimal. A single value goes into the first of the three fields; the
        // other two stay zero.
        QTest::newRow("value") << QStringList{"value ff1b 00c1 42"} << QStringList{"06 2a 00 00"};
    }

    // Usages go into the right bits of their collection's pending report;
    // write_device sends every pending report, id byte first.
    void setters()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, written);
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        for (const QString& step : steps) {
            // The parts are the action, the page and the usage in hexadecimal and, for the last
            // two kinds of step, the value in decimal or the bytes in hexadecimal.
            const QStringList part = step.split(u' ');
            const auto page = uint16_t(part[1].toUInt(nullptr, 16));
            const auto usage = uint16_t(part[2].toUInt(nullptr, 16));
            bool applied = false;
            if (part[0] == u"set")
                applied = set_usage(open.handle(), page, usage);
            else if (part[0] == u"unset")
                applied = unset_usage(open.handle(), page, usage);
            else if (part[0] == u"value")
                applied = set_usage_value(open.handle(), page, usage, part[3].toUInt());
            else {
                const QByteArray data = QByteArray::fromHex(part[3].toLatin1());
                applied = set_usage_value_array(open.handle(), page, usage,
                                                reinterpret_cast<const uint8_t*>(data.constData()), uint16_t(data.size()));
            }
            QVERIFY2(applied, qPrintable(step));
        }
        uint32_t queued = 0;
        QVERIFY(write_device(open.handle(), &queued));
        // queued counts bytes over all reports, ids included. Joining and splitting the expected
        // texts counts the same bytes: "02 02" and "04 04" make 4.
        QCOMPARE(queued, uint32_t(written.join(u' ').split(u' ').size()));
        QCOMPARE(outputsOf(open.fake(), int(written.size())), written);
        // Nothing is pending after a write.
        QVERIFY(!write_device(open.handle(), &queued));
        // With nothing pending the call returns false and still sets the count, so an old value
        // does not remain in it.
        QCOMPARE(queued, 0u);
    }

    void setterRefusals()
    {
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        // An input-only usage has no output collection.
        QVERIFY(!set_usage(open.handle(), 0x000B, 0x0020));
        QVERIFY(logCapture::has("3 Failed to get HID collection for usage 0x000b:0x0020"));
        // Three bytes do not fit into two.
        const uint8_t data[] = {1, 2};
        QVERIFY(!set_usage_value_array(open.handle(), 0xFF1B, 0xC1, data, 2));
        QVERIFY(logCapture::has("3 Failed to set usage value array"));
        // The longest output report is number 6 with its id and three bytes, so the limit is 4 and
        // these five bytes are refused.
        const uint8_t tooLong[] = {0x06, 1, 2, 3, 4};
        QVERIFY(!write_device_raw(open.handle(), tooLong, 5, nullptr));
        QVERIFY(logCapture::has("Buffer size exceeds the maximum report length"));
        // Starting one byte further makes 1 the report id. Report 1 is an input report, so no
        // collection has an output under that id.
        QVERIFY(!write_device_raw(open.handle(), tooLong + 1, 2, nullptr));
        QVERIFY(logCapture::has("Failed to get HID collection for output report ID 1"));
    }

    // Unnumbered reports: written with a 0 byte first, read without an id byte.
    void unnumberedReports()
    {
        openHeadset open(unnumberedDescriptor());
        QVERIFY(open.handle());
        QVERIFY(set_usage(open.handle(), 0x0008, 0x0018));
        QVERIFY(write_device(open.handle(), nullptr));
        // hidraw expects a report id as the first byte of each write, and 0 tells it that the
        // reports have none. The transport adds it here, since set_usage knows just the data.
        QCOMPARE(outputsOf(open.fake(), 1), QStringList({"00 02"}));
        const uint8_t raw[] = {0x00, 0x01};
        uint32_t queued = 0;
        // With a raw write the caller has to supply the 0 byte, and the queued count of 2 includes
        // it.
        QVERIFY(write_device_raw(open.handle(), raw, 2, &queued));
        QCOMPARE(queued, 2u);
        QCOMPARE(outputsOf(open.fake(), 1), QStringList({"00 01"}));
        // In the other direction there is no id byte: the single byte sent is already the data,
        // and its bit 0 is the hook switch.
        QVERIFY(open.fake().sendInput(byteArray({0x01})));
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::inputs(), QStringList({"000b:0020=01"}), longWaitMs);
    }

    // Every input report reaches the data callback, in the order sent.
    void inputsInOrder()
    {
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        QStringList expected;
        for (int i = 0; i < 40; ++i) {
            // The counter is part of the report, so each of the 40 reports is different and a
            // lost, doubled or swapped one changes the comparison.
            QVERIFY(open.fake().sendInput(byteArray({0x06, i, 0x02, 0x03})));
            expected << QStringLiteral("ff1b:00c1=%1 02 03").arg(i, 2, 16, QChar(u'0'));
            // Alternates between bit 0 (01, usage 0020) and bit 2 (04, usage 0021). Reports of two
            // ids are mixed so that their order against each other is checked as well.
            QVERIFY(open.fake().sendInput(byteArray({0x01, i % 2 ? 0x01 : 0x04})));
            expected << (i % 2 ? QStringLiteral("000b:0020=01 000b:002f=00 000b:0021=00 000b:0024=00")
                               : QStringLiteral("000b:0020=00 000b:002f=00 000b:0021=01 000b:0024=00"));
        }
        // Waits for the number first and compares the contents afterwards, once the lists have the
        // same length.
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::inputs().size(), expected.size(), longWaitMs);
        QCOMPARE(deliveries::inputs(), expected);
        // A report of an id the headset does not declare is dropped.
        QVERIFY(open.fake().sendInput(byteArray({0x09, 0x01})));
        // Report 3 serves as a marker: inputs keep their order, so when it arrives as the one new
        // entry, the report 9 sent before it has been read and dropped.
        QVERIFY(open.fake().sendInput(byteArray({0x03, 0x01})));
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::inputs().size(), expected.size() + 1, longWaitMs);
        QCOMPARE(deliveries::inputs().last(), QStringLiteral("ffa2:00b7=01 ffa2:009c=00 ffa2:00b3=00 ffa2:00dd=00"));
        // An unknown report id does not count as a failure of the device.
        QVERIFY(deliveries::exceptions().isEmpty());
    }

    void featureReads()
    {
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        // The answer starts with the id 5; in the data byte 02 bit 1 is set, which is usage 008f,
        // the second of the two values.
        open.fake().setFeatureReport(5, byteArray({0x05, 0x02}));
        usage_value* values = get_feature_report(open.handle(), 5);
        QCOMPARE(text(values), QStringLiteral("ffa2:00b5=00 ffa2:008f=01"));
        // The list returned by get_feature_report belongs to the caller.
        free_usage_value_list(values);
        // No collection has report 9: nothing is asked and nothing logged.
        logCapture::taken();
        QCOMPARE(get_feature_report(open.handle(), 9), nullptr);
        QCOMPARE(logCapture::taken(), QByteArrayList());
        // The list holds the first request alone, so report 9 was turned down from the
        // descriptions without asking the headset.
        QCOMPARE(open.fake().featureRequests(), QList<uint8_t>({5}));
        // The headset refuses the read.
        open.fake().setFeatureReport(5, QByteArray());
        QCOMPARE(get_feature_report(open.handle(), 5), nullptr);
        QVERIFY(logCapture::has("3 Get Feature report failed."));
    }

    // A write the headset does not take is logged; reading goes on and the
    // headset is not reported lost.
    void stalledWriteKeepsReading()
    {
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        open.fake().setWritesStalled(true);
        QVERIFY(set_usage(open.handle(), 0x0008, 0x0018));
        // True although the headset takes nothing: the call queues the report, and the failure
        // shows up later in the log. Success here does not mean that the report was delivered.
        QVERIFY(write_device(open.handle(), nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(logCapture::has("3 Write operation timed out, for /dev/hidraw0"), longWaitMs);
        QVERIFY(open.fake().sendInput(byteArray({0x06, 0x01, 0x02, 0x03})));
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::inputs(), QStringList({"ff1b:00c1=01 02 03"}), longWaitMs);
        open.fake().setWritesStalled(false);
        QVERIFY(set_usage(open.handle(), 0x0008, 0x0017));
        QVERIFY(write_device(open.handle(), nullptr));
        // The timed-out report is not sent again, as the first output to arrive is the new one.
        // Its byte is 01 and not 05, so the bit set before the stalled write is no longer pending.
        QCOMPARE(outputsOf(open.fake(), 1), QStringList({"02 01"}));
        QVERIFY(deliveries::exceptions().isEmpty());
    }

    // Unplugged: the exception callback gets -2 once; plugged again, the
    // headset is listed and opened anew.
    void unplugAndPlugAgain()
    {
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        open.fake().unplug();
        // The loss is noticed by the receive thread, so the test has to wait for the callback.
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::exceptions(), QList<int>({HID_EXCEPTION_DEVICE_LOST}), longWaitMs);
        // 19 is ENODEV, the Linux error for a device that is gone.
        QVERIFY(logCapture::has("3 Failed to read from device, for /dev/hidraw0 -> errno(19)"));
        QCOMPARE(get_device_list(0, 0, L"SN1", nullptr, 0, nullptr, 0), nullptr);
        // Writes queued after the loss are freed by the close.
        QVERIFY(set_usage(open.handle(), 0x0008, 0x0018));
        write_device(open.handle(), nullptr);
        open.close();
        // Still one entry: closing a lost headset does not report the loss again.
        QCOMPARE(deliveries::exceptions().size(), 1);
        QCOMPARE(open.fake().openFiles(), 0);

        open.fake().plug();
        const deviceList again(get_device_list(0, 0, L"SN1", nullptr, 0, nullptr, 0));
        QVERIFY(again.list);
        // The old handle stays dead after the headset returns, so a new list and a new handle are
        // needed. This one is not owned by openHeadset and has to be closed at the end of the
        // test.
        hid_handle* handle = open_device(again.list, deliveries::data, deliveries::exception);
        QVERIFY(handle);
        QVERIFY(open.fake().sendInput(byteArray({0x06, 0x01, 0x00, 0x00})));
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::inputs(), QStringList({"ff1b:00c1=01 00 00"}), longWaitMs);
        close_device(handle);
    }

    void openRefusals()
    {
        fakeHeadset fake(headset("hidraw0", 0x047F, "SN1", fullDescriptor()));
        const deviceList devices(get_device_list(0, 0, nullptr, nullptr, 0, nullptr, 0));
        QVERIFY(devices.list);
        // Both callbacks are required. Checking openFiles() afterwards shows that the refused
        // calls left no node open.
        QCOMPARE(open_device(devices.list, nullptr, deliveries::exception), nullptr);
        QCOMPARE(open_device(devices.list, deliveries::data, nullptr), nullptr);
        QCOMPARE(fake.openFiles(), 0);
        // The headset was listed while it was still accessible. Being listed does not promise that
        // it can be opened, so open_device has to handle the refusal itself.
        fake.setAccessDenied(true);
        QCOMPARE(open_device(devices.list, deliveries::data, deliveries::exception), nullptr);
        QVERIFY(logCapture::has("No permission to open the headset node /dev/hidraw0"));
        QCOMPARE(fake.openFiles(), 0);
    }

    // Closing while input arrives ends the thread cleanly, and no callback
    // runs after the close returns; a close from the data callback itself
    // is also safe.
    void closeWhileInputArrives()
    {
        // The outcome depends on where the receive thread is at the moment of the close, so many
        // rounds give it a chance to be at different points.
        for (int round = 0; round < 20; ++round) {
            openHeadset open(fullDescriptor());
            QVERIFY(open.handle());
            std::atomic<bool> sending{true};
            std::thread sender([&] {
                while (sending.load())
                    open.fake().sendInput(byteArray({0x01, 0x01}));
            });
            // Waits for a first delivery, so the close meets a receive thread that is already at
            // work and not one that is just starting.
            QTRY_VERIFY_WITH_TIMEOUT(!deliveries::inputs().isEmpty(), longWaitMs);
            open.close();
            // Counted after the close while the sender is still running. A callback that came
            // after the close would make the count below larger.
            const qsizetype delivered = deliveries::inputs().size();
            sending.store(false);
            sender.join();
            QCOMPARE(deliveries::inputs().size(), delivered);
            QVERIFY(deliveries::exceptions().isEmpty());
            deliveries::reset();
        }
        openHeadset open(fullDescriptor());
        QVERIFY(open.handle());
        deliveries::closeFromCallback(open.handle());
        // The data callback is going to close the handle, so the destructor of openHeadset must
        // not close it again.
        open.forget();
        QVERIFY(open.fake().sendInput(byteArray({0x01, 0x01})));
        // The close runs on the receive thread, so the test learns of its end by waiting until the
        // node is no longer open.
        QTRY_COMPARE_WITH_TIMEOUT(open.fake().openFiles(), 0, longWaitMs);
        QCOMPARE(deliveries::inputs().size(), 1);
    }

    // Input and feature reports of any bytes and length, against each
    // headset's reports: values or nothing, never a read outside the report.
    void randomReports()
    {
        QRandomGenerator random(69);
        // One time limit for all descriptors together. On a slow build fewer rounds are run, and
        // the test still ends in good time.
        const QDeadlineTimer budget(5000);
        for (const headsetDescriptor& descriptor : headsetDescriptors()) {
            report_description* reports = nullptr;
            QVERIFY(parse_report_descriptor(size_t(descriptor.bytes.size()),
                                            reinterpret_cast<const uint8_t*>(descriptor.bytes.constData()), &reports));
            // The collections are built on the parsed descriptions, and the test frees them
            // through hid_collections_free alone.
            hid_collection* collections = hid_collections_from_reports("/dev/hidraw0", reports);
            QVERIFY(collections);
            for (int round = 0; round < 4000 && !budget.hasExpired(); ++round) {
                QByteArray report(qsizetype(1 + random.bounded(40)), '\0');
                for (char& byte : report)
                    byte = char(random.bounded(256));
                // The id is limited to 0 to 8, so many rounds hit a declared report. Out of 256
                // possible values most would be dropped before any field is read.
                report[0] = char(random.bounded(9));
                // Each report is tried against all collections and as both types, also where the
                // id does not belong there or the length is too short, which has to give no
                // values.
                for (const hid_collection* collection = collections; collection; collection = collection->next) {
                    for (const uint32_t type : {HID_REPORT_INPUT, HID_REPORT_FEATURE})
                        free_usage_value_list(hid_report_values(collection, type,
                                                                reinterpret_cast<const uint8_t*>(report.constData()),
                                                                size_t(report.size())));
                }
            }
            hid_collections_free(collections);
        }
    }

    // Mutated uevent texts: a node is listed with what can be read of it,
    // or skipped with a message.
    void randomUevents()
    {
        QRandomGenerator random(70);
        // A well-formed text as the starting point: with a few bytes changed, much of it still
        // parses, so the mutations get past the first check and into the single fields.
        const QByteArray seed = "DRIVER=hid-generic\nHID_ID=0003:0000047F:0000C056\nHID_NAME=Maker Headset\n"
                                "HID_PHYS=usb-0000:00:14.0-1/input3\nHID_UNIQ=SN1\nMODALIAS=hid:b0003g0001v0000047Fp0000C056\n";
        const QDeadlineTimer budget(5000);
        for (int round = 0; round < 1500 && !budget.hasExpired(); ++round) {
            fakeHeadset::identity who = headset("hidraw0", 0x047F, "SN1", fullDescriptor());
            who.uevent = mutated(seed, random);
            // A cut at position 0 leaves nothing, and such a round is skipped.
            if (who.uevent.isEmpty())
                continue;
            fakeHeadset fake(who);
            const deviceList devices(get_device_list(0, 0, nullptr, nullptr, 0, nullptr, 0));
            for (const hid_device* device = devices.list; device; device = device->next) {
                // The serial may have grown through a mutation. Its last element must remain the
                // terminator, as the text is read up to it.
                QCOMPARE(device->serial[HID_DEVICE_TEXT_LENGTH - 1], L'\0');
                QVERIFY(device->collections);
            }
        }
    }

    // A virtual headset made by the kernel from /dev/uhid: listed by its
    // serial, its descriptor read, an input report delivered, an output
    // report written, and its removal reported as the device lost.
    void virtualHeadsetOnUhid()
    {
        uhidHeadset uhid;
        // errno still holds the reason for the failed open in the constructor, as nothing has been
        // called in between that could change it.
        if (!uhid.available())
            QSKIP(qPrintable(QStringLiteral("/dev/uhid cannot be opened here (%1): no virtual headset")
                                 .arg(QString::fromLocal8Bit(strerror(errno)))));
        // The process id keeps the serial apart from that of another run on the same machine,
        // whose device would otherwise be merged or opened here.
        const QByteArray serial = "UHID-" + QByteArray::number(getpid());
        QVERIFY(uhid.create(serial, fullDescriptor()));
        const std::wstring wideSerial = QString::fromLatin1(serial).toStdWString();
        hid_device* devices = nullptr;
        // The kernel creates the node after create() has returned, and access to it may be granted
        // later still, so the search is repeated until the headset is listed.
        QTRY_VERIFY_WITH_TIMEOUT((devices = get_device_list(0x047F, 0, wideSerial.c_str(), nullptr, 0, nullptr, 0)),
                                 longWaitMs);
        const deviceList listed(devices);
        // Only the collections are compared, since the number of the hidraw node is chosen by the
        // kernel and not known beforehand.
        QCOMPARE(summary(listed.list).first().section(u'[', 1), QStringLiteral("000b:0005 ffa2:0003 ff1b:0001]"));
        hid_handle* handle = open_device(listed.list, deliveries::data, deliveries::exception);
        QVERIFY(handle);
        QVERIFY(uhid.input(byteArray({0x06, 0x01, 0x02, 0x03})));
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::inputs(), QStringList({"ff1b:00c1=01 02 03"}), longWaitMs);
        QVERIFY(set_usage(handle, 0x0008, 0x0018));
        QVERIFY(write_device(handle, nullptr));
        // The report has passed through the real hidraw driver and arrives with its id byte, the
        // same bytes that the simulated headset gets for this usage.
        QCOMPARE(uhid.output(longWaitMs).toHex(' '), QByteArray("02 04"));
        QVERIFY(uhid.destroy());
        QTRY_COMPARE_WITH_TIMEOUT(deliveries::exceptions(), QList<int>({HID_EXCEPTION_DEVICE_LOST}), longWaitMs);
        // A lost device still has to be closed by the caller: the exception reports the loss but
        // does not release the handle.
        close_device(handle);
    }
};

QTEST_GUILESS_MAIN(tst_hidtransport)
#include "tst_hidtransport.moc"
