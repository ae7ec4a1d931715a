// hidlink's transport in this process on the headsets simheadset serves in
// another, through ZUV_HIDLINK_SIMULATOR: enumeration and descriptors read
// across, buttons arriving as input reports, output reports lighting the
// headset, an ioctl's failure carried back, unplug and plug.
#include "hidlink/hidrawops.h"
#include "hidlink/hidrawsimulator.h"
#include "hidlink/hidtransport.h"
#include "simheadsetprogram.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QMutex>
#include <QTest>

namespace {

// What the receive thread delivered: each report's values as
// "page:usage=hex ...", and the exception codes.
struct deliveries {
    // Joins the linked list of values into one text, with page and usage as four hex digits and
    // the data in hex: page 0x0B, usage 0x20 and a data byte of 1 give "000b:0020=01".
    static void data(hid_handle*, usage_value* values)
    {
        QStringList parts;
        for (const usage_value* value = values; value; value = value->next)
            parts << QStringLiteral("%1:%2=%3")
                         .arg(value->usage_page, 4, 16, QChar(u'0'))
                         .arg(value->usage, 4, 16, QChar(u'0'))
                         .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(value->data), value->length).toHex()));
        // The text is built before locking, so the test thread is held up only for the append.
        QMutexLocker locker(&lock);
        inputs.append(parts.join(u' '));
    }
    static void exception(hid_handle*, int32_t code)
    {
        QMutexLocker locker(&lock);
        exceptions.append(code);
    }
    // Hands over what has come in and leaves the list empty under one lock, so a report arriving
    // meanwhile is neither lost nor seen twice.
    static QStringList takeInputs()
    {
        QMutexLocker locker(&lock);
        return std::exchange(inputs, {});
    }
    static QList<int> takeExceptions()
    {
        QMutexLocker locker(&lock);
        return std::exchange(exceptions, {});
    }
    // Static because the transport takes plain function pointers, which carry no object. All tests
    // therefore share these lists, and the lock guards both.
    static inline QMutex lock;
    static inline QStringList inputs;
    static inline QList<int> exceptions;
};

// The serials listed for Poly's vendor id.
QStringList serials()
{
    QStringList found;
    hid_device* list = get_device_list(0x047F, 0, nullptr, nullptr, 0, nullptr, 0);
    for (const hid_device* device = list; device; device = device->next)
        found << QString::fromWCharArray(device->serial);
    // The strings were copied out of the list by now, so it can be freed.
    free_hid_device_list(list);
    return found;
}

// One headset opened by serial, closed at the end.
class openHeadset
{
public:
    // Opens the first device listed under the serial. With none listed both pointers are null, so
    // a test checks handle() or device() before it uses them. m_list must stay declared before
    // m_handle, which is made from it.
    explicit openHeadset(const wchar_t* serial)
        : m_list(get_device_list(0x047F, 0, serial, nullptr, 0, nullptr, 0))
        , m_handle(m_list ? open_device(m_list, deliveries::data, deliveries::exception) : nullptr)
    {
    }
    ~openHeadset()
    {
        // The handle is closed before the list it was opened from is freed.
        if (m_handle)
            close_device(m_handle);
        free_hid_device_list(m_list);
    }
    hid_handle* handle() const { return m_handle; }
    const hid_device* device() const { return m_list; }

private:
    hid_device* m_list;
    hid_handle* m_handle;
};

QJsonObject op(const char* name, int id)
{
    return {{QStringLiteral("op"), QString::fromLatin1(name)}, {QStringLiteral("id"), id}};
}

QJsonObject press(const char* button)
{
    return {{QStringLiteral("op"), QStringLiteral("press")}, {QStringLiteral("id"), 1},
            {QStringLiteral("button"), QString::fromLatin1(button)}};
}

// Compared with the whole reply, so any extra field, such as an error, fails the test.
const QJsonObject ok{{QStringLiteral("ok"), true}};

} // namespace

class tst_simheadset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Two headsets, with the ids 1 and 2: most tests use the first, and the second shows that
        // listing and unplugging tell them apart.
        QVERIFY(m_sim.start(2));
        // Read once, at the transport's first use: that is below.
        qputenv(HIDRAW_SIMULATOR_VARIABLE, QFile::encodeName(m_sim.folder()));
        // The simulator's calls have to be there and be the ones in use, or the tests would look
        // at the machine's real devices.
        QVERIFY(hidraw_simulator_ops());
        QCOMPARE(hidraw_current_ops(), hidraw_simulator_ops());
    }

    // The lists outlive each test, so what is left in them is dropped here, or a late report could
    // satisfy the next test.
    void cleanup()
    {
        deliveries::takeInputs();
        deliveries::takeExceptions();
    }

    void enumeration()
    {
        // The order counts here as well: the comparison expects headset 1 before headset 2.
        QCOMPARE(serials(), (QStringList{QStringLiteral("SIM-POLY-1"), QStringLiteral("SIM-POLY-2")}));
        const openHeadset headset(L"SIM-POLY-2");
        QVERIFY(headset.device());
        QCOMPARE(QString::fromWCharArray(headset.device()->manufacturer), QStringLiteral("Poly"));
        QCOMPARE(QString::fromWCharArray(headset.device()->product), QStringLiteral("Simulated Headset 2"));
        // The descriptor came across: a telephony headset collection.
        QCOMPARE(headset.device()->collections->usage_page, 0x0B);
        QCOMPARE(headset.device()->collections->usage, 0x05);
    }

    void buttonsReachTheReader_data()
    {
        // Each row names a button and the value that has to turn up among the delivered ones,
        // written as deliveries::data writes it.
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("input");
        QTest::newRow("answer holds the hook") << QByteArray("answer") << QStringLiteral("000b:0020=01");
        QTest::newRow("mute clicks") << QByteArray("mute") << QStringLiteral("000b:002f=01");
        QTest::newRow("reject clicks") << QByteArray("reject") << QStringLiteral("000b:0007=01");
        QTest::newRow("flash clicks") << QByteArray("flash") << QStringLiteral("000b:0021=01");
    }

    void buttonsReachTheReader()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, input);
        const openHeadset headset(L"SIM-POLY-1");
        QVERIFY(headset.handle());
        // A press is refused while no program has the headset open, so the simulator has to see
        // the open first.
        QVERIFY(m_sim.waitForState(1, QStringLiteral("online"), true));
        QCOMPARE(m_sim.ask(press(button.constData())), ok);
        QStringList seen;
        // What was taken is gone from the shared list, so each try adds to seen. The search is for
        // a part of the text because a click brings two reports, and the hook that the answer row
        // leaves held can show up beside another button.
        QTRY_VERIFY2_WITH_TIMEOUT((seen += deliveries::takeInputs()).join(u'|').contains(input),
                                  qPrintable(seen.join(u'|')), scaledMs(10000));
    }

    void holdIsRefused()
    {
        const openHeadset headset(L"SIM-POLY-1");
        // The refusal comes from the button's name, before any report is sent, and its text must
        // say that hold is the cause.
        QVERIFY(m_sim.ask(press("hold")).value(QStringLiteral("error")).toString().contains(QLatin1String("hold")));
    }

    void outputsLightTheHeadset()
    {
        const openHeadset headset(L"SIM-POLY-1");
        QVERIFY(headset.handle());
        // Page 0x08 holds the lights, and 0x18 is ring. Setting a usage only prepares the report;
        // write_device() sends it, and the headset sees a lights byte of 4.
        QVERIFY(set_usage(headset.handle(), 0x08, 0x18));
        QVERIFY(write_device(headset.handle(), nullptr));
        QVERIFY(m_sim.waitForState(1, QStringLiteral("ringer"), true));
        // Ring goes off while off-hook (0x17) and mute (0x09) come on, all in one report: the
        // lights byte goes from 4 to 3.
        QVERIFY(unset_usage(headset.handle(), 0x08, 0x18));
        QVERIFY(set_usage(headset.handle(), 0x08, 0x17));
        QVERIFY(set_usage(headset.handle(), 0x08, 0x09));
        QVERIFY(write_device(headset.handle(), nullptr));
        QVERIFY(m_sim.waitForState(1, QStringLiteral("hook"), true));
        const QJsonObject lights = m_sim.state(1);
        QCOMPARE(lights.value(QStringLiteral("ringer")), false);
        QCOMPARE(lights.value(QStringLiteral("mute")), true);
        QCOMPARE(lights.value(QStringLiteral("hold")), false);
    }

    void ioctlFailureComesBack()
    {
        const openHeadset headset(L"SIM-POLY-1");
        // The failed ioctl travels back as a result and an errno in the answer, and the transport
        // turns it into a null report.
        QVERIFY(headset.handle());
        // The headset answers no feature reads.
        QCOMPARE(get_feature_report(headset.handle(), 5), nullptr);
    }

    void unplugAndPlug()
    {
        {
            // The scope closes the lost handle before the headset is plugged in again.
            const openHeadset headset(L"SIM-POLY-1");
            QVERIFY(headset.handle());
            QCOMPARE(m_sim.ask(op("detach", 1)), ok);
            QList<int> lost;
            // Tries add up in lost, and the comparison is exact: the loss has to be reported with
            // this one code and no other beside it.
            QTRY_COMPARE_WITH_TIMEOUT(lost += deliveries::takeExceptions(), QList<int>{HID_EXCEPTION_DEVICE_LOST},
                                      scaledMs(10000));
            // Only the unplugged headset leaves the list; the other one is still served.
            QCOMPARE(serials(), QStringList{QStringLiteral("SIM-POLY-2")});
            QVERIFY(m_sim.ask(press("answer")).contains(QStringLiteral("error")));
        }
        QVERIFY(m_sim.waitForState(2, QStringLiteral("online"), false));
        // The id is known, so this plugs the same simulated headset back in, under its old serial
        // and node.
        QCOMPARE(m_sim.ask(op("attach", 1)), ok);
        QCOMPARE(serials(), (QStringList{QStringLiteral("SIM-POLY-1"), QStringLiteral("SIM-POLY-2")}));
        // A fresh open is needed, as the earlier handle went with the unplugged device.
        const openHeadset again(L"SIM-POLY-1");
        QVERIFY(again.handle());
        QVERIFY(m_sim.waitForState(1, QStringLiteral("online"), true));
    }

private:
    // Shared by all tests and ended with the test object, so a headset one test unplugs has to be
    // plugged in again before the next.
    simHeadsetProgram m_sim;
};

// The tests need Qt's core application but no display.
QTEST_GUILESS_MAIN(tst_simheadset)
#include "tst_simheadset.moc"
