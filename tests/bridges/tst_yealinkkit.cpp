// The stand-in Yealink kit through its C functions and its control: the
// control's operations become callbacks on the kit's own thread (the keypad
// as a phone's: keys typed on hook go out behind the lifted hook), what the
// bridge sets shows in the state, and a kit started again finds the
// headsets still attached in its first scan.
#include "bridges/sdk/yealink/yealinkkit.h"
#include "callbacknotes.h"
#include "kitcontrolclient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// The kit's callbacks are plain C functions without a user pointer, so they can reach the test
// only through this one shared instance.
void note(const QString& text)
{
    callbackNotes::instance().note(text);
}

QStringList takeSeen(qsizetype count)
{
    return callbackNotes::instance().take(count);
}

void scanned()
{
    note(QStringLiteral("scanned"));
}

// The receiver owns the device info and has to free it, but only after the name has been copied
// into the note.
void attached(Yealink_DeviceInfo* device)
{
    note(QStringLiteral("attached %1 %2").arg(device->deviceId).arg(QString::fromUtf8(device->deviceName)));
    Yealink_FreeDeviceInfo(device);
}

void removed(int deviceId)
{
    note(QStringLiteral("removed %1").arg(deviceId));
}

// The input is noted as its number and the flag as 1 or 0, so "input 7 18 1" is input 18 of
// headset 7 going down.
void translated(int deviceId, Yealink_HidInput input, bool pressed)
{
    note(QStringLiteral("input %1 %2 %3").arg(deviceId).arg(int(input)).arg(pressed));
}

// Returns 0 when the kit started and 1 when it is running already. The two callbacks passed as
// null are ones these tests do not follow.
int initialize()
{
    return Yealink_Initialize(&scanned, &attached, &removed, nullptr, &translated, nullptr);
}

// The compact form has no line breaks; the control reads one op per line, so an indented object
// would be cut into pieces.
QByteArray line(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The tests share one running kit and run in the order declared. Headset 7 has to be attached at
// the end of each, and each has to take the callbacks it caused, or they would turn up in the next
// one's list.
class tst_yealinkkit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void controlBecomesCallbacks_data();
    void controlBecomesCallbacks();
    void settingsShowInTheState();
    void firstScanOfARestartedKitFindsTheHeadsets();

private:
    QString m_path;
    std::unique_ptr<kitControlClient> m_control;
};

void tst_yealinkkit::initTestCase()
{
    callbackNotes::instance();
    m_path = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/yealinkkit-control");
    // Has to be set before the kit starts, as the control picks its socket's path then.
    qputenv("ZUV_KIT_CONTROL", QFile::encodeName(m_path));
    QCOMPARE(initialize(), 0);
    // A second start is refused and keeps the first one's callbacks.
    QCOMPARE(Yealink_Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    m_control = std::make_unique<kitControlClient>();
    QVERIFY(m_control->connectTo(m_path));
    // The first scan is over before any headset is attached; taking its note here keeps it out of
    // the list checked after the attach.
    QCOMPARE(takeSeen(1), QStringList{"scanned"});
    QVERIFY(m_control->ask(R"({"op":"attach","id":7,"name":"Handset"})").value("ok").toBool());
    QCOMPARE(takeSeen(1), QStringList{"attached 7 Handset"});
}

void tst_yealinkkit::cleanupTestCase()
{
    m_control.reset();
    Yealink_Uninitialize();
    // Checked last, after the kit has stopped, so that it covers the callbacks of all the tests.
    QVERIFY(!callbackNotes::instance().cameOnTestThread());
}

void tst_yealinkkit::controlBecomesCallbacks_data()
{
    QTest::addColumn<bool>("offHook");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QStringList>("callbacks");

    // Neither helper sends an "id", so the ops go to the first headset, 7.
    const auto key = [](const char* text) { return line({{"op", "key"}, {"key", text}}); };
    const auto press = [](const char* button, bool value) { return line({{"op", "press"}, {"button", button}, {"value", value}}); };
    // Input 1 is the hook and its flag says whether it is lifted, whatever "value" was: answer
    // with false still gives 1, and hang up with true gives 0 in the next row. Mute and reject
    // pass their value on.
    QTest::newRow("answer lifts the hook") << false << QList<QByteArray>{press("answer", false)} << QStringList{"input 7 1 1"};
    QTest::newRow("hang up puts it down") << false << QList<QByteArray>{press("hangup", true)} << QStringList{"input 7 1 0"};
    QTest::newRow("mute pressed") << false << QList<QByteArray>{press("mute", true)} << QStringList{"input 7 2 1"};
    QTest::newRow("reject released") << false << QList<QByteArray>{press("reject", false)} << QStringList{"input 7 9 0"};
    // Four ops give seven callbacks. The keys typed on hook are held back until answer lifts the
    // hook; then each goes down and up in the order typed: 4 as input 18, * as 24, # as 25.
    QTest::newRow("keys on hook go behind the hook")
        << false << QList<QByteArray>{key("4"), key("*"), key("#"), press("answer", true)}
        << QStringList{"input 7 1 1", "input 7 18 1", "input 7 18 0", "input 7 24 1", "input 7 24 0", "input 7 25 1", "input 7 25 0"};
    // Only the two hook inputs come. Had the 4 been kept, "input 7 18 1" and "input 7 18 0" would
    // follow the answer.
    QTest::newRow("hang up forgets typed keys")
        << false << QList<QByteArray>{key("4"), press("hangup", true), press("answer", true)}
        << QStringList{"input 7 1 0", "input 7 1 1"};
    QTest::newRow("keys in a call go at once") << true << QList<QByteArray>{key("9")} << QStringList{"input 7 23 1", "input 7 23 0"};
    // Attaches the headset again under the same id and name, since the later tests still need it.
    QTest::newRow("detach") << false << QList<QByteArray>{R"({"op":"detach","id":7})", R"({"op":"attach","id":7,"name":"Handset"})"}
                            << QStringList{"removed 7", "attached 7 Handset"};
}

void tst_yealinkkit::controlBecomesCallbacks()
{
    QFETCH(bool, offHook);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QStringList, callbacks);

    // Sets the hook afresh for each row, as the answer or the call of the row before may have left
    // it lifted.
    QCOMPARE(Yealink_SetOffHook(7, offHook), 0);
    for (const QByteArray& each : lines)
        QVERIFY2(m_control->ask(each).value("ok").toBool(), each.constData());
    QCOMPARE(takeSeen(callbacks.size()), callbacks);
    // Asked after every row, so an unknown button is refused both on hook and in a call.
    QCOMPARE(m_control->ask(R"({"op":"press","button":"flash"})").value("error").toString(),
             QStringLiteral("no button \"flash\" on this headset"));
}

void tst_yealinkkit::settingsShowInTheState()
{
    // Empties the record of calls, so that the list compared at the end starts with this test's
    // own.
    m_control->calls(true);
    // Starts at a value the kit does not report here, so the 0 below shows that the call really
    // wrote it.
    int state = -1;
    QCOMPARE(Yealink_GetHidWorkingState(7, &state), 0);
    QCOMPARE(state, 0);
    QCOMPARE(Yealink_SetHidWorkingState(7, 1), 0);
    QCOMPARE(Yealink_SetRing(7, true), 0);
    QCOMPARE(Yealink_SetOffHook(7, true), 0);
    QCOMPARE(Yealink_SetMute(7, true), 0);
    QCOMPARE(Yealink_SetRing(8, true), 1);
    QCOMPARE(Yealink_GetHidWorkingState(8, &state), 1);
    // A headset attached with this flag refuses the working state: setting it returns 1 and
    // "online" stays false. Without a name it is called after its id, "Headset 9".
    QVERIFY(m_control->ask(R"({"op":"attach","id":9,"refuseWorkingState":true})").value("ok").toBool());
    QCOMPARE(takeSeen(1), QStringList{"attached 9 Headset 9"});
    QCOMPARE(Yealink_SetHidWorkingState(9, 1), 1);

    const QJsonArray devices = m_control->devices();
    QCOMPARE(devices.size(), 2);
    const QJsonObject seven = devices.at(0).toObject();
    QCOMPARE(seven.value("ringer").toBool(), true);
    QCOMPARE(seven.value("hook").toBool(), true);
    QCOMPARE(seven.value("mute").toBool(), true);
    QCOMPARE(seven.value("online").toBool(), true);
    QCOMPARE(devices.at(1).toObject().value("online").toBool(), false);
    // Calls that returned 1 are in the list too, in their place; the record shows what was asked
    // of the kit, not what worked. Ops sent through the control are not in it.
    QCOMPARE(m_control->calls(true),
             QStringList({"Yealink_GetHidWorkingState(7)", "Yealink_SetHidWorkingState(7,1)", "Yealink_SetRing(7,true)",
                          "Yealink_SetOffHook(7,true)", "Yealink_SetMute(7,true)", "Yealink_SetRing(8,true)",
                          "Yealink_GetHidWorkingState(8)", "Yealink_SetHidWorkingState(9,1)"}));
    QVERIFY(m_control->ask(R"({"op":"detach","id":9})").value("ok").toBool());
    QCOMPARE(takeSeen(1), QStringList{"removed 9"});
}

void tst_yealinkkit::firstScanOfARestartedKitFindsTheHeadsets()
{
    Yealink_Uninitialize();
    // The control goes with the kit, and no callback comes any more.
    QVERIFY(m_control->closedByPeer());
    QVERIFY(!QFile::exists(m_path));
    // Stopping the kit does not report its headsets as removed; a "removed 7" would show here.
    QCOMPARE(takeSeen(0), QStringList{});

    QCOMPARE(initialize(), 0);
    QCOMPARE(takeSeen(1), QStringList{"scanned"});
    // After a restart the first scan brings just "scanned" and no "attached 7", so the headset has
    // to be fetched with these two calls.
    QCOMPARE(Yealink_GetAttachedYealinkDeviceNumber(), 1);
    // There is room for two, but only one headset is attached; the result is the number of entries
    // filled in.
    Yealink_DeviceInfo devices[2] = {{-1, nullptr}, {-1, nullptr}};
    QCOMPARE(Yealink_GetAttachedYealinkDevices(2, devices), 1);
    QCOMPARE(devices[0].deviceId, 7);
    QCOMPARE(QString::fromUtf8(devices[0].deviceName), QStringLiteral("Handset"));
    // Entries filled in by the kit belong to the caller. Freeing one also sets its name to null,
    // so the name has to be compared before this.
    Yealink_FreeDeviceInfo(&devices[0]);
    QCOMPARE(devices[0].deviceName, nullptr);
    // The old connection ended with the first kit, so a new client is needed for the new socket.
    m_control = std::make_unique<kitControlClient>();
    QVERIFY(m_control->connectTo(m_path));
}

QTEST_GUILESS_MAIN(tst_yealinkkit)
#include "tst_yealinkkit.moc"
