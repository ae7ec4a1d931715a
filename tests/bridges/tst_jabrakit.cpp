// The stand-in Jabra kit: its control's operations become the kit's
// callbacks on a thread of its own (buttons as the bridge's table expects
// them), what the bridge sets shows in the state, and the control goes
// with the kit.
#include "bridges/sdk/jabra/jabrakit.h"
#include "kitcontrolclient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <mutex>
#include <thread>

namespace {

// Drives the kit from both ends in one process and compares the results. A JSON line sent through
// the control makes the kit call back on its own thread; the callback writes a line of text into a
// shared list, and the test thread polls that list until the expected number has come. In the
// other direction the Jabra functions are called directly and read back through the control. The
// kit is started once and shared, with devices 7 and 8 attached throughout, so each test must
// leave the list empty and both devices present.
std::mutex seenMutex;
QStringList seen;
bool onTestThread = false;
std::thread::id testThread;

void note(const QString& text)
{
    std::lock_guard lock(seenMutex);
    seen.append(text);
    // Once true it stays true, so a single callback on the test thread is still known when
    // cleanupTestCase checks it.
    onTestThread = onTestThread || std::this_thread::get_id() == testThread;
}

QStringList takeSeen()
{
    std::lock_guard lock(seenMutex);
    // Reads and empties the list under one lock, so a callback arriving meanwhile is kept for the
    // next call and not lost.
    return std::exchange(seen, {});
}

// Polled by QTRY_COMPARE, which evaluates its expression repeatedly; takeSeen() there would throw
// away lines between two polls.
int seenCount()
{
    std::lock_guard lock(seenMutex);
    return int(seen.size());
}

void attached(Jabra_DeviceInfo info)
{
    note(QStringLiteral("attached %1 %2 %3 %4 %5")
             .arg(info.deviceId)
             .arg(info.connection)
             .arg(info.parentDeviceId)
             .arg(info.isDongle)
             .arg(info.errorStatus));
    // The callback releases the device info it was handed, after the values have been copied into
    // the text.
    Jabra_FreeDeviceInfo(info);
}

void removed(unsigned short deviceId)
{
    note(QStringLiteral("removed %1").arg(deviceId));
}

void translated(unsigned short deviceId, Jabra_HidInput input, bool pressed)
{
    note(QStringLiteral("button %1 %2 %3").arg(deviceId).arg(int(input)).arg(pressed));
}

void scanned()
{
    note(QStringLiteral("scanned"));
}

} // namespace

class tst_jabrakit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void controlBecomesCallbacks_data();
    void controlBecomesCallbacks();
    void settingsShowInTheState();

private:
    kitControlClient m_control;
};

void tst_jabrakit::initTestCase()
{
    // Set before the kit starts, because its callbacks compare against this from their own thread.
    testThread = std::this_thread::get_id();
    QVERIFY(Jabra_InitializeV2(scanned, attached, removed, nullptr, translated, false, nullptr));
    // A second start is refused while the kit is running, and the single "scanned" below belongs
    // to the first.
    QVERIFY(!Jabra_InitializeV2(scanned, attached, removed, nullptr, translated, false, nullptr));
    QTRY_COMPARE(seenCount(), 1);
    QCOMPARE(takeSeen(), QStringList{"scanned"});
    QVERIFY(m_control.connectTo(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/zuv-kit-jabra")));
    QCOMPARE(m_control.ask(R"({"op":"attach","id":7})"), QJsonObject({{"ok", true}}));
    // Device 7 was attached with an id alone and shows zeros; this one fills in every field,
    // giving "attached 8 2 7 1 1".
    QCOMPARE(m_control.ask(R"({"op":"attach","id":8,"connection":2,"parent":7,"dongle":true,"errorStatus":1})"),
             QJsonObject({{"ok", true}}));
    QTRY_COMPARE(seenCount(), 2);
    QCOMPARE(takeSeen(), (QStringList{"attached 7 0 0 0 0", "attached 8 2 7 1 1"}));
}

void tst_jabrakit::cleanupTestCase()
{
    QVERIFY(Jabra_Uninitialize());
    // Stopping twice fails the second time, and a setting made afterwards reports Not_Initialized
    // even for device 7, which was attached.
    QVERIFY(!Jabra_Uninitialize());
    QVERIFY(!QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/zuv-kit-jabra")));
    QCOMPARE(Jabra_SetRinger(7, true), Not_Initialized);
    QVERIFY(!onTestThread);
}

void tst_jabrakit::controlBecomesCallbacks_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("callback");

    // Answer and hangup share input 1 and differ in the pressed flag. The button fixes that flag
    // itself: "value" is false here, yet 1 is expected.
    QTest::newRow("answer") << QByteArray(R"({"op":"press","id":7,"button":"answer","value":false})") << "button 7 1 1";
    QTest::newRow("hangup") << QByteArray(R"({"op":"press","id":8,"button":"hangup"})") << "button 8 1 0";
    // Without an id the press goes to device 7, and without a value it counts as pressed.
    QTest::newRow("mute") << QByteArray(R"({"op":"press","button":"mute"})") << "button 7 2 1";
    QTest::newRow("mute released") << QByteArray(R"({"op":"press","button":"mute","value":false})") << "button 7 2 0";
    QTest::newRow("reject") << QByteArray(R"({"op":"press","button":"reject"})") << "button 7 22 1";
    QTest::newRow("online") << QByteArray(R"({"op":"press","button":"online","value":false})") << "button 7 18 0";
    QTest::newRow("raw input") << QByteArray(R"({"op":"press","button":"input","input":99})") << "button 7 99 1";
    QTest::newRow("key 5") << QByteArray(R"({"op":"key","key":"5"})") << "button 7 10 1";
    QTest::newRow("key star") << QByteArray(R"({"op":"key","key":"*"})") << "button 7 15 1";
    QTest::newRow("key pound") << QByteArray(R"({"op":"key","key":"#"})") << "button 7 16 1";
    // An empty callback text stands for a request that must be answered with an error.
    QTest::newRow("unknown button") << QByteArray(R"({"op":"press","button":"volume"})") << "";
    QTest::newRow("detach and attach") << QByteArray(R"({"op":"detach","id":7})") << "removed 7";
}

void tst_jabrakit::controlBecomesCallbacks()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, callback);

    const QJsonObject reply = m_control.ask(line);
    if (callback.isEmpty()) {
        QVERIFY(reply.contains("error"));
        return;
    }
    QCOMPARE(reply, QJsonObject({{"ok", true}}));
    // The reply and the callback come by different threads, so the callback may still be on its
    // way when the reply has been read.
    QTRY_COMPARE(seenCount(), 1);
    QCOMPARE(takeSeen(), QStringList{callback});
    // Puts device 7 back for settingsShowInTheState and takes the "attached" line, so the list is
    // empty again.
    if (line.contains("detach")) {
        QCOMPARE(m_control.ask(R"({"op":"attach","id":7})"), QJsonObject({{"ok", true}}));
        QTRY_COMPARE(seenCount(), 1);
        QCOMPARE(takeSeen(), QStringList{"attached 7 0 0 0 0"});
    }
}

void tst_jabrakit::settingsShowInTheState()
{
    // Starts the record afresh, as the list compared below holds only the calls made from here on.
    m_control.calls(true);
    QCOMPARE(Jabra_SetSoftphoneReady(true), Return_Ok);
    QCOMPARE(Jabra_SetHidWorkingState(7, HID_STATE_TRANSLATED), Return_Ok);
    QCOMPARE(Jabra_SetOffHook(7, true), Return_Ok);
    QCOMPARE(Jabra_SetRinger(8, true), Return_Ok);
    QCOMPARE(Jabra_SetMute(7, true), Return_Ok);
    QCOMPARE(Jabra_SetOnline(8, true), Return_Ok);
    // Device 9 was never attached, so the call is refused, yet it still appears in the record of
    // calls.
    QCOMPARE(Jabra_SetMute(9, true), Device_Unknown);
    QCOMPARE(QByteArray(Jabra_GetErrorString(1)), QByteArray("The device could not be opened"));
    QCOMPARE(m_control.calls(),
             QStringList({"SetSoftphoneReady(true)", "SetHidWorkingState(7,2)", "SetOffHook(7,true)", "SetRinger(8,true)",
                         "SetMute(7,true)", "SetOnline(8,true)", "SetMute(9,true)", "GetErrorString(1)"}));
    const QJsonArray devices = m_control.devices();
    QCOMPARE(devices.size(), 2);
    // Device 7 was detached and attached again in between: only what came since.
    QJsonObject eight = devices.at(0).toObject();
    // Attaching device 7 again put it behind device 8, hence the order of the two indexes.
    QJsonObject seven = devices.at(1).toObject();
    QCOMPARE(seven.value("id"), QJsonValue(7));
    QCOMPARE(seven.value("hook"), QJsonValue(true));
    QCOMPARE(seven.value("mute"), QJsonValue(true));
    QCOMPARE(seven.value("ringer"), QJsonValue(false));
    QCOMPARE(seven.value("hidWorkingState"), QJsonValue(2));
    QCOMPARE(eight.value("ringer"), QJsonValue(true));
    QCOMPARE(eight.value("online"), QJsonValue(true));
    // Device 7 is off hook and device 8 is not: a setting reaches only the device it names.
    QCOMPARE(eight.value("hook"), QJsonValue(false));
}

QTEST_GUILESS_MAIN(tst_jabrakit)
#include "tst_jabrakit.moc"
