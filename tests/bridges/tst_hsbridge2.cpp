// The Jabra bridge program with the stand-in Jabra kit, over real sockets:
// each command and the kit calls it makes on every attached device, each
// headset button and the messages the client reads, devices coming and
// going, a second client, and the kit's end with the bridge's.
#include "tests/bridges/bridgeclient.h"
#include "tests/bridges/bridgeprogram.h"
#include "tests/bridges/kitcontrolclient.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Compared with whole summaries by count() and lastIndexOf(), so a log line that merely contains
// the word does not match.
const QString pong = QStringLiteral("pong");

QByteArray command(const char* type, int callId)
{
    // The type goes in unescaped, so it must hold no quote or backslash. command("callIncoming",
    // 101) gives {"callId":101,"type":"callIncoming"} with nothing after the brace, so results can
    // be joined with + into one stream of messages.
    return QByteArrayLiteral(R"({"callId":)") + QByteArray::number(callId) + ",\"type\":\"" + type + "\"}";
}

// What one push of the headset's state does on one device.
QStringList push(int device, bool offHook, bool ringer, bool mute)
{
    // The order hook, ringer, mute is part of what the tests compare: push(7, true, false, false)
    // gives SetOffHook(7,true), SetRinger(7,false), SetMute(7,false).
    const auto text = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return {QStringLiteral("SetOffHook(%1,%2)").arg(device).arg(text(offHook)),
            QStringLiteral("SetRinger(%1,%2)").arg(device).arg(text(ringer)),
            QStringLiteral("SetMute(%1,%2)").arg(device).arg(text(mute))};
}

// ... on both headsets of the rig.
QStringList pushBoth(bool offHook, bool ringer, bool mute)
{
    // All three calls for 7 come before those for 8, the order in which start() attaches them.
    return push(7, offHook, ringer, mute) + push(8, offHook, ringer, mute);
}

QStringList logs(const QStringList& texts)
{
    QStringList summaries;
    for (const QString& text : texts)
        summaries.append(QStringLiteral("log ") + text);
    return summaries;
}

QString button(int device, const char* input, bool pressed)
{
    // The first arg() fills %1 and the second fills the two lowest markers left, so the input
    // lands in %2 and the flag in %3: button(7, "OffHook", true) ends in "7 translatedInData:
    // OffHook buttonInData: true".
    return QStringLiteral("log Button In Data Translated: %1 translatedInData: %2 buttonInData: %3")
        .arg(device)
        .arg(QLatin1String(input), pressed ? QStringLiteral("true") : QStringLiteral("false"));
}

// hsbridge2 in a private folder, its kit's control beside its socket, and
// a client connected to it.
class jabraRig
{
public:
    jabraRig()
        : m_folder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/jabra-XXXXXX"))
        , program(QStringLiteral(ZUV_TEST_HSBRIDGE2))
    {
        // Has to be set before start(), since a process gets its environment when it is launched.
        // kitPath() works here because m_folder is declared, and so constructed, ahead of program.
        program.setEnvironment(QStringLiteral("ZUV_KIT_CONTROL"), kitPath());
    }

    QString path() const { return m_folder.filePath(QStringLiteral("hsbridge2")); }
    QString kitPath() const { return m_folder.filePath(QStringLiteral("kit")); }

    // Started, connected, and the kit initialised with the headsets 7 and 8
    // attached; what that took is cleared from the client and the kit.
    bool start(int idleMs = 0)
    {
        // With 0 the variable stays unset and the bridge keeps its own idle time. Like the control
        // path, it must be in place before the program starts.
        if (idleMs > 0)
            program.setEnvironment(QStringLiteral("ZUV_BRIDGE_IDLE_MS"), QString::number(idleMs));
        // The kit's control socket appears once a client has connected, so the kit is connected
        // last; the || chain stops at the first step that fails.
        if (!program.start(path()) || !program.waitForListening() || !client.connectTo(path())
            || !kit.connectTo(kitPath()))
            return false;
        // Waiting until 7 is announced before attaching 8 fixes the order of the two devices,
        // which pushBoth() relies on.
        for (int device : {7, 8}) {
            if (!kit.ask(QStringLiteral(R"({"op":"attach","id":%1})").arg(device).toUtf8()).contains(QStringLiteral("ok"))
                || !client.waitForSummary(QStringLiteral("headsetConnected %1").arg(device)))
                return false;
        }
        // Each attach switches the headset's hook, ringer and mute off.
        kit.takeCalls(2 + 2 * 5);
        // The twelve calls taken are InitializeV2 and SetSoftphoneReady, then for each headset
        // SetHidWorkingState, FreeDeviceInfo and three pushes. The messages dropped here are the
        // logs and announcements of the two attaches, which would otherwise lead the lists the
        // tests compare.
        client.clear();
        return true;
    }

    // The messages up to the pong of a ping sent now, which come after
    // everything the bridge did for what it was sent before (pings among
    // it: their pongs are kept).
    QStringList answersUntilPong(int pingsBefore = 0)
    {
        client.send(R"({"type":"ping"})");
        // With pingsBefore 1 a second pong is needed, because the first belongs to the test's own
        // ping. On a timeout the caller gets a list that matches no expected one.
        if (!QTest::qWaitFor([&] { return client.summaries().count(pong) > pingsBefore; }, scaledMs(10000)))
            return {QStringLiteral("no pong")};
        QStringList summaries = client.summaries();
        // Cuts at the last pong, so an earlier one stays in: the summaries pong, pong come back as
        // a single pong, as the row "ping" expects.
        summaries = summaries.mid(0, summaries.lastIndexOf(pong));
        client.clear();
        return summaries;
    }

    // The messages and kit calls since the last look, up to those of the
    // online button (released) pressed now on the first attached headset:
    // the kit calls back in order and the bridge calls the kit from one
    // thread in order, so they come after everything before. devices: how
    // many headsets the bridge pushes to.
    struct outcome
    {
        // Summaries read before the sentinel's log, in the order they came.
        QStringList answers;
        // Kit calls with the sentinel's SetOnline calls cut off the end.
        QStringList calls;
    };
    // devices must equal the number of attached headsets. With one attached and 2 passed, the wait
    // runs to its deadline and a real call is cut off as well; a number too low leaves a SetOnline
    // among the calls or for the next look.
    outcome untilSentinel(int devices = 2)
    {
        outcome seen;
        kit.ask(R"({"op":"press","button":"online","value":false})");
        // The online button with false can be told from the test's own press of it, which sends
        // true. The device number between the two matched parts is ignored, since the first
        // attached headset may be 7, 8 or another.
        const auto isSentinel = [](const QString& summary) {
            return summary.startsWith(QLatin1String("log Button In Data Translated: "))
                && summary.endsWith(QLatin1String("translatedInData: Online buttonInData: false"));
        };
        // Gives the index of the sentinel's log, or the size of the list when it has not come yet.
        // Both iterators are taken from one local list, as their difference needs.
        const auto sentinelAt = [&] {
            const QStringList summaries = client.summaries();
            return std::find_if(summaries.begin(), summaries.end(), isSentinel) - summaries.begin();
        };
        if (!QTest::qWaitFor([&] { return sentinelAt() < client.summaries().size(); }, scaledMs(10000)))
            return {{QStringLiteral("no sentinel")}, {}};
        seen.answers = client.summaries().mid(0, sentinelAt());
        client.clear();
        // Counts the SetOnline(...,false) calls at the very end of the list: SetMute(8,false),
        // SetOnline(7,false), SetOnline(8,false) gives 2. Another call behind them would bring the
        // count back to 0.
        const auto trailing = [](const QStringList& calls) {
            qsizetype count = 0;
            while (count < calls.size() && calls.at(calls.size() - 1 - count).startsWith(QLatin1String("SetOnline("))
                   && calls.at(calls.size() - 1 - count).endsWith(QLatin1String(",false)")))
                ++count;
            return count;
        };
        // Messages and kit calls arrive over separate sockets, so having read the sentinel's log
        // does not mean its SetOnline calls are here. They get a deadline of their own.
        QDeadlineTimer deadline(scaledMs(10000));
        while (trailing(seen.calls) < devices && !deadline.hasExpired()) {
            // Added to what earlier looks brought, so a sentinel split over two looks is still
            // counted in full.
            seen.calls += kit.calls(true);
            if (trailing(seen.calls) < devices)
                QTest::qWait(10);
        }
        // qMin keeps the new size from going below zero when the deadline passed with fewer calls
        // than devices.
        seen.calls.resize(seen.calls.size() - qMin<qsizetype>(devices, seen.calls.size()));
        return seen;
    }

private:
    // Declared first, so it is destroyed last: the folder with both sockets is removed after kit,
    // client and program are gone.
    QTemporaryDir m_folder;

public:
    bridgeProgram program;
    bridgeClient client;
    kitControlClient kit;
};

} // namespace

// Each test and each data row builds a jabraRig of its own, so no call, headset or message carries
// over from one to the next. QtTest runs initTestCase() once, ahead of the others, and skips them
// if it fails.
class tst_hsbridge2 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commands_data();
    void commands();
    void oneByteReads();
    void headsetButtons_data();
    void headsetButtons();
    void devicesComeAndGo();
    void deviceWithAnError();
    void secondClientKeepsTheKit();
    void idleEndUninitialisesTheKit();
};

// Goes through the start step by step instead of using jabraRig::start(), which would take the
// kit's first calls away before they could be compared.
void tst_hsbridge2::initTestCase()
{
    // The kit is started by the first client, with the callbacks the bridge takes.
    jabraRig rig;
    QVERIFY(rig.program.start(rig.path()));
    QVERIFY(rig.program.waitForListening());
    // The bridge is already listening here, so a missing control socket shows that listening alone
    // does not start the kit.
    QVERIFY(!QFile::exists(rig.kitPath()));
    QVERIFY(rig.client.connectTo(rig.path()));
    QVERIFY(rig.kit.connectTo(rig.kitPath()));
    // The list is compared in order: InitializeV2 has to come before SetSoftphoneReady. The two
    // "none" entries are callbacks the bridge leaves out.
    QCOMPARE(rig.kit.takeCalls(2),
             (QStringList{"InitializeV2(none,deviceAttached,deviceRemoved,none,buttonInDataTranslated,false)",
                          "SetSoftphoneReady(true)"}));
}

void tst_hsbridge2::commands_data()
{
    // Raw bytes sent in one go, so a row may join several messages or hold a broken one.
    QTest::addColumn<QByteArray>("sent");
    // Beginnings of the expected messages, one for each; commands() compares them with
    // startsWith(), so a row can leave out the parser's detail.
    QTest::addColumn<QStringList>("answers");
    // The complete list of kit calls in order. An empty one means the commands must not reach the
    // headsets.
    QTest::addColumn<QStringList>("calls");

    const QByteArray incoming = command("callIncoming", 101);
    const QByteArray activate = command("callActivate", 101);
    const QString incomingLog = QStringLiteral("Set call incoming: 101");
    const QString activeLog = QStringLiteral("Set call active: 101");

    QTest::newRow("incoming alone is quiet") << incoming << logs({incomingLog}) << QStringList{};
    QTest::newRow("activate rings every headset")
        << incoming + activate << logs({incomingLog, activeLog}) << pushBoth(false, true, false);
    // The call is activated like any other, yet the ringer goes out as false, and an extra log
    // says why.
    QTest::newRow("incoming silent")
        << command("callIncomingSilent", 101) + activate
        << logs({incomingLog, "Ringer disabled for call: 101", activeLog}) << pushBoth(false, false, false);
    QTest::newRow("outgoing") << command("callOutgoing", 102) + command("callActivate", 102)
                              << logs({"Set call outgoing: 102", "Set call active: 102"}) << pushBoth(true, false, false);
    // No call 101 was announced, so there are no flags to push and the command is just logged.
    QTest::newRow("activate unknown call") << activate << logs({activeLog}) << QStringList{};
    // A push carries all three flags of the call. The ringer therefore shows as true beside the
    // mute, though the call was never activated.
    QTest::newRow("mic mute") << incoming + command("callMicrophoneMute", 101)
                              << logs({incomingLog, "Set call mic mute: 101"}) << pushBoth(false, true, true);
    QTest::newRow("mic unmute") << incoming + command("callMicrophoneMute", 101) + command("callMicrophoneUnmute", 101)
                                << logs({incomingLog, "Set call mic mute: 101", "Set call mic unmute: 101"})
                                << pushBoth(false, true, true) + pushBoth(false, true, false);
    QTest::newRow("mute unknown call") << command("callMicrophoneMute", 999) << logs({"Set call mic mute: 999"})
                                       << QStringList{};
    QTest::newRow("local answer") << incoming + command("callLocalAnswer", 101)
                                  << logs({incomingLog, "Set call local answer: 101"}) << pushBoth(true, false, false);
    QTest::newRow("remote answer") << incoming + command("callRemoteAnswer", 101)
                                   << logs({incomingLog, "Set call remote answer: 101"}) << pushBoth(true, false, false);
    // Each ending builds both its command and its log text from the one name: "RemoteReject" gives
    // callRemoteReject and "Set call remote reject: 101".
    for (const char* end : {"LocalHangup", "LocalReject", "RemoteHangup", "RemoteReject"}) {
        const QString name = QLatin1String(end);
        const QString text = QStringLiteral("Set call %1 %2: 101").arg(name.startsWith("Local") ? "local" : "remote",
                                                                          name.endsWith("Hangup") ? "hangup" : "reject");
        // The temporary QByteArray lives until the end of this statement, so constData() stays
        // valid while command() copies it.
        QTest::newRow(end) << incoming + command(QByteArray("call").append(end).constData(), 101)
                           << logs({incomingLog, text}) << pushBoth(false, false, false);
    }
    // Call 102 is still there after 101 ends, so the headsets are left alone; they are switched
    // off when the last call goes.
    QTest::newRow("two calls, one ends")
        << incoming + command("callIncoming", 102) + command("callRemoteHangup", 101)
        << logs({incomingLog, "Set call incoming: 102", "Set call remote hangup: 101"}) << QStringList{};
    QTest::newRow("end an unknown call") << command("callLocalHangup", 5) << logs({"Set call local hangup: 5"})
                                         << QStringList{};
    QTest::newRow("hold") << command("callHold", 101) << logs({"(not implemented) Set call hold: 101"}) << QStringList{};
    QTest::newRow("unhold") << command("callUnhold", 101) << logs({"(not implemented) Set call unhold: 101"})
                            << QStringList{};
    QTest::newRow("test") << QByteArray(R"({"number":3,"type":"test"})") << QStringList{} << QStringList{};
    QTest::newRow("ping") << QByteArray(R"({"type":"ping"})") << QStringList{pong} << QStringList{};
    QTest::newRow("unknown type") << command("callDance", 1)
                                  << QStringList{"error Unsupported request type: callDance"} << QStringList{};
    // Splitting the stream by counting braces without regard to strings would cut this one message
    // into two broken ones.
    QTest::newRow("brace in a string") << QByteArray(R"({"type":"a}{b"})")
                                       << QStringList{"error Unsupported request type: a}{b"} << QStringList{};
    // The braces of the bad message balance, so it is split off whole and fails in the parser; the
    // commands on both sides must still work.
    QTest::newRow("malformed between good ones")
        << incoming + R"({"type":x})" + activate
        << QStringList{"log " + incomingLog, "error Malformed request: not JSON", "log " + activeLog}
        << pushBoth(false, true, false);
    // The padding alone is 1048576 bytes, so with the JSON around it the message is past 1 MiB.
    // The command inside must not be carried out, while the one right behind it must.
    const QByteArray padding(1024 * 1024, 'a');
    QTest::newRow("message over 1 MiB")
        << QByteArray(R"({"callId":101,"type":"callIncoming","pad":")") + padding + "\"}" + incoming
        << QStringList{"error Malformed request: message longer than", "log " + incomingLog} << QStringList{};
}

void tst_hsbridge2::commands()
{
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, calls);

    jabraRig rig;
    QVERIFY(rig.start());
    rig.client.send(sent);
    // Pings in the row itself are counted, quotes included, so that their pongs are not taken for
    // the closing one. The row "ping" passes 1, the others 0.
    const QStringList summaries = rig.answersUntilPong(int(sent.count(R"("ping")")));
    // Checked before the loop, which would otherwise index past the end of a shorter list.
    QCOMPARE(summaries.size(), answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i)
        QVERIFY2(summaries.at(i).startsWith(answers.at(i)), qPrintable(summaries.join(QLatin1Char('\n'))));
    QCOMPARE(rig.untilSentinel().calls, calls);
}

void tst_hsbridge2::oneByteReads()
{
    jabraRig rig;
    QVERIFY(rig.start());
    // The bridge has to keep an unfinished message between reads and act once its closing brace is
    // in.
    for (char byte : command("callIncoming", 101) + command("callActivate", 101))
        rig.client.send(QByteArray(1, byte));
    QCOMPARE(rig.answersUntilPong(), logs({"Set call incoming: 101", "Set call active: 101"}));
    QCOMPARE(rig.untilSentinel().calls, pushBoth(false, true, false));
}

void tst_hsbridge2::headsetButtons_data()
{
    QTest::addColumn<QByteArray>("sent");
    // Control requests sent one after another once the commands are done; answers and calls list
    // what these presses cause, without the commands' own share.
    QTest::addColumn<QByteArrayList>("presses");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("calls");

    const QByteArray ringing = command("callIncoming", 101) + command("callActivate", 101);
    const QByteArray talking = ringing + command("callLocalAnswer", 101);
    // Hook presses come from 7 and mute presses from 8, while the expected pushes go to both: a
    // change made on one headset is passed on to the other.
    const QByteArray answer = R"({"op":"press","id":7,"button":"answer"})";
    const QByteArray hangup = R"({"op":"press","id":7,"button":"hangup"})";
    const QByteArray mute = R"({"op":"press","id":8,"button":"mute"})";

    QTest::newRow("answer") << ringing << QByteArrayList{answer}
                            << QStringList{button(7, "OffHook", true), "callAccepted 101", "log Accept from headset"}
                            << pushBoth(true, false, false);
    QTest::newRow("hang up") << talking << QByteArrayList{hangup}
                             << QStringList{button(7, "OffHook", false), "callDisconnected 101", "log Hangup from headset"}
                             << pushBoth(false, false, false);
    // The call is still ringing, so the hook is off already; an input that changes nothing is
    // logged and goes no further.
    QTest::newRow("hook as it is") << ringing << QByteArrayList{hangup} << QStringList{button(7, "OffHook", false)}
                                   << QStringList{};
    QTest::newRow("outgoing hung up") << command("callOutgoing", 102) + command("callActivate", 102)
                                      << QByteArrayList{hangup}
                                      << QStringList{button(7, "OffHook", false), "callDisconnected 102",
                                                     "log Hangup from headset"}
                                      << pushBoth(false, false, false);
    QTest::newRow("mute twice, pressed or released")
        << talking << QByteArrayList{mute, R"({"op":"press","id":8,"button":"mute","value":false})"}
        << QStringList{button(8, "Mute", true), "callMuted 101", "log Muted from headset", button(8, "Mute", false),
                       "callUnmuted 101", "log Unmuted from headset"}
        << pushBoth(true, false, true) + pushBoth(true, false, false);
    // The call is announced but not activated, so it is not the current one and there is nothing
    // to mute.
    QTest::newRow("mute without a current call")
        << command("callIncoming", 101) << QByteArrayList{mute} << QStringList{button(8, "Mute", true)} << QStringList{};
    // The rejected call is gone by the time mute is pressed, so the second press leaves just its
    // log.
    QTest::newRow("reject, then nothing to mute")
        << ringing << QByteArrayList{R"({"op":"press","id":7,"button":"reject"})", mute}
        << QStringList{button(7, "RejectCall", true), "callRejected 101", "log Reject from headset",
                       button(8, "Mute", true)}
        << pushBoth(false, false, false);
    // Pressed on 8 alone, yet SetOnline goes to both headsets. No call is needed, which is why the
    // same button can serve as the sentinel.
    QTest::newRow("online, without a call") << QByteArray() << QByteArrayList{R"({"op":"press","id":8,"button":"online"})"}
                                            << QStringList{button(8, "Online", true)}
                                            << QStringList{"SetOnline(7,true)", "SetOnline(8,true)"};
    QTest::newRow("other inputs only log")
        << ringing
        << QByteArrayList{R"({"op":"key","id":7,"key":"5"})", R"({"op":"press","id":7,"button":"input","input":99})"}
        << QStringList{button(7, "Key5", true), button(7, "Unknown value", true)} << QStringList{};
}

void tst_hsbridge2::headsetButtons()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArrayList, presses);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, calls);

    jabraRig rig;
    QVERIFY(rig.start());
    rig.client.send(sent);
    // This and the next call throw away the messages and pushes of the commands, so that the look
    // after the presses holds their effects alone.
    rig.answersUntilPong();
    rig.untilSentinel();
    for (const QByteArray& press : presses)
        QCOMPARE(rig.kit.ask(press).value("ok"), QJsonValue(true));
    const jabraRig::outcome seen = rig.untilSentinel();
    QCOMPARE(seen.answers, answers);
    QCOMPARE(seen.calls, calls);
}

// A removed headset leaves the bridge's list and gets no more pushes; the
// program hears of it when the last one goes.
void tst_hsbridge2::devicesComeAndGo()
{
    jabraRig rig;
    QVERIFY(rig.start());
    rig.client.send(command("callIncoming", 101) + command("callActivate", 101));
    rig.answersUntilPong();
    rig.untilSentinel();

    QCOMPARE(rig.kit.ask(R"({"op":"detach","id":7})").value("ok"), QJsonValue(true));
    // Just 8 is left, so one SetOnline ends the look. The message list has no headsetRemoved,
    // because a headset remains.
    jabraRig::outcome seen = rig.untilSentinel(1);
    QCOMPARE(seen.answers, QStringList{"log Device removed: 7"});
    QCOMPARE(seen.calls, QStringList{});

    rig.client.send(command("callMicrophoneMute", 101));
    rig.answersUntilPong();
    // The ringer is still true from the activated call: removing a headset does not touch the
    // call's flags.
    QCOMPARE(rig.untilSentinel(1).calls, push(8, false, true, true));

    QCOMPARE(rig.kit.ask(R"({"op":"detach","id":8})").value("ok"), QJsonValue(true));
    QVERIFY(rig.client.waitForSummary("headsetRemoved 8"));
    // Ends with a ping, since no headset is left on which a sentinel could be pressed.
    QCOMPARE(rig.answersUntilPong(), (QStringList{"log Device removed: 8", "headsetRemoved 8"}));

    QCOMPARE(rig.kit.ask(R"({"op":"attach","id":9,"connection":3,"parent":2,"dongle":true})").value("ok"),
             QJsonValue(true));
    // Waiting here puts the attach's own pushes ahead of those of the unmute below.
    QVERIFY(rig.client.waitForSummary("headsetConnected 9"));
    rig.client.send(command("callMicrophoneUnmute", 101));
    QCOMPARE(rig.answersUntilPong(),
             (QStringList{"log Device attached: deviceId: 9, connection: 3, parentDeviceId: 2, isDongle: 1, "
                          "errorStatus: 0, serialNumber: ",
                          "headsetConnected 9", "log Set call mic unmute: 101"}));
    // The new headset is first switched off altogether. Call 101 outlived the time without
    // headsets, and its ringer reaches 9 with the push of the unmute.
    QCOMPARE(rig.untilSentinel(1).calls,
             QStringList({"SetHidWorkingState(9,2)", "FreeDeviceInfo(9)"}) + push(9, false, false, false)
                 + push(9, false, true, false));
}

// Its error goes to the program, and the headset is still announced.
void tst_hsbridge2::deviceWithAnError()
{
    jabraRig rig;
    QVERIFY(rig.start());
    QCOMPARE(rig.kit.ask(R"({"op":"attach","id":10,"errorStatus":1})").value("ok"), QJsonValue(true));
    QVERIFY(rig.client.waitForSummary("headsetConnected 10"));
    // Three, because 10 joins 7 and 8 and the sentinel goes to all of them.
    const jabraRig::outcome seen = rig.untilSentinel(3);
    QCOMPARE(seen.answers, (QStringList{"error The device could not be opened",
                                        "log Device attached: deviceId: 10, connection: 0, parentDeviceId: 0, "
                                        "isDongle: 0, errorStatus: 1, serialNumber: ",
                                        "headsetConnected 10"}));
    // GetErrorString is the last call although its text is the first message: the messages follow
    // once the headset has been set up.
    QCOMPARE(seen.calls, QStringList({"SetHidWorkingState(10,2)", "FreeDeviceInfo(10)"}) + push(10, false, false, false)
                             + QStringList{"GetErrorString(1)"});
}

// The kit is started once: a later client neither restarts it nor hears
// of the headsets again.
void tst_hsbridge2::secondClientKeepsTheKit()
{
    jabraRig rig;
    QVERIFY(rig.start());
    rig.client.disconnectFromBridge();
    QVERIFY(rig.client.waitForDisconnected());
    // The bridge serves one client at a time: the next one may come before it saw the first go.
    QVERIFY(QTest::qWaitFor([&] {
        // A connection that was dropped is made anew at the next try; one that still stands is
        // kept and gets another ping.
        if (!rig.client.connected() && !rig.client.connectTo(rig.path()))
            return false;
        rig.client.send(R"({"type":"ping"})");
        return rig.client.waitForSummary(pong, 1000);
    }, scaledMs(10000)));
    // Drops the pongs, as several tries may have sent several pings.
    rig.client.clear();
    const jabraRig::outcome seen = rig.untilSentinel();
    QCOMPARE(seen.answers, QStringList{});
    // The kit's calls were last emptied in start(), so this covers the whole change of clients: no
    // second InitializeV2 and no new pushes.
    QCOMPARE(seen.calls, QStringList{});
}

// With no data for the idle time the bridge ends, and its kit with it.
void tst_hsbridge2::idleEndUninitialisesTheKit()
{
    jabraRig rig;
    // The idle time is scaled like the waits, so the attaches in start() have the same margin on a
    // slow machine.
    QVERIFY(rig.start(scaledMs(3000)));
    QVERIFY(rig.program.waitForExit(0));
    QVERIFY(rig.kit.closedByPeer());
    // The socket file must be gone as well, not just the connection closed.
    QVERIFY(!QFile::exists(rig.kitPath()));
}

// Runs with a QCoreApplication, which gives the sockets an event loop without needing a display.
// The .moc is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_hsbridge2)
#include "tst_hsbridge2.moc"
