// The EPOS bridge, hsbridge1, as the headset supervisor runs it, on the
// stand-in kit: every command as the kit call it makes and the log line it
// sends; every headset action (pressed through the kit's control socket)
// as the events the client reads and what the bridge then does on the kit;
// the stream as the frame reads it; what the kit shows on the headsets; a
// new client's fresh kit; the idle end.
#include "tests/bridges/bridgeclient.h"
#include "tests/bridges/bridgeprogram.h"
#include "tests/bridges/kitcontrolclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the client makes of the answer to a ping. exchange() uses it as the mark that everything
// sent before the ping has been handled.
const QString pong = QStringLiteral("pong");
const QString headsetName = QStringLiteral("EPOS Test");
// The line that tells an accepted connection from a refused one in connectClient().
const QString loggedIn = QStringLiteral("log login status changed: 1");

// Builds one message, for example {"type":"callHold","callId":101}. The type is inserted as it
// stands, so it must not need JSON escaping.
QByteArray command(const char* type, int callId)
{
    return QByteArrayLiteral(R"({"type":")") + type + R"(","callId":)" + QByteArray::number(callId) + '}';
}

// An order for headset 1, the one attachHeadset() attaches. Callers add "text" or "value" to the
// returned object where a button needs them.
QJsonObject press(const char* button)
{
    return {{QStringLiteral("op"), QStringLiteral("press")}, {QStringLiteral("id"), 1}, {QStringLiteral("button"), QLatin1String(button)}};
}

} // namespace

class tst_hsbridge1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so each row has its own folder, bridge
    // process and kit, and no call or headset carries over.
    void init();
    void cleanup();

    void commands_data();
    void commands();
    void pingAndUnknownType();
    void framing_data();
    void framing();
    void headsetActions_data();
    void headsetActions();
    void headsetsShowTheCall();
    void controlOrdersTheKitRefuses_data();
    void controlOrdersTheKitRefuses();
    void newClientGetsAFreshKit();
    void idleEndReleasesTheKit();

private:
    // Connected, with the kit started for this client and its control
    // reached.
    bool connectClient();
    // One order on the kit's control socket and its answer.
    QJsonObject control(const QJsonObject& order);
    // The kit calls the bridge made since the last look.
    QStringList kitCalls() { return m_kit->calls(true); }
    // Sends bytes and a ping: what the bridge wrote since the last exchange,
    // up to the pong.
    QStringList exchange(const QByteArray& bytes);
    // Attaches headset 1 and returns true once the client has read that it is connected, not
    // merely when the kit has accepted the order.
    bool attachHeadset();

    // Declared first and therefore destroyed last: the sockets of the bridge and of the kit's
    // control lie in this folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<bridgeProgram> m_bridge;
    std::unique_ptr<bridgeClient> m_client;
    std::unique_ptr<kitControlClient> m_kit;
};

void tst_hsbridge1::init()
{
    m_folder = std::make_unique<QTemporaryDir>(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                               + QStringLiteral("/epos-XXXXXX"));
    QVERIFY(m_folder->isValid());
    m_bridge = std::make_unique<bridgeProgram>(QStringLiteral(ZUV_TEST_HSBRIDGE1));
    // The environment has to be set before the start, since the process receives it then.
    m_bridge->setEnvironment(QStringLiteral("ZUV_KIT_CONTROL"), m_folder->filePath(QStringLiteral("control")));
    QVERIFY(m_bridge->start(m_folder->filePath(QStringLiteral("bridge"))));
    QVERIFY(m_bridge->waitForListening());
    QVERIFY(connectClient());
    // Starting the kit and logging in leave calls and messages behind. Both records are emptied
    // here, so a test sees what it caused itself.
    kitCalls();
    m_client->clear();
}

void tst_hsbridge1::cleanup()
{
    // The bridge is null if init() gave up before creating it, and its output has to be read
    // before it is reset below.
    if (QTest::currentTestFailed() && m_bridge)
        qWarning().noquote() << "hsbridge1 wrote:" << m_bridge->output();
    // Clients go before the bridge they are connected to, and the folder goes last because the
    // others use paths in it.
    m_kit.reset();
    m_client.reset();
    m_bridge.reset();
    m_folder.reset();
}

bool tst_hsbridge1::connectClient()
{
    // A bridge that has not seen its previous client go yet refuses the
    // next one; like the supervisor, the test connects again.
    const auto accepted = [this] {
        // A fresh client for each attempt; the assignment destroys the one that was refused, along
        // with what it had read.
        m_client = std::make_unique<bridgeClient>();
        if (!m_client->connectTo(m_folder->filePath(QStringLiteral("bridge"))))
            return false;
        // Ends on either outcome, the login line or a lost connection, so a refusal costs no ten
        // seconds. The check after it then tells the two apart.
        return QTest::qWaitFor([this] { return m_client->summaries().contains(loggedIn) || !m_client->connected(); },
                               scaledMs(10000))
            && m_client->summaries().contains(loggedIn);
    };
    // Repeats the whole attempt until one is accepted or the time is up.
    if (!QTest::qWaitFor(accepted, scaledMs(20000)))
        return false;
    // Each client starts the kit afresh, and with it its control.
    m_kit = std::make_unique<kitControlClient>();
    // The path stays the same from client to client, but a connection to the previous kit's
    // control is of no use with the new one.
    return m_kit->connectTo(m_folder->filePath(QStringLiteral("control")));
}

QJsonObject tst_hsbridge1::control(const QJsonObject& order)
{
    return m_kit->ask(QJsonDocument(order).toJson(QJsonDocument::Compact));
}

// The ping goes out right behind the bytes, and its pong comes after what the bridge wrote for
// them. A hold of call 101 thus returns just "log Set call hold: 101", and empty bytes return
// whatever was still unread. Without a pong the result is "no pong", which shows up in the
// caller's failed comparison.
QStringList tst_hsbridge1::exchange(const QByteArray& bytes)
{
    m_client->send(bytes + R"({"type":"ping"})");
    if (!m_client->waitForSummary(pong))
        return {QStringLiteral("no pong")};
    QStringList written = m_client->summaries();
    written.removeLast();
    // Emptied so that the next exchange does not find this pong and return too early.
    m_client->clear();
    return written;
}

bool tst_hsbridge1::attachHeadset()
{
    const QJsonObject answer = control(
        {{QStringLiteral("op"), QStringLiteral("attach")}, {QStringLiteral("id"), 1}, {QStringLiteral("name"), headsetName}});
    // The kit's answer and the headset's events take different ways, so the answer alone does not
    // mean that the client has read the events.
    return answer.value(QStringLiteral("ok")).toBool() && m_client->waitForSummary(QStringLiteral("headsetConnected ") + headsetName);
}

void tst_hsbridge1::commands_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("written");

    // An empty call or log text stands for none: the test of the first character turns it into an
    // empty list rather than a list with one empty string.
    const auto row = [](const char* type, const char* call, const char* log) {
        QTest::newRow(type) << command(type, 101) << (*call ? QStringList{QLatin1String(call)} : QStringList{})
                            << (*log ? QStringList{QStringLiteral("log ") + QLatin1String(log)} : QStringList{});
    };
    // Logged without any kit call. The bridge sends itself the same step after a headset's answer,
    // where the kit already has the call active.
    row("callActivate", "", "Set call active: 101");
    row("callHold", "hold(101)", "Set call hold: 101");
    row("callUnhold", "callActive(101)", "Set call unhold: 101");
    row("callIncoming", "incomingCall(101)", "Set call incoming: 101");
    // The kit gets the same call as for callIncoming, so the two types differ in nothing that can
    // be seen here.
    row("callIncomingSilent", "incomingCall(101)", "Set call incoming: 101");
    row("callOutgoing", "outgoingCall(101)", "Set call outgoing: 101");
    row("callMicrophoneMute", "mute(true)", "Set call mic mute: 101");
    row("callMicrophoneUnmute", "mute(false)", "Set call mic unmute: 101");
    row("callLocalAnswer", "callActive(101)", "Set call local answer: 101");
    // Local and remote answer both end in callActive, as unhold does; the log line is what tells
    // them apart.
    row("callRemoteAnswer", "callActive(101)", "Set call remote answer: 101");
    row("callLocalHangup", "endCall(101)", "Set call local hangup: 101");
    row("callLocalReject", "endCall(101)", "Set call local reject: 101");
    row("callRemoteHangup", "endCall(101)", "Set call remote hangup: 101");
    // Ends the call like the other three, but writes no log line.
    row("callRemoteReject", "endCall(101)", "");
    QTest::newRow("test does nothing") << QByteArray(R"({"type":"test","number":3})") << QStringList{} << QStringList{};
    // A message without a call id is not refused: the id becomes -1 and reaches the kit as such.
    QTest::newRow("no call id") << QByteArray(R"({"type":"callHold"})") << QStringList{QStringLiteral("hold(-1)")}
                                << QStringList{QStringLiteral("log Set call hold: -1")};
    // Ids are passed on with their sign, with no check of their range.
    QTest::newRow("negative call id") << command("callIncoming", -7) << QStringList{QStringLiteral("incomingCall(-7)")}
                                      << QStringList{QStringLiteral("log Set call incoming: -7")};
}

void tst_hsbridge1::commands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, written);

    // The exchange has to come first: its pong shows that the bridge is done with the command, so
    // the kit's record is complete when it is read next.
    QCOMPARE(exchange(bytes), written);
    QCOMPARE(kitCalls(), calls);
}

void tst_hsbridge1::pingAndUnknownType()
{
    // A ping on its own brings the pong and nothing else.
    QCOMPARE(exchange(QByteArray()), QStringList{});
    // Types are matched with their case, so "CallHold" is not "callHold". It is answered with an
    // error and makes no kit call, although its call id is valid.
    QCOMPARE(exchange(R"({"type":"CallHold","callId":101})"),
             QStringList{QStringLiteral("error Unsupported request type: CallHold")});
    QCOMPARE(kitCalls(), QStringList{});
}

void tst_hsbridge1::framing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("byteByByte");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("calls");

    // The messages follow each other with nothing between them, as "}{", so the bridge has to find
    // the end of each by itself.
    const QByteArray two = command("callIncoming", 101) + command("callHold", 101);
    const QStringList twoWritten{QStringLiteral("log Set call incoming: 101"), QStringLiteral("log Set call hold: 101")};
    const QStringList twoCalls{QStringLiteral("incomingCall(101)"), QStringLiteral("hold(101)")};
    QTest::newRow("two messages in one read") << two << false << twoWritten << twoCalls;
    QTest::newRow("one-byte reads") << two << true << twoWritten << twoCalls;
    // The bare x is no JSON value. The bridge reports that one message and goes on with the next,
    // so both good ones still reach the kit in order.
    QTest::newRow("malformed message between good ones")
        << command("callIncoming", 101) + R"({"type":x})" + command("callHold", 101) << false
        << QStringList{twoWritten.first(), QStringLiteral("error Malformed request: not JSON: illegal number"), twoWritten.last()} << twoCalls;
    // The braces in the string are unbalanced in order, closing first. Counting them as structure
    // would cut the message after x}; the type quoted in full in the error shows that it was read
    // whole.
    QTest::newRow("brace inside a string") << QByteArray(R"({"type":"x}{"})") << false
                                           << QStringList{QStringLiteral("error Unsupported request type: x}{")} << QStringList{};
}

void tst_hsbridge1::framing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, byteByByte);
    QFETCH(QStringList, written);
    QFETCH(QStringList, calls);

    if (byteByByte) {
        // Each byte is sent by itself, so a message is incomplete until its last one. The const
        // view keeps the loop from detaching the array.
        for (const char byte : std::as_const(bytes))
            m_client->send(QByteArray(1, byte));
        // The bytes are already sent; the exchange below then adds just the ping instead of
        // sending them a second time.
        bytes.clear();
    }
    QCOMPARE(exchange(bytes), written);
    QCOMPARE(kitCalls(), calls);
}

void tst_hsbridge1::headsetActions_data()
{
    // The commands in "before" bring the call into the state the order needs, and what they cause
    // is thrown away. "written" and "calls" hold what the order alone brings about.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QJsonObject>("order");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("calls");

    // Call 101 ringing, and the same call answered. The kit refuses answer without a ringing call
    // and hang up without an active or held one.
    const QByteArray ringing = command("callIncoming", 101);
    const QByteArray talking = ringing + command("callLocalAnswer", 101);
    // Answering makes no further kit call, unlike the rows below: the kit took the call itself,
    // and the bridge only logs it as active.
    QTest::newRow("answer") << ringing << press("answer")
                            << QStringList{QStringLiteral("callAccepted 101"), QStringLiteral("log Set call active: 101")}
                            << QStringList{};
    // The client is told that the call was rejected, while on the kit the bridge ends it just like
    // a local hangup, which is also what the log line says.
    QTest::newRow("reject") << ringing << press("reject")
                            << QStringList{QStringLiteral("callRejected 101"), QStringLiteral("log Set call local hangup: 101")}
                            << QStringList{QStringLiteral("endCall(101)")};
    QTest::newRow("hold") << talking << press("hold")
                          << QStringList{QStringLiteral("callHold 101"), QStringLiteral("log Set call hold: 101")}
                          << QStringList{QStringLiteral("hold(101)")};
    // Held by a command first, since the kit knows resume only for a held call.
    QTest::newRow("resume") << talking + command("callHold", 101) << press("resume")
                            << QStringList{QStringLiteral("callUnhold 101"), QStringLiteral("log Set call unhold: 101")}
                            << QStringList{QStringLiteral("callActive(101)")};
    QTest::newRow("hang up") << talking << press("hangup")
                             << QStringList{QStringLiteral("callDisconnected 101"), QStringLiteral("log Set call local hangup: 101")}
                             << QStringList{QStringLiteral("endCall(101)")};
    // The headset's own mute goes to the program and is not set on the kit
    // again; it belongs to the call last made current, 0 before any.
    QTest::newRow("mute before any call") << QByteArray() << press("mute") << QStringList{QStringLiteral("callMuted 0")}
                                          << QStringList{};
    QTest::newRow("mute in a call") << talking << press("mute") << QStringList{QStringLiteral("callMuted 101")} << QStringList{};
    // The same button as for muting. It switches the state, so after a mute set by command the
    // press unmutes.
    QTest::newRow("unmute") << talking + command("callMicrophoneMute", 101) << press("mute")
                            << QStringList{QStringLiteral("callUnmuted 101")} << QStringList{};
    // Off hook and redial bring a log line with the text of the order and no event for a call.
    QJsonObject offHook = press("offhook");
    offHook.insert(QStringLiteral("text"), QStringLiteral("line 1"));
    QTest::newRow("off hook") << QByteArray() << offHook
                              << QStringList{QStringLiteral("log (not implemented) off hook: line 1")} << QStringList{};
    QJsonObject redial = press("redial");
    redial.insert(QStringLiteral("text"), QStringLiteral("5551234"));
    QTest::newRow("redial") << QByteArray() << redial
                            << QStringList{QStringLiteral("log (not implemented) redial: 5551234")} << QStringList{};
    // With "value" false the order stands for letting the button go. The kit accepts it, but
    // nothing is reported, although a call is ringing that a press would answer.
    QJsonObject released = press("answer");
    released.insert(QStringLiteral("value"), false);
    QTest::newRow("released button") << ringing << released << QStringList{} << QStringList{};
    // Detaching brings the same line twice, where attaching brings an available and a connected
    // line. Both have to be listed, as the comparison is exact.
    QTest::newRow("unplugged")
        << QByteArray() << QJsonObject{{QStringLiteral("op"), QStringLiteral("detach")}, {QStringLiteral("id"), 1}}
        << QStringList{QStringLiteral("headsetRemoved ") + headsetName, QStringLiteral("headsetRemoved ") + headsetName}
        << QStringList{};
    // Attached beside headset 1, under an id of its own. The first headset is not reported again.
    QTest::newRow("second headset")
        << QByteArray()
        << QJsonObject{{QStringLiteral("op"), QStringLiteral("attach")}, {QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("EPOS Two")}}
        << QStringList{QStringLiteral("headsetAvailable EPOS Two"), QStringLiteral("headsetConnected EPOS Two")}
        << QStringList{};
}

void tst_hsbridge1::headsetActions()
{
    QFETCH(QByteArray, before);
    QFETCH(QJsonObject, order);
    QFETCH(QStringList, written);
    QFETCH(QStringList, calls);

    QVERIFY(attachHeadset());
    // Sent even when "before" is empty, because the exchange also clears away the lines from
    // attaching the headset.
    exchange(before);
    kitCalls();

    // Compares the whole answer, so anything beside "ok" fails too.
    QCOMPARE(control(order), (QJsonObject{{QStringLiteral("ok"), true}}));
    // The headset's events come from the kit's thread; the bridge's own
    // steps follow them, and a ping after them shows nothing more came.
    QVERIFY(m_client->waitForMessages(written.size()));
    // The wait above counts messages and this compares their text. For the released button the
    // count is 0, so it is the ping here that shows the silence.
    QCOMPARE(exchange(QByteArray()), written);
    QCOMPARE(kitCalls(), calls);
}

void tst_hsbridge1::headsetsShowTheCall()
{
    // The bytes to send, and what the headset must show once they have been handled.
    struct step
    {
        QByteArray bytes;
        bool ringer;
        bool hook;
        bool online;
        bool mute;
    };
    // The steps build on each other and must stay in this order. Ringing gives way to hook and
    // online when the call is answered; holding takes online away but leaves the hook and the
    // mute; unholding brings online back with the mute still set. The last step unmutes and hangs
    // up, which clears everything.
    const step steps[] = {
        {command("callIncoming", 101), true, false, false, false},
        {command("callLocalAnswer", 101), false, true, true, false},
        {command("callMicrophoneMute", 101), false, true, true, true},
        {command("callHold", 101), false, true, false, true},
        {command("callUnhold", 101), false, true, true, true},
        {command("callMicrophoneUnmute", 101) + command("callLocalHangup", 101), false, false, false, false},
    };
    QVERIFY(attachHeadset());
    for (const step& each : steps) {
        // The lines returned do not matter here; the pong makes sure that the kit has been told
        // before its state is read.
        exchange(each.bytes);
        // Taking the first device is enough, as this test attaches a single headset.
        const QJsonObject shown = control({{QStringLiteral("op"), QStringLiteral("state")}})
                                      .value(QStringLiteral("devices")).toArray().first().toObject();
        QCOMPARE(shown.value(QStringLiteral("name")).toString(), headsetName);
        QCOMPARE(shown.value(QStringLiteral("ringer")).toBool(), each.ringer);
        QCOMPARE(shown.value(QStringLiteral("hook")).toBool(), each.hook);
        QCOMPARE(shown.value(QStringLiteral("online")).toBool(), each.online);
        QCOMPARE(shown.value(QStringLiteral("mute")).toBool(), each.mute);
    }
}

void tst_hsbridge1::controlOrdersTheKitRefuses_data()
{
    QTest::addColumn<QJsonObject>("order");
    QTest::addColumn<QString>("error");

    // Has its own "op", as a key is not a button; the remaining rows are ordinary presses.
    QTest::newRow("keypad") << QJsonObject{{QStringLiteral("op"), QStringLiteral("key")}, {QStringLiteral("id"), 1}, {QStringLiteral("key"), QStringLiteral("5")}}
                            << QStringLiteral("an EPOS headset has no keypad");
    QTest::newRow("unknown button") << press("flash") << QStringLiteral("an EPOS headset has no button \"flash\"");
    // No command comes before these orders, so there is no call in any state. In headsetActions
    // the same buttons are accepted once a fitting call exists.
    QTest::newRow("answer without a ringing call") << press("answer") << QStringLiteral("no ringing call");
    QTest::newRow("hang up without a call") << press("hangup") << QStringLiteral("no active or held call");
    QTest::newRow("resume without a held call") << press("resume") << QStringLiteral("no held call");
}

void tst_hsbridge1::controlOrdersTheKitRefuses()
{
    QFETCH(QJsonObject, order);
    QFETCH(QString, error);

    QVERIFY(attachHeadset());
    // Clears away the lines from attaching, so that the exchange after the order can expect none.
    exchange(QByteArray());
    // An accepted order has no "error", which would read as an empty string and fail here.
    QCOMPARE(control(order).value(QStringLiteral("error")).toString(), error);
    // A refused order must leave no trace, neither a message to the client nor a call on the kit.
    QCOMPARE(exchange(QByteArray()), QStringList{});
    QCOMPARE(kitCalls(), QStringList{});
}

void tst_hsbridge1::newClientGetsAFreshKit()
{
    QVERIFY(attachHeadset());
    // Makes 101 the current call, so the mute at the end can show whether the old client's call
    // was forgotten.
    exchange(command("callIncoming", 101));
    // Empties the record here so that the list compared below begins with the stop of the old kit.
    kitCalls();
    // Closes the connection while the bridge process keeps running; what follows happens in the
    // same process.
    m_client.reset();

    QVERIFY(connectClient());
    // The headset is not attached again: it outlasts the old client. Its connected line is the
    // last of the three compared below, so waiting for it makes them complete.
    QVERIFY(m_client->waitForSummary(QStringLiteral("headsetConnected ") + headsetName));
    // The record of calls carries on over the restart, so the new control connection still reads
    // the stop() of the old kit ahead of the new one's creation. The application macro must be a
    // string literal, as it is joined with its neighbours.
    QCOMPARE(kitCalls(), (QStringList{QStringLiteral("stop()"),
                                      QStringLiteral("CreateCallControlInstance(" ZUV_TEST_APPLICATION ")"),
                                      QStringLiteral("start()")}));
    // Unlike init(), nothing was cleared after connecting, so the login line is part of the
    // result.
    QCOMPARE(exchange(QByteArray()),
             (QStringList{loggedIn, QStringLiteral("headsetAvailable ") + headsetName, QStringLiteral("headsetConnected ") + headsetName}));
    // The fresh kit knows of no call yet: the mute belongs to none.
    QCOMPARE(control(press("mute")).value(QStringLiteral("ok")).toBool(), true);
    // With 101 still current this would read "callMuted 101".
    QVERIFY(m_client->waitForSummary(QStringLiteral("callMuted 0")));
}

void tst_hsbridge1::idleEndReleasesTheKit()
{
    // A bridge of its own that ends soon after its client falls silent.
    bridgeProgram quiet(QStringLiteral(ZUV_TEST_HSBRIDGE1));
    // The idle time is scaled like the tests' waits, so a slow machine still gets to connect and
    // ping before it runs out.
    quiet.setEnvironment(QStringLiteral("ZUV_BRIDGE_IDLE_MS"), QString::number(scaledMs(3000)));
    // Socket and control have names of their own because the bridge from init() is running in the
    // same folder.
    quiet.setEnvironment(QStringLiteral("ZUV_KIT_CONTROL"), m_folder->filePath(QStringLiteral("quiet-control")));
    QVERIFY(quiet.start(m_folder->filePath(QStringLiteral("quiet"))));
    QVERIFY(quiet.waitForListening());
    bridgeClient client;
    QVERIFY(client.connectTo(m_folder->filePath(QStringLiteral("quiet"))));
    QVERIFY(client.waitForSummary(loggedIn));
    // One message, then silence. Both connections stay open until the end, so it is the lack of
    // messages, not a client leaving, that ends the bridge.
    client.send(R"({"type":"ping"})");
    kitControlClient kit;
    QVERIFY(kit.connectTo(m_folder->filePath(QStringLiteral("quiet-control"))));

    // The running kit, its threads and its control are let go on the way.
    QVERIFY(quiet.waitForExit(0, 30000));
}

QTEST_GUILESS_MAIN(tst_hsbridge1)

#include "tst_hsbridge1.moc"
