// The Poly bridge as the supervisor runs it, on hidlink, with the headsets
// simheadset simulates in another process: each command as the lights the
// headset was given, each headset button as the message the client read,
// "test", ping and an unknown type; the headset unplugged during a call and
// plugged in again; two headsets, the second taken when the first goes.
#include "tests/bridges/bridgeclient.h"
#include "tests/bridges/bridgeprogram.h"
#include "tests/hidlink/simheadset/simheadsetprogram.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the bridge as a real process between a simulated headset and a connected client, and checks
// both directions. Going out, a short step such as "callIncoming 101" becomes a JSON message, the
// bridge logs it, and the simulator's state is polled until its lights match. Coming back, a
// button pressed through the simulator must reach the client as a message. Test functions that
// need the bridge build a polyRig of their own, so calls, lights and messages never carry over
// from one row to the next. Within a test, the client's message list is cleared before the part
// that is checked.
const QString firstConnected = QStringLiteral("headsetConnected SIM-POLY-1");

// "callIncoming 101" or "test 6" as the message the program sends.
QByteArray command(const QString& step)
{
    // "callIncoming 101" gives {"callId":101,"type":"callIncoming"}, and "test 6" gives
    // {"number":6,"type":"test"}. The number goes in unquoted and nothing is escaped, so a step
    // must be one plain word and one integer; without the integer, 0 is sent.
    const QStringList parts = step.split(u' ');
    const QByteArray key = parts[0] == QLatin1String("test") ? "number" : "callId";
    return "{\"" + key + "\":" + parts.value(1, QStringLiteral("0")).toUtf8() + ",\"type\":\"" + parts[0].toUtf8() + "\"}";
}

// The lights a headset's state shows, as "hook+ringer", or "" for none.
QString lightsOf(const QJsonObject& state)
{
    // The names are tried in a fixed order, so the expected text must use it too: "hook+ringer"
    // can match, "ringer+hook" never does. A light missing from the state counts as off.
    QStringList on;
    for (const char* light : {"hold", "hook", "mute", "ringer"}) {
        if (state.value(QLatin1String(light)).toBool())
            on << QLatin1String(light);
    }
    return on.join(u'+');
}

// simheadset with its headsets, the bridge finding them through hidlink,
// and a client connected to it once the first headset is connected.
class polyRig
{
public:
    polyRig()
        : m_folder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/poly-XXXXXX"))
        , program(QStringLiteral(ZUV_HSBRIDGE4))
    {
    }

    // Returns false at the first part that fails, and the parts after it are not started. On
    // success the client has already read the connection of the first headset, so a later clear()
    // drops that message too.
    bool start(int headsets = 1)
    {
        if (!sim.start(headsets))
            return false;
        // Needs the simulator's folder, so the simulator is started first, and must come before
        // program.start() because a process gets its environment when it is launched.
        program.setEnvironment(QStringLiteral("ZUV_HIDLINK_SIMULATOR"), sim.folder());
        const QString path = m_folder.filePath(QStringLiteral("hsbridge4"));
        return program.start(path) && program.waitForListening() && client.connectTo(path)
            && client.waitForSummary(firstConnected);
    }

    // Sends the command and waits for the log line the bridge writes for it.
    bool send(const QString& step)
    {
        // Waits only for the count of messages to grow by one and does not look at the text. A
        // caller that checks the log line clears the client first and reads it afterwards.
        client.send(command(step));
        return client.waitForMessages(client.messages().size() + 1);
    }

    bool waitForLights(int id, const QString& lights)
    {
        // Compares the whole set of lights, so waiting for "hook" is not satisfied by "hook+mute".
        // The state is asked for again until it matches because the lights change in another
        // process, some time after the log line.
        return sim.waitForState(id, [&](const QJsonObject& state) { return lightsOf(state) == lights; });
    }

    QJsonObject press(const char* button)
    {
        // The button is pressed on headset 1 whatever the bridge is using, so this suits tests
        // with a single headset.
        return sim.ask({{QStringLiteral("op"), QStringLiteral("press")}, {QStringLiteral("id"), 1},
                        {QStringLiteral("button"), QString::fromLatin1(button)}});
    }

    QJsonObject plug(const char* op, int id)
    {
        // The op is "detach" or "attach". The reply comes from the simulator alone; that the
        // bridge has noticed must be waited for on the client.
        return sim.ask({{QStringLiteral("op"), QString::fromLatin1(op)}, {QStringLiteral("id"), id}});
    }

private:
    // Declared ahead of the other members so that it is built first and destroyed last: the folder
    // holding the bridge's socket outlives the client and the program that use it.
    QTemporaryDir m_folder;

public:
    simHeadsetProgram sim;
    bridgeProgram program;
    bridgeClient client;
};

// Replies are compared with this as a whole, so an extra field fails the check just as an error
// does.
const QJsonObject ok{{QStringLiteral("ok"), true}};

} // namespace

class tst_hsbridge4 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each step: a command, the log line it gives, and the lights the
    // headset then shows (each step changes at least one).
    void commands_data()
    {
        // The three lists run in parallel: entry i of logs and of lights belongs to step i, so
        // they need the same length.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QStringList>("lights");
        QTest::newRow("incoming, answered here, hung up")
            << QStringList{"callIncoming 101", "callLocalAnswer 101", "callLocalHangup 101"}
            << QStringList{"Set call incoming: 101", "Set call local answer: 101", "Set call local hangup: 101"}
            << QStringList{"ringer", "hook", ""};
        // The log line and the ringer light are those of a plain callIncoming, so the silent
        // variant cannot be told from it here.
        QTest::newRow("incoming silent rings as incoming")
            << QStringList{"callIncomingSilent 7", "callRemoteReject 7"}
            << QStringList{"Set call incoming: 7", "Set call remote reject: 7"} << QStringList{"ringer", ""};
        QTest::newRow("outgoing, answered there, hung up there")
            << QStringList{"callOutgoing 5", "callRemoteAnswer 5", "callLocalHangup 5", "callOutgoing 6", "callRemoteHangup 6"}
            << QStringList{"Set call outgoing: 5", "Set call remote answer: 5", "Set call local hangup: 5",
                           "Set call outgoing: 6", "Set call remote hangup: 6"}
            << QStringList{"hook", "hook", "", "hook", ""};
        // Call 102 adds the ringer to the hook of call 101, and rejecting it takes away the ringer
        // alone. The hook goes out only when 101 itself is hung up.
        QTest::newRow("a second call rings over the first, rejected")
            << QStringList{"callLocalAnswer 101", "callIncoming 102", "callLocalReject 102", "callLocalHangup 101"}
            << QStringList{"Set call local answer: 101", "Set call incoming: 102", "Set call local reject: 102",
                           "Set call local hangup: 101"}
            << QStringList{"hook", "hook+ringer", "hook", ""};
        QTest::newRow("mute and unmute")
            << QStringList{"callLocalAnswer 1", "callMicrophoneMute 1", "callMicrophoneUnmute 1"}
            << QStringList{"Set call local answer: 1", "Set call mic mute: 1", "Set call mic unmute: 1"}
            << QStringList{"hook", "hook+mute", "hook"};
        // A held call keeps the hook in telephony mode; only "test" sets
        // the held state that lights the hold lamp.
        QTest::newRow("hold, held, unhold")
            << QStringList{"callActivate 3", "callLocalAnswer 3", "callHold 3", "test 6", "callUnhold 3"}
            << QStringList{"Set call active: 3", "Set call local answer: 3", "Set call hold: 3",
                           "setTest: set_call_state(6) -> ok", "Set call unhold: 3"}
            << QStringList{"", "hook", "hook", "hold", "hook"};
    }

    void commands()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, logs);
        QFETCH(QStringList, lights);
        polyRig rig;
        QVERIFY(rig.start());
        // A headset without lights is the known starting point, so lights seen later come from the
        // steps.
        QVERIFY(rig.waitForLights(1, QString()));
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // Emptying the list makes the first summary read below the answer to this step and not
            // to an earlier one.
            rig.client.clear();
            QVERIFY2(rig.send(steps[i]), qPrintable(steps[i]));
            QCOMPARE(rig.client.summaries().constFirst(), QStringLiteral("log ") + logs[i]);
            QVERIFY2(rig.waitForLights(1, lights[i]),
                     qPrintable(steps[i] + u' ' + lightsOf(rig.sim.state(1)) + u'/' + lights[i]));
        }
    }

    // Commands that set the scene (and the lights they give), then buttons
    // pressed on the headset, each with the message the client reads for
    // it; then the lights.
    void buttons_data()
    {
        // Presses and messages are paired by index. The scene is sent as commands beforehand, and
        // its log lines are not part of the expected messages.
        QTest::addColumn<QStringList>("scene");
        QTest::addColumn<QString>("sceneLights");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("lights");
        QTest::newRow("answer, then hang up")
            << QStringList{"callIncoming 101"} << QStringLiteral("ringer") << QStringList{"answer", "hangup"}
            << QStringList{"callAccepted 101", "callDisconnected 101"} << QString();
        QTest::newRow("reject") << QStringList{"callIncoming 101"} << QStringLiteral("ringer") << QStringList{"reject"}
                                << QStringList{"callRejected 101"} << QString();
        QTest::newRow("mute, unmute")
            << QStringList{"callIncoming 9", "callLocalAnswer 9"} << QStringLiteral("hook") << QStringList{"mute", "mute"}
            << QStringList{"callMuted 9", "callUnmuted 9"} << QStringLiteral("hook");
        // Both buttons end as log lines, so no call event is expected and the hook stays lit.
        QTest::newRow("redial and flash are not the bridge's")
            << QStringList{"callLocalAnswer 4"} << QStringLiteral("hook") << QStringList{"redial", "flash"}
            << QStringList{"log unknown (5)", "log unknown (6)"} << QStringLiteral("hook");
        // "test 1" makes the headset ring without giving the bridge a call id. The answer then
        // moves the lights from ringer to hook, but the id is -1 and the client gets a log line in
        // place of callAccepted.
        QTest::newRow("answer with no call named: the state only")
            << QStringList{"test 1"} << QStringLiteral("ringer") << QStringList{"answer"}
            << QStringList{"log EVENT_ANSWER, callId: -1"} << QStringLiteral("hook");
    }

    void buttons()
    {
        QFETCH(QStringList, scene);
        QFETCH(QString, sceneLights);
        QFETCH(QStringList, presses);
        QFETCH(QStringList, messages);
        QFETCH(QString, lights);
        polyRig rig;
        QVERIFY(rig.start());
        for (const QString& step : scene)
            QVERIFY(rig.send(step));
        // The log line of a command can arrive before the headset shows its effect. Waiting for
        // the lights makes sure the button is pressed in the state the row describes.
        QVERIFY(rig.waitForLights(1, sceneLights));
        rig.client.clear();
        for (qsizetype i = 0; i < presses.size(); ++i) {
            QCOMPARE(rig.press(presses[i].toLatin1().constData()), ok);
            // Each message is awaited before the next press. In the mute row the same button is
            // pressed twice, and its meaning depends on the first press having been handled.
            QVERIFY2(rig.client.waitForSummary(messages[i]), qPrintable(rig.client.summaries().join(u'|')));
        }
        QVERIFY(rig.waitForLights(1, lights));
        // Every message is accounted for: no call event went out unasked.
        rig.client.send(R"({"type":"ping"})");
        // The pong marks the end: messages on one connection arrive in order, so whatever the
        // bridge sent before it has been read by now.
        QVERIFY(rig.client.waitForSummary(QStringLiteral("pong")));
        // Keeps the call events by dropping log lines and the pong. For the redial row both sides
        // of the comparison below become empty lists.
        const auto events = [](const QStringList& summaries) {
            QStringList kept;
            for (const QString& summary : summaries) {
                if (!summary.startsWith(QLatin1String("log ")) && summary != QLatin1String("pong"))
                    kept << summary;
            }
            return kept;
        };
        QCOMPARE(events(rig.client.summaries()), events(messages));
    }

    void testPingAndUnknown()
    {
        // The three requests go out without waiting in between, so the comparison also checks that
        // the answers come in the order of the requests.
        polyRig rig;
        QVERIFY(rig.start());
        rig.client.clear();
        rig.client.send(R"({"number":9,"type":"test"})");
        rig.client.send(R"({"type":"ping"})");
        rig.client.send(R"({"type":"nonsense"})");
        QVERIFY(rig.client.waitForMessages(3));
        QCOMPARE(rig.client.summaries(), (QStringList{"log setTest: set_call_state(9) -> FAILED", "pong",
                                                      "error Unsupported request type: nonsense"}));
    }

    void unplugDuringCallAndPlugAgain()
    {
        polyRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.send(QStringLiteral("callIncoming 101")));
        QVERIFY(rig.send(QStringLiteral("callLocalAnswer 101")));
        QVERIFY(rig.send(QStringLiteral("callMicrophoneMute 101")));
        QVERIFY(rig.waitForLights(1, QStringLiteral("hook+mute")));
        rig.client.clear();
        QCOMPARE(rig.plug("detach", 1), ok);
        // The removal must have reached the client before the headset is attached again; otherwise
        // the two changes could run together and the bridge might not see a gap.
        QVERIFY(rig.client.waitForSummary(QStringLiteral("headsetRemoved SIM-POLY-1")));
        QVERIFY(rig.client.waitForSummary(QStringLiteral("log headset detached: SIM-POLY-1")));
        QCOMPARE(rig.plug("attach", 1), ok);
        // The list was cleared before the detach, so this can only be matched by a new connection
        // message.
        QVERIFY(rig.client.waitForSummary(firstConnected));
        // The call and its mute show again.
        QVERIFY(rig.waitForLights(1, QStringLiteral("hook+mute")));
        // Exactly one removal and one connection are allowed for the one unplugging, so a repeated
        // message fails here.
        QCOMPARE(rig.client.summaries().filter(QStringLiteral("headsetRemoved")),
                 QStringList{QStringLiteral("headsetRemoved SIM-POLY-1")});
        QCOMPARE(rig.client.summaries().filter(QStringLiteral("headsetConnected")), QStringList{firstConnected});
    }

    void secondHeadsetTakenWhenTheFirstGoes()
    {
        polyRig rig;
        QVERIFY(rig.start(2));
        QVERIFY(rig.sim.waitForState(1, QStringLiteral("online"), true));
        // Headset 2 is plugged in but not in use. A state without the "online" field would fail as
        // well, since a missing value is not equal to false.
        QCOMPARE(rig.sim.state(2).value(QStringLiteral("online")), false);
        rig.client.clear();
        QCOMPARE(rig.plug("detach", 1), ok);
        QVERIFY(rig.client.waitForSummary(QStringLiteral("headsetConnected SIM-POLY-2")));
        const QStringList logs = rig.client.summaries().filter(QStringLiteral("log headset"));
        // Fixes the order, the old headset let go before the new one is taken. Only the first two
        // lines count, so further headset lines may follow them.
        QCOMPARE(logs.mid(0, 2), (QStringList{"log headset detached: SIM-POLY-1", "log headset attached: SIM-POLY-2"}));
        QVERIFY(rig.sim.waitForState(2, QStringLiteral("online"), true));
        QVERIFY(rig.send(QStringLiteral("callIncoming 8")));
        QVERIFY2(rig.waitForLights(2, QStringLiteral("ringer")), qPrintable(rig.client.summaries().join(u'|')));
    }
};

// Runs the tests on a core application with an event loop and no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_hsbridge4)
#include "tst_hsbridge4.moc"
