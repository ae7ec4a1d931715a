// The Yealink bridge as the headset supervisor runs it, on the stand-in kit
// driven through the kit's control socket: every command → the kit calls it
// made, every headset input → the events the client read, the keypad, the
// devices coming and going, and the idle end that shuts the kit down.
#include "tests/bridges/bridgeclient.h"
#include "tests/bridges/bridgeprogram.h"
#include "tests/bridges/kitcontrolclient.h"

#include "tests/support/timescale.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

const QString pong = QStringLiteral("pong");
// Shared by button() and waitForBursts(), so the expected text and the counting of bursts cannot
// drift apart.
const QString buttonLog = QStringLiteral("log Button In Data Translated: ");

QByteArray command(const char* type, int callId)
{
    // The second raw string starts with the quote that closes the type: command("callActivate",
    // 101) gives {"type":"callActivate","callId":101}. The type is not escaped.
    return QByteArrayLiteral(R"({"type":")") + type + R"(","callId":)" + QByteArray::number(callId) + '}';
}

QByteArray op(const QJsonObject& object)
{
    // The compact form has no line breaks, so a request stays on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray press(const char* button, bool value = true)
{
    // Aimed at device 7, which init() attaches for each test. A test that makes another device
    // current can thus use it for input from the wrong one.
    return op({{"op", "press"}, {"id", 7}, {"button", button}, {"value", value}});
}

QByteArray key(const char* text)
{
    return op({{"op", "key"}, {"id", 7}, {"key", text}});
}

// The three pushes of one call's flags to device 7, in the order the bridge makes them.
QStringList pushed(bool offHook, bool ringer, bool mute, int device = 7)
{
    // The tests compare the calls in order: pushed(true, false, false) gives
    // Yealink_SetOffHook(7,true), Yealink_SetRing(7,false), Yealink_SetMute(7,false).
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return {QStringLiteral("Yealink_SetOffHook(%1,%2)").arg(device).arg(flag(offHook)),
            QStringLiteral("Yealink_SetRing(%1,%2)").arg(device).arg(flag(ringer)),
            QStringLiteral("Yealink_SetMute(%1,%2)").arg(device).arg(flag(mute))};
}

// What the bridge does when a device is attached and switched to the softphone.
QStringList attachCalls(int device)
{
    // Four calls, with the mute not among them. A device that refuses the second gets neither of
    // the last two.
    return {QStringLiteral("Yealink_GetHidWorkingState(%1)").arg(device),
            QStringLiteral("Yealink_SetHidWorkingState(%1,1)").arg(device),
            QStringLiteral("Yealink_SetOffHook(%1,false)").arg(device),
            QStringLiteral("Yealink_SetRing(%1,false)").arg(device)};
}

QString button(const char* input, bool pressed, const QString& number = {})
{
    // Without a number the text ends in "number: " with the space kept, which matters because the
    // events are compared whole. button("OffHook", true, "550") ends in "buttonInData: true
    // number: 550".
    return buttonLog + QStringLiteral("translatedInData: %1 buttonInData: %2 number: %3")
                           .arg(QLatin1String(input), pressed ? QStringLiteral("true") : QStringLiteral("false"), number);
}

bool done(kitControlClient& control, const QByteArray& line)
{
    // A reply without "ok", such as an error, reads as false.
    return control.ask(line).value("ok").toBool();
}

// Looks the device up in the kit's current list. An id that is not there gives an empty object,
// whose "hook" reads as false.
QJsonObject device(kitControlClient& control, int id)
{
    for (const QJsonValue& each : control.devices()) {
        if (each.toObject().value("id").toInt() == id)
            return each.toObject();
    }
    return {};
}

} // namespace

// QtTest calls init() before and cleanup() after each test function and each data row, so every
// one starts with a fresh bridge, one client and device 7 attached. The helpers work on the
// members that init() fills.
class tst_hsbridge3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void protocol_data();
    void protocol();
    void framing_data();
    void framing();
    void dialsOnlyAfterThePause();
    void removedDeviceTakesNoPushes();
    void newerDeviceBecomesCurrent();
    void deviceThatRefusesTheSoftphoneIsNotUsed();
    void inputOfAnotherDeviceIsDropped();
    void standInRefusesWhatItHasNot();
    void answersPingAndRefusesUnknownTypes();
    void idleEndShutsTheKitDown();

private:
    // Sends the commands and waits until the bridge has read them.
    void sendCommands(const QList<QByteArray>& commands);
    // Sends one ping and waits for its pong. The pong stays in the client's summaries, so tests
    // that compare the whole list take the pongs out first.
    bool roundTrip();
    // Waits for the n-th headset input burst the bridge logged.
    bool waitForBursts(qsizetype count);
    // The kit calls made from now until the pushes of a call of the test's
    // own (999) arrive, which the worker makes after all before them; at
    // least atLeast calls come first.
    QStringList callsUntilSentinel(qsizetype atLeast);
    // Fields in extra are passed on to the kit, but op and id are set last and replace any given
    // there.
    bool attach(int id, const QJsonObject& extra = {});

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<bridgeProgram> m_bridge;
    std::unique_ptr<bridgeClient> m_client;
    std::unique_ptr<kitControlClient> m_control;
    // Kept apart from m_control, so that the path can still be checked once the connection is
    // gone.
    QString m_controlPath;
};

void tst_hsbridge3::init()
{
    m_folder = std::make_unique<QTemporaryDir>(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                               + QStringLiteral("/yl-XXXXXX"));
    QVERIFY(m_folder->isValid());
    m_controlPath = m_folder->filePath(QStringLiteral("kit"));
    const QString serverName = m_folder->filePath(QStringLiteral("bridge"));
    m_bridge = std::make_unique<bridgeProgram>(QStringLiteral(ZUV_HSBRIDGE3));
    // The environment is handed over when the process starts, so both settings come before
    // start().
    m_bridge->setEnvironment(QStringLiteral("ZUV_KIT_CONTROL"), m_controlPath);
    // Just one test gets the short idle time; in the others the bridge could end during a long
    // wait. Comparing with a QLatin1String compares the text, not the pointers.
    if (QTest::currentTestFunction() == QLatin1String("idleEndShutsTheKitDown"))
        m_bridge->setEnvironment(QStringLiteral("ZUV_BRIDGE_IDLE_MS"), QString::number(scaledMs(3000)));
    QVERIFY(m_bridge->start(serverName));
    QVERIFY(m_bridge->waitForListening());
    m_client = std::make_unique<bridgeClient>();
    QVERIFY(m_client->connectTo(serverName));
    // The kit starts with the first client, and its control with it.
    m_control = std::make_unique<kitControlClient>();
    QVERIFY(m_control->connectTo(m_controlPath));
    // The kit's first scan runs on its own thread beside the worker's calls;
    // it finds nothing yet.
    QStringList calls = m_control->takeCalls(4);
    // Guards first() below, which needs at least one entry.
    QVERIFY(!calls.isEmpty());
    // The one call whose place is fixed: nothing may reach the kit before it is initialised.
    QCOMPARE(calls.first(), QStringLiteral("Yealink_Initialize()"));
    // The other three may come in any order, as they are made on two threads. Sorting makes them
    // comparable, and the expected list is written in alphabetical order to match.
    calls.sort();
    QCOMPARE(calls, QStringList({"Yealink_GetAttachedYealinkDeviceNumber()", "Yealink_Initialize()",
                                 "Yealink_SetSoftphoneReady(true)", "Yealink_SetStdHidEventsFromYealinkDevices(true)"}));
    QVERIFY(attach(7));
    // The announcement comes after the attach calls, so the next line can read them without
    // waiting.
    QVERIFY(m_client->waitForSummary(QStringLiteral("headsetConnected 7")));
    QCOMPARE(m_control->calls(true), attachCalls(7));
    // Drops the messages of the attach, so each test's events start empty.
    m_client->clear();
}

void tst_hsbridge3::cleanup()
{
    // Has to run before m_bridge is reset below, as the output goes with it.
    if (QTest::currentTestFailed() && m_bridge)
        qWarning("The bridge wrote:\n%s", m_bridge->output().constData());
    // Taken down from the outside in: the two connections, then the program, then the folder that
    // holds their sockets.
    m_control.reset();
    m_client.reset();
    m_bridge.reset();
    m_folder.reset();
}

bool tst_hsbridge3::attach(int id, const QJsonObject& extra)
{
    QJsonObject line = extra;
    line.insert("op", "attach");
    line.insert("id", id);
    return done(*m_control, op(line));
}

void tst_hsbridge3::sendCommands(const QList<QByteArray>& commands)
{
    for (const QByteArray& each : commands)
        m_client->send(each);
    // The pong shows that the bridge has read the commands, not that its worker has made their kit
    // calls. Tests that need those wait for the hook or for the sentinel.
    QVERIFY(roundTrip());
}

bool tst_hsbridge3::roundTrip()
{
    // Counted first, because pongs of earlier round trips are still in the list; one more than
    // before is the answer to this ping.
    const qsizetype pongs = m_client->summaries().count(pong);
    m_client->send(R"({"type":"ping"})");
    return QTest::qWaitFor([&] { return m_client->summaries().count(pong) > pongs; }, scaledMs(10000));
}

bool tst_hsbridge3::waitForBursts(qsizetype count)
{
    return QTest::qWaitFor([&] {
        // Counts all bursts since the last clear(), so a test waiting for its second passes 2.
        // begin() and end() come from two calls, which is valid as long as summaries() returns a
        // reference to one list.
        return std::count_if(m_client->summaries().begin(), m_client->summaries().end(),
                             [](const QString& summary) { return summary.startsWith(buttonLog); }) >= count;
    }, scaledMs(10000));
}

// Call 999 is not ended afterwards and would count as a further call for later commands, so this
// belongs at the end of a test.
QStringList tst_hsbridge3::callsUntilSentinel(qsizetype atLeast)
{
    m_client->send(command("callIncoming", 999));
    m_client->send(command("callActivate", 999));
    // An incoming call made active rings on device 7, so this fits while 7 is the device in use.
    const QStringList sentinel = pushed(false, true, false);
    QStringList calls;
    const bool arrived = QTest::qWaitFor([&] {
        calls += m_control->calls(true);
        // atLeast is needed because the test's own calls can look just like the sentinel. A
        // ringing call 101 pushes the same three calls; with atLeast 3 the wait goes on until six
        // are there, and the first three are returned.
        return calls.size() >= atLeast + sentinel.size() && calls.mid(calls.size() - sentinel.size()) == sentinel;
    }, scaledMs(10000));
    // The added line makes the comparison fail and shows the calls that did come.
    if (!arrived)
        return QStringList{QStringLiteral("(the sentinel's pushes never came)")} + calls;
    return calls.mid(0, calls.size() - sentinel.size());
}

void tst_hsbridge3::protocol_data()
{
    // Sent one by one before the inputs; the log of each comes first in the events.
    QTest::addColumn<QList<QByteArray>>("commands");
    // The hook the kit shows once the commands' pushes are done; the inputs wait for it.
    QTest::addColumn<bool>("hook");
    // Control lines; each press (and each key while the hook is off) is a burst of its own.
    QTest::addColumn<QList<QByteArray>>("inputs");
    // All messages of the row in order, pongs taken out, and compared whole.
    QTest::addColumn<QStringList>("events");
    // All kit calls of the row before the sentinel's, those of the commands as well as those of
    // the inputs.
    QTest::addColumn<QStringList>("calls");

    // Typed to match the column, since QtTest insists on the exact type for each value of a row.
    const QList<QByteArray> none;
    const QList<QByteArray> ringing = {command("callIncoming", 101), command("callActivate", 101)};
    const QList<QByteArray> calling = {command("callOutgoing", 101), command("callActivate", 101)};
    const QStringList ringingLog = {"log Set call incoming: 101", "log Set call active: 101"};
    const QStringList callingLog = {"log Set call outgoing: 101", "log Set call active: 101"};

    // Commands.
    QTest::newRow("incoming stays quiet until active") << QList<QByteArray>{command("callIncoming", 101)} << false << none
                                                       << QStringList{"log Set call incoming: 101"} << QStringList{};
    QTest::newRow("incoming made active rings") << ringing << false << none << ringingLog << pushed(false, true, false);
    // Both the log and the pushes are those of an ordinary incoming call: here the silent command
    // does not keep the headset from ringing.
    QTest::newRow("silent incoming rings as well")
        << QList<QByteArray>{command("callIncomingSilent", 101), command("callActivate", 101)} << false << none
        << QStringList{"log Set call incoming: 101", "log Set call active: 101"} << pushed(false, true, false);
    QTest::newRow("outgoing made active is off hook") << calling << true << none << callingLog << pushed(true, false, false);
    // Neither 105 nor -1 was announced, so there are no flags to push.
    QTest::newRow("active without a record pushes nothing")
        << QList<QByteArray>{command("callActivate", 105), command("callActivate", -1)} << false << none
        << QStringList{"log Set call active: 105", "log Set call active: -1"} << QStringList{};
    QTest::newRow("local answer") << QList<QByteArray>{command("callIncoming", 101), command("callLocalAnswer", 101)} << true
                                  << none << QStringList{"log Set call incoming: 101", "log Set call local answer: 101"}
                                  << pushed(true, false, false);
    QTest::newRow("remote answer") << QList<QByteArray>{command("callIncoming", 101), command("callRemoteAnswer", 101)} << true
                                   << none << QStringList{"log Set call incoming: 101", "log Set call remote answer: 101"}
                                   << pushed(true, false, false);
    // Muting pushes by itself, without callActivate. The hook is true from the outgoing call and
    // stays so in both pushes.
    QTest::newRow("microphone mute and unmute")
        << QList<QByteArray>{command("callOutgoing", 101), command("callMicrophoneMute", 101), command("callMicrophoneUnmute", 101)}
        << true << none
        << QStringList{"log Set call outgoing: 101", "log Set call mic mute: 101", "log Set call mic unmute: 101"}
        << pushed(true, false, true) + pushed(true, false, false);
    for (const char* end : {"callLocalHangup", "callLocalReject", "callRemoteHangup", "callRemoteReject"}) {
        // Static, so the table is built once for the four passes of the loop.
        static const QMap<QString, QString> texts = {{"callLocalHangup", "local hangup"}, {"callLocalReject", "local reject"},
                                                     {"callRemoteHangup", "remote hangup"}, {"callRemoteReject", "remote reject"}};
        // newRow() copies the name, so the temporary string behind qPrintable() need not outlive
        // the statement.
        QTest::newRow(qPrintable(QStringLiteral("%1 of the last call switches off").arg(end)))
            << QList<QByteArray>{command("callIncoming", 101), command(end, 101)} << false << none
            << QStringList{"log Set call incoming: 101", QStringLiteral("log Set call %1: 101").arg(texts.value(end))}
            << pushed(false, false, false);
    }
    // Call 102 remains, so nothing is switched off; with a single call, as in the rows above, the
    // three flags are pushed as false.
    QTest::newRow("hangup of one of two leaves the headset")
        << QList<QByteArray>{command("callIncoming", 101), command("callIncoming", 102), command("callLocalHangup", 101)} << false
        << none << QStringList{"log Set call incoming: 101", "log Set call incoming: 102", "log Set call local hangup: 101"}
        << QStringList{};
    // The test message at the end leaves no event at all, so two logs answer three messages.
    QTest::newRow("hold and unhold are only logged")
        << QList<QByteArray>{command("callHold", 101), command("callUnhold", 101),
                             QByteArrayLiteral(R"({"type":"test","number":3})")}
        << false << none
        << QStringList{"log (not implemented) Set call hold: 101", "log (not implemented) Set call unhold: 101"}
        << QStringList{};

    // Headset inputs.
    QTest::newRow("answer a ringing call") << ringing << false << QList<QByteArray>{press("answer")}
                                           << ringingLog + QStringList{button("OffHook", true), "callAccepted 101", "log Accept from headset"}
                                           << pushed(false, true, false) + pushed(true, false, false);
    // The first three calls come from the command, the last three from the press: the hook is set
    // back through a push too.
    QTest::newRow("hang up a call") << calling << true << QList<QByteArray>{press("hangup")}
                                    << callingLog + QStringList{button("OffHook", false), "callDisconnected 101", "log Hangup from headset"}
                                    << pushed(true, false, false) + pushed(false, false, false);
    // The outgoing call has the hook on already, so pressing answer changes nothing and is just
    // logged.
    QTest::newRow("hook as it is does nothing") << calling << true << QList<QByteArray>{press("answer")}
                                                << callingLog + QStringList{button("OffHook", true)} << pushed(true, false, false);
    // Each press is a burst of its own with its own log, event and push, the second undoing the
    // first.
    QTest::newRow("mute toggles whatever the flag")
        << calling << true << QList<QByteArray>{press("mute"), press("mute", false)}
        << callingLog + QStringList{button("Mute", true), "callMuted 101", "log Muted from headset", button("Mute", false),
                                    "callUnmuted 101", "log Unmuted from headset"}
        << pushed(true, false, false) + pushed(true, false, true) + pushed(true, false, false);
    QTest::newRow("reject a ringing call") << ringing << false << QList<QByteArray>{press("reject")}
                                           << ringingLog + QStringList{button("Reject", true), "callRejected 101", "log Reject from headset"}
                                           << pushed(false, true, false) + pushed(false, false, false);
    // Call 101 is known but was not made active, so the mute has no call to act on.
    QTest::newRow("mute without an active call is only logged") << QList<QByteArray>{command("callIncoming", 101)} << false
                                                                << QList<QByteArray>{press("mute")}
                                                                << QStringList{"log Set call incoming: 101", button("Mute", true)}
                                                                << QStringList{};

    // The keypad: keys typed on hook go out behind the hook input.
    QTest::newRow("number dialled") << none << false << QList<QByteArray>{key("5"), key("5"), key("0"), press("answer")}
                                    << QStringList{button("OffHook", true, "550"), "callOriginated 550",
                                                   "log Call originated from headset: 550"}
                                    << QStringList{};
    // The keys * and # are taken into the number in the order typed, just like digits.
    QTest::newRow("star and pound dialled")
        << none << false << QList<QByteArray>{key("*"), key("2"), key("1"), key("#"), press("answer")}
        << QStringList{button("OffHook", true, "*21#"), "callOriginated *21#", "log Call originated from headset: *21#"}
        << QStringList{};
    // A single digit is logged with the hook but starts no call. Two are enough, as
    // dialsOnlyAfterThePause() shows with 42.
    QTest::newRow("one digit dials nothing") << none << false << QList<QByteArray>{key("5"), press("answer")}
                                             << QStringList{button("OffHook", true, "5")} << QStringList{};
    // A burst longer than the worker keeps: its first 256 inputs count (the
    // hook, then 128 keys pressed and released).
    const QString kept(128, QLatin1Char('1'));
    // The hook is input 1, then each key adds two. 127 whole keys bring the count to 255 and input
    // 256 is the press of the 128th key, so 128 of the 200 digits are dialled.
    QTest::newRow("an endless burst is cut") << none << false << QList<QByteArray>(200, key("1")) + QList<QByteArray>{press("answer")}
                                             << QStringList{button("OffHook", true, kept), "callOriginated " + kept,
                                                            "log Call originated from headset: " + kept}
                                             << QStringList{};
    // Dialling needs a burst that begins with the hook. During a call the key goes out by itself
    // and is logged with its number, but no call starts.
    QTest::newRow("a burst that starts with a key is only logged")
        << calling << true << QList<QByteArray>{key("5")} << callingLog + QStringList{button("Key5", true, "5")}
        << pushed(true, false, false);
}

void tst_hsbridge3::protocol()
{
    QFETCH(QList<QByteArray>, commands);
    QFETCH(bool, hook);
    QFETCH(QList<QByteArray>, inputs);
    QFETCH(QStringList, events);
    QFETCH(QStringList, calls);

    sendCommands(commands);
    // Inputs depend on the hook: a key pressed while it is off is held back, one pressed during a
    // call goes out at once. Pressing before the command's push arrived would test the wrong case.
    QVERIFY(QTest::qWaitFor([&] { return device(*m_control, 7).value("hook").toBool() == hook; }, scaledMs(10000)));
    // Counts the bursts expected so far. Without the wait a second press could come before the
    // pause that ends a burst and be collected with the first.
    qsizetype bursts = 0;
    for (const QByteArray& input : inputs) {
        QVERIFY2(done(*m_control, input), input.constData());
        // A press is a burst of its own; so is a key while the hook is off.
        if (input.contains("press") || hook)
            QVERIFY(waitForBursts(++bursts));
    }
    QVERIFY(QTest::qWaitFor([&] { return m_client->summaries().size() >= events.size(); }, scaledMs(10000)));
    // A further pong after the expected events lets a surplus message arrive too, which the
    // comparison then catches.
    QVERIFY(roundTrip());
    QStringList received = m_client->summaries();
    received.removeAll(pong);
    QCOMPARE(received, events);
    QCOMPARE(callsUntilSentinel(calls.size()), calls);
}

void tst_hsbridge3::framing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Chooses between one send for the whole text and one for each byte; the expected result is
    // the same for both.
    QTest::addColumn<bool>("byteByByte");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("calls");

    const QByteArray outgoing = command("callOutgoing", 101);
    const QByteArray active = command("callActivate", 101);
    const QStringList logs = {"log Set call outgoing: 101", "log Set call active: 101"};
    QTest::newRow("two messages in one read") << outgoing + active << false << logs << pushed(true, false, false);
    QTest::newRow("one-byte reads") << outgoing + active << true << logs << pushed(true, false, false);
    // The bad message is framed by its braces and then refused by the JSON parser, whose own words
    // end the error. The active command behind it must still find call 101.
    QTest::newRow("malformed message between good ones")
        << outgoing + R"({"type":x})" + active << false
        << QStringList{logs.first(), "error Malformed request: not JSON: illegal number", logs.last()} << pushed(true, false, false);
    // The braces in the type must not end the message; the error shows the type complete.
    QTest::newRow("brace inside a string") << QByteArray(R"({"type":"x}{"})") << false
                                           << QStringList{"error Unsupported request type: x}{"} << QStringList{};
    // The padding alone reaches the limit of 1048576 bytes, so the message around it is past it.
    // It carries call 102, of which no log may appear, while 101 behind it works as usual.
    const QByteArray padding(1024 * 1024, 'a');
    QTest::newRow("message over 1 MiB")
        << QByteArray(R"({"type":"callOutgoing","callId":102,"pad":")") + padding + R"("})" + outgoing + active << false
        << QStringList{"error Malformed request: message longer than 1048576 bytes"} + logs << pushed(true, false, false);
}

void tst_hsbridge3::framing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, byteByByte);
    QFETCH(QStringList, events);
    QFETCH(QStringList, calls);

    if (byteByByte) {
        // as_const keeps the loop from detaching, and so copying, the shared byte array.
        for (const char byte : std::as_const(bytes))
            m_client->send(QByteArray(1, byte));
    } else {
        m_client->send(bytes);
    }
    // The ping follows the row's bytes on the same connection, so its pong also shows that the
    // bridge found the start of the next message again.
    QVERIFY(roundTrip());
    QStringList received = m_client->summaries();
    received.removeAll(pong);
    QCOMPARE(received, events);
    QCOMPARE(callsUntilSentinel(calls.size()), calls);
}

void tst_hsbridge3::dialsOnlyAfterThePause()
{
    QVERIFY(done(*m_control, key("4")));
    QVERIFY(done(*m_control, key("2")));
    // Started before the last input is sent, so the time measured cannot be shorter than the real
    // one and the check cannot fail through a late start.
    QElapsedTimer sinceLastInput;
    sinceLastInput.start();
    QVERIFY(done(*m_control, press("answer")));
    QVERIFY(m_client->waitForSummary(QStringLiteral("callOriginated 42")));
    // The inputs are collected until they pause for 100 ms.
    QVERIFY2(sinceLastInput.elapsed() >= 100, qPrintable(QString::number(sinceLastInput.elapsed())));
}

void tst_hsbridge3::removedDeviceTakesNoPushes()
{
    QVERIFY(done(*m_control, R"({"op":"detach","id":7})"));
    QVERIFY(m_client->waitForSummary(QStringLiteral("headsetRemoved 7")));
    // Sent while no device is attached: the call is recorded, but there is nothing to push to.
    sendCommands({command("callIncoming", 101), command("callActivate", 101)});
    QVERIFY(attach(8));
    QVERIFY(m_client->waitForSummary(QStringLiteral("headsetConnected 8")));
    // Attaching 8 does not bring the ringing call to it; a new callActivate does, from the record
    // made earlier.
    sendCommands({command("callActivate", 101)});
    // Seven calls are four for the attach and three for the push. None comes before them, so the
    // commands sent without a device made no call to the removed 7.
    QCOMPARE(m_control->takeCalls(7), attachCalls(8) + pushed(false, true, false, 8));
}

void tst_hsbridge3::newerDeviceBecomesCurrent()
{
    QVERIFY(attach(8));
    QVERIFY(m_client->waitForSummary(QStringLiteral("headsetConnected 8")));
    QVERIFY(done(*m_control, R"({"op":"detach","id":7})"));
    QVERIFY(m_client->waitForSummary(QStringLiteral("headsetRemoved 7")));
    // Drops the calls of attaching 8, leaving the pushes of the call below to compare.
    m_control->calls(true);
    sendCommands({command("callOutgoing", 101), command("callActivate", 101)});
    QVERIFY(QTest::qWaitFor([&] { return device(*m_control, 8).value("hook").toBool(); }, scaledMs(10000)));
    // All three go to 8 and none to 7: removing the older device does not take the newer one out
    // of use.
    QCOMPARE(m_control->calls(true), pushed(true, false, false, 8));
}

void tst_hsbridge3::deviceThatRefusesTheSoftphoneIsNotUsed()
{
    // Makes the kit turn down Yealink_SetHidWorkingState for this device.
    QVERIFY(attach(9, {{"refuseWorkingState", true}}));
    QVERIFY(m_client->waitForSummary(QStringLiteral("log SetHidWorkingState failed")));
    QVERIFY(!m_client->summaries().contains(QStringLiteral("headsetConnected 9")));
    // Two of the four calls in attachCalls(): after the refusal the hook and the ringer are not
    // touched.
    QCOMPARE(m_control->calls(true), QStringList({"Yealink_GetHidWorkingState(9)", "Yealink_SetHidWorkingState(9,1)"}));
    // Device 7 is still the one in use.
    sendCommands({command("callOutgoing", 101), command("callActivate", 101)});
    QCOMPARE(callsUntilSentinel(3), pushed(true, false, false));
}

void tst_hsbridge3::inputOfAnotherDeviceIsDropped()
{
    QVERIFY(attach(8));
    QVERIFY(m_client->waitForSummary(QStringLiteral("headsetConnected 8")));
    // Device 8 is current by now, so the call rings there, while press() below acts on 7.
    sendCommands({command("callIncoming", 101), command("callActivate", 101)});
    QVERIFY(done(*m_control, press("answer")));
    QVERIFY(m_client->waitForSummary(QStringLiteral("log problem in buttonInDataTranslated")));
    // Gives a callAccepted that was wrongly sent time to arrive before its absence is checked.
    QVERIFY(roundTrip());
    QVERIFY(!m_client->summaries().contains(QStringLiteral("callAccepted 101")));
}

void tst_hsbridge3::standInRefusesWhatItHasNot()
{
    QCOMPARE(m_control->ask(press("flash")).value("error").toString(), QStringLiteral("no button \"flash\" on this headset"));
    // Device 9 was not attached in this test, so the kit has to answer with an error.
    QVERIFY(m_control->ask(op({{"op", "press"}, {"id", 9}, {"button", "answer"}})).contains("error"));
    QVERIFY(roundTrip());
    // Refused presses must not reach the bridge: the pong of the round trip is all the client has.
    QCOMPARE(m_client->summaries(), QStringList{pong});
}

void tst_hsbridge3::answersPingAndRefusesUnknownTypes()
{
    // Two messages in one send with nothing between them. The type differs from the known callHold
    // in its first letter alone, so names are matched by case.
    m_client->send(R"({"type":"ping"}{"type":"CallHold","callId":101})");
    QVERIFY(m_client->waitForMessages(2));
    QCOMPARE(m_client->summaries(), QStringList({pong, "error Unsupported request type: CallHold"}));
}

void tst_hsbridge3::idleEndShutsTheKitDown()
{
    // The bridge ends once pings stop; on its way out it shuts the kit down,
    // which closes the kit's control.
    m_control.reset();
    m_client.reset();
    // init() set the short idle time for this test by its name; renaming the function would leave
    // the bridge with its own setting.
    QVERIFY(m_bridge->waitForExit(0, 60000));
    QVERIFY(!QFileInfo::exists(m_controlPath));
}

// A QCoreApplication is enough here: the sockets need its event loop, but no window is opened.
QTEST_GUILESS_MAIN(tst_hsbridge3)
#include "tst_hsbridge3.moc"
