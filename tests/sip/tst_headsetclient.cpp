// The headset bridge client against bridge doubles, real processes on real
// local sockets: start-up, connection, the commands each family receives,
// the bridges' messages as signals, restarts, a bridge program that is not
// installed, a socket served by another user, and bridges that end with a
// killed program.
#include "sip/headset.h"
#include "base/socketpeer.h"
#include "tests/support/bridgecontrol.h"
#include "tests/support/manualclock.h"
#include "tests/support/processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace zuv;

namespace {

// Limit in real time for a wait on a bridge process, stretched by scaledMs in waitFor. The two
// constants below are steps of the manual clock instead, which moves only when a case advances it.
constexpr int peerWaitMs = 10000;
// Has to agree with the client's timers: one step makes the client connect to a listening bridge,
// while a bridge that ended is started again only after two.
constexpr int connectDelayMs = 5000;
constexpr int pingIntervalMs = 10000;

// Set in a child that hosts the client with the bridge programs of the
// folder it names, printing the client's log lines.
constexpr auto hostVariable = "TST_BRIDGE_HOST";

// The role main gives to a child run of this program. No manual clock is passed here, and the
// event loop runs until the parent kills the process.
int hostClient(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    headset client(qEnvironmentVariable(hostVariable));
    QObject::connect(&client, &headset::log, &client, [](const QString& text) {
        std::puts(qPrintable(text));
        // Standard output is a pipe here and therefore buffered in blocks. Without the flush the
        // parent could wait in vain for a line that has already been logged.
        std::fflush(stdout);
    });
    client.startBridges();
    return QCoreApplication::exec();
}


// Sent behind the messages of a case. Messages are handled in order, so once this one shows up as
// doneEvent, those before it are done too, including those that give no signal. A headset event is
// used because it arrives whichever family is enabled; the 3 in doneEvent is the Jabra family.
const QByteArray doneMarker = R"({"name":"done","type":"headsetAvailable"})";
const QString doneEvent = QStringLiteral("headsetAvailable 3 done");

// The headset client with its bridge programs in a folder of its own, and
// every signal it gives written down in order.
class bridgeRig
{
public:
    // Starts the client at once. Families not listed in installed get no file in the program
    // folder, so starting their bridge fails; cases use this on purpose.
    explicit bridgeRig(const QList<HeadsetType::Enum>& installed)
    {
        for (const HeadsetType::Enum type : installed)
            QFile::link(QStringLiteral(ZUV_BRIDGE_DOUBLE), m_programs.filePath(headsetProgramName(type)));
        client = std::make_unique<headset>(m_programs.path(), &clock);
        // Recording comes before startBridges, so that log lines and errors given during the start
        // are not lost.
        record();
        client->startBridges();
    }

    // Waits for the double to listen, then lets the client connect to it.
    bool connectBridge(HeadsetType::Enum type, bridgeControl& control)
    {
        const QString label = headsetDisplayName(type);
        // Started first, so that its connection timer runs.
        if (!waitForLog(label + QStringLiteral(" SDK process started")) || !waitForLog(label + QStringLiteral(": listening")))
            return false;
        // The control is connected before the clock moves, so a case can steer the double as soon
        // as this method returns true.
        if (!control.connectTo(headset::socketFolder() + QLatin1Char('/') + headsetServerName(type)))
            return false;
        // The manual clock has stood still so far, which keeps the client from trying to connect
        // before the bridge listens.
        clock.advance(connectDelayMs);
        return waitForLog(label + QStringLiteral(" SDK process connected"));
    }

    // Matches whole lines and counts from the start of the rig, not from the call. After a restart
    // a case must ask for two occurrences, since the line of the first start is still in the list
    // and would satisfy the wait at once.
    bool waitForLog(const QString& text, int times = 1) { return waitFor([&] { return logs.count(text) >= times; }); }
    bool waitForLogStart(const QString& start)
    {
        // For lines whose end varies, such as an exit status or the reason of a disconnection.
        return waitFor([&] {
            return std::any_of(logs.cbegin(), logs.cend(), [&](const QString& log) { return log.startsWith(start); });
        });
    }
    bool waitForEvent(const QString& text) { return waitFor([&] { return events.contains(text); }); }
    bool waitForError(const QString& start)
    {
        return waitFor([&] { return errorsStartingWith(start) > 0; });
    }

    qsizetype errorsStartingWith(const QString& start) const
    {
        return std::count_if(errors.cbegin(), errors.cend(), [&](const QString& error) { return error.startsWith(start); });
    }

    // The client is given a pointer to this clock, so the clock is declared first: it is built
    // before the client and destroyed after it.
    manualClock clock;
    std::unique_ptr<headset> client;
    QStringList events;
    QStringList logs;
    QStringList errors;

private:
    template <typename Condition>
    static bool waitFor(Condition condition)
    {
        // qWaitFor keeps the event loop running between checks, which is what lets process output
        // and socket data arrive. On a timeout it returns false, and the caller has to check that.
        return QTest::qWaitFor(condition, scaledMs(peerWaitMs));
    }

    // The client is also the context object of the connections, so they end with it. Signals
    // become plain text such as "callHold 1", which lets a case compare content and order in one
    // step.
    void record()
    {
        recordCall(&headset::callHold, "callHold");
        recordCall(&headset::callUnhold, "callUnhold");
        recordCall(&headset::callDisconnected, "callDisconnected");
        recordCall(&headset::callAccepted, "callAccepted");
        recordCall(&headset::callRejected, "callRejected");
        recordCall(&headset::callMuted, "callMuted");
        recordCall(&headset::callUnmuted, "callUnmuted");
        recordHeadset(&headset::headsetConnected, "headsetConnected");
        recordHeadset(&headset::headsetRemoved, "headsetRemoved");
        recordHeadset(&headset::headsetAvailable, "headsetAvailable");
        QObject::connect(client.get(), &headset::callOriginated, client.get(),
                         [this](HeadsetType::Enum type, const QString& number) {
                             events.append(QStringLiteral("callOriginated %1 %2").arg(int(type)).arg(number));
                         });
        QObject::connect(client.get(), &headset::log, client.get(), [this](const QString& text) { logs.append(text); });
        QObject::connect(client.get(), &headset::error, client.get(), [this](const QString& text) { errors.append(text); });
    }

    // The lambda keeps the bare pointer in name, so name must outlive the client; the string
    // literals passed by record do.
    void recordCall(void (headset::*signal)(int), const char* name)
    {
        QObject::connect(client.get(), signal, client.get(), [this, name](int callId) {
            events.append(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(callId));
        });
    }

    void recordHeadset(void (headset::*signal)(HeadsetType::Enum, const QString&), const char* name)
    {
        QObject::connect(client.get(), signal, client.get(), [this, name](HeadsetType::Enum type, const QString& text) {
            // The text is filled in last, so a percent sign in a headset's name is not taken for a
            // place marker. An empty text leaves a trailing space, as in "headsetAvailable 3 ".
            events.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(int(type)).arg(text));
        });
    }

    QTemporaryDir m_programs;
};

} // namespace

// Cases that need a recorded client build a rig of their own, so clock, processes and lists start
// afresh. The runtime folder is shared between them, and the same socket names come up again from
// case to case.
class tst_headsetclient : public QObject
{
    Q_OBJECT

private:
    // Short, so that socket paths stay within the system's limit wherever
    // the build folder is.
    QTemporaryDir m_runtime;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Must be set before a case asks for the socket folder or starts a bridge, since bridge
        // processes inherit this environment.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void cleanup()
    {
        // Unset here and not at the end of the cases that set them: a failed check returns from
        // its case early, but cleanup still runs. A variable left behind would be inherited by the
        // bridges of the next case.
        qunsetenv("BRIDGE_DOUBLE_FAIL_START");
        qunsetenv("BRIDGE_DOUBLE_FOREIGN");
        qunsetenv("TMPDIR");
    }

    void socketFolderIsPrivate()
    {
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // A folder left open by someone keeps its place but not its rights.
        QVERIFY(QFile::setPermissions(headset::socketFolder(), owner | others));
        // This second call of socketFolder is what takes the rights back. The mask leaves out the
        // flags for the current user, which Qt reports as well.
        QCOMPARE(QFile::permissions(headset::socketFolder()) & (owner | others), owner);
    }

    void commandsReachEnabledFamiliesWithAHeadset()
    {
        bridgeRig rig({HeadsetType::Epos, HeadsetType::Jabra});
        bridgeControl epos;
        bridgeControl jabra;
        QVERIFY(rig.connectBridge(HeadsetType::Epos, epos));
        QVERIFY(rig.connectBridge(HeadsetType::Jabra, jabra));

        rig.client->enableHeadset(HeadsetType::Jabra);
        // Enabled, but no headset reported yet: nothing is written.
        rig.client->setCallIncoming(101);
        jabra.send(R"({"name":"Evolve","type":"headsetConnected"})");
        QVERIFY(rig.waitForEvent(QStringLiteral("headsetConnected 3 Evolve")));
        rig.client->setCallIncoming(101);
        epos.send(R"({"name":"Impact","type":"headsetConnected"})");
        QVERIFY(rig.waitForEvent(QStringLiteral("headsetConnected 2 Impact")));
        // Automatic reaches both families, as both have reported a headset by now: call 102 goes
        // to Jabra and EPOS. Call 101 went to Jabra alone, and 103 goes to neither.
        rig.client->enableHeadset(HeadsetType::Automatic);
        rig.client->setCallActivate(102);
        rig.client->enableHeadset(HeadsetType::None);
        rig.client->setCallHold(103);
        // Disabled families keep their bridges running and pinged.
        rig.clock.advance(pingIntervalMs);

        // Messages follow each other without a separator. Call 101 appears once although it was
        // set twice, because the first time no headset was known. The ping comes last, so a
        // message wrongly written for 103 would stand before it and break the comparison.
        const QByteArray forJabra = R"({"callId":101,"type":"callIncoming"}{"callId":102,"type":"callActivate"}{"type":"ping"})";
        const QByteArray forEpos = R"({"callId":102,"type":"callActivate"}{"type":"ping"})";
        QCOMPARE(jabra.waitReceived(forJabra.size()), forJabra);
        QCOMPARE(epos.waitReceived(forEpos.size()), forEpos);

        // The test number goes to the Poly bridge alone, which is not there.
        rig.client->setTest(3);
        // Read without a wait: the error has to be given before setTest returns.
        QCOMPARE(rig.errors.last(), QStringLiteral("Poly SDK process not running"));
    }

    void messagesBecomeSignals_data()
    {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("expected");

        // The column is declared as int, and QTest insists on the exact type, so the enum values
        // are turned into int first.
        const int jabra = HeadsetType::Jabra;
        const int epos = HeadsetType::Epos;
        // The pong gives no event, and two messages arriving together are taken apart.
        QTest::newRow("accepted and pong in one read")
            << jabra << QByteArray(R"({"callId":105,"type":"callAccepted"}{"type":"pong"})") << QStringList{"callAccepted 105"};
        QTest::newRow("every call event")
            << jabra
            << QByteArray(R"({"callId":1,"type":"callHold"}{"callId":2,"type":"callUnhold"}{"callId":3,"type":"callDisconnected"})"
                          R"({"callId":4,"type":"callRejected"}{"callId":5,"type":"callMuted"}{"callId":6,"type":"callUnmuted"})")
            << QStringList{"callHold 1", "callUnhold 2", "callDisconnected 3", "callRejected 4", "callMuted 5", "callUnmuted 6"};
        // An id that is absent or not a JSON number becomes -1, and the signal is still given. The
        // next row shows that the text "105" is not converted.
        QTest::newRow("muted without call id") << jabra << QByteArray(R"({"type":"callMuted"})") << QStringList{"callMuted -1"};
        QTest::newRow("call id as text") << jabra << QByteArray(R"({"callId":"105","type":"callHold"})") << QStringList{"callHold -1"};
        // The bridge in these rows is Jabra's while EPOS is enabled. Call events are then dropped,
        // but dialled numbers and headset events still come through, marked with the sender's
        // family, 3.
        QTest::newRow("call event of a family not enabled")
            << epos << QByteArray(R"({"callId":105,"type":"callAccepted"})") << QStringList{};
        QTest::newRow("number dialled on a family not enabled")
            << epos << QByteArray(R"({"number":"+4930 123","type":"callOriginated"})") << QStringList{"callOriginated 3 +4930 123"};
        QTest::newRow("headset events")
            << epos
            << QByteArray(R"({"name":"A","type":"headsetConnected"}{"name":"A","type":"headsetRemoved"}{"type":"headsetAvailable"})")
            << QStringList{"headsetConnected 3 A", "headsetRemoved 3 A", "headsetAvailable 3 "};
        // With no separator between messages, the client has to find where each one ends. Braces
        // inside a string and escaped quotes must not count; the name here reads a}{b "}{" once
        // decoded.
        QTest::newRow("braces and quotes in a name")
            << jabra << QByteArray("{\"name\":\"a}{b \\\"}{\\\"\",\"type\":\"headsetAvailable\"}")
            << QStringList{"headsetAvailable 3 a}{b \"}{\""};
        // The type is matched with its exact letter case, and a type that is a number matches
        // nothing, so none of the three gives a signal.
        QTest::newRow("no type, or a type in other case")
            << jabra << QByteArray(R"({"callId":5}{"callId":5,"type":"CallHold"}{"callId":5,"type":7})") << QStringList{};
    }

    void messagesBecomeSignals()
    {
        QFETCH(int, enabled);
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, expected);

        bridgeRig rig({HeadsetType::Jabra});
        bridgeControl jabra;
        QVERIFY(rig.connectBridge(HeadsetType::Jabra, jabra));
        rig.client->enableHeadset(HeadsetType::Enum(enabled));
        jabra.send(sent + doneMarker);
        QVERIFY(rig.waitForEvent(doneEvent));
        // Takes off the marker's own event, which is last because it was sent last.
        rig.events.removeLast();
        QCOMPARE(rig.events, expected);
    }

    void bridgeTextsAreLogged()
    {
        bridgeRig rig({HeadsetType::Jabra});
        bridgeControl jabra;
        QVERIFY(rig.connectBridge(HeadsetType::Jabra, jabra));
        jabra.send(R"({"text":"battery low","type":"log"}{"text":"no dongle","type":"error"})");
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra: battery low")));
        QVERIFY(rig.errors.contains(QStringLiteral("Jabra: no dongle")));

        // Standard output: blank lines and the last line end give nothing.
        jabra.print(R"(first\n\nsecond\n)");
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra: second")));
        // Everything from the first line on is compared, so a blank line logged between the two
        // would show as an extra entry.
        const qsizetype first = rig.logs.indexOf(QStringLiteral("Jabra: first"));
        QCOMPARE(rig.logs.mid(first), (QStringList{"Jabra: first", "Jabra: second"}));
    }

    // A bad message costs only itself: those around it are still handled,
    // and the connection stays.
    void malformedMessageIsReported()
    {
        bridgeRig rig({HeadsetType::Jabra});
        bridgeControl jabra;
        QVERIFY(rig.connectBridge(HeadsetType::Jabra, jabra));
        rig.client->enableHeadset(HeadsetType::Jabra);
        // The middle message has balanced braces, so its end can be found, but x is not a JSON
        // value. Only call 2 is lost.
        jabra.send(R"({"callId":1,"type":"callHold"}{"callId":2,"type":x}{"callId":3,"type":"callHold"})");
        QVERIFY(rig.waitForEvent(QStringLiteral("callHold 3")));
        QCOMPARE(rig.events, (QStringList{"callHold 1", "callHold 3"}));
        QVERIFY(rig.waitForError(QStringLiteral("Jabra SDK process sent a malformed message")));

        jabra.send(R"({"callId":4,"type":"callHold"})");
        QVERIFY(rig.waitForEvent(QStringLiteral("callHold 4")));
        // A count of one shows that the client did not drop the connection and connect anew to get
        // past the bad message.
        QCOMPARE(rig.logs.count(QStringLiteral("Jabra SDK process connected")), 1);
    }

    void deadBridgeIsRestarted_data()
    {
        QTest::addColumn<bool>("crash");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("quits") << false << 0;
        QTest::newRow("fails") << false << 1;
        // The exit code of this row is not used, since the bridge is made to crash instead of
        // exiting.
        QTest::newRow("crashes") << true << 0;
    }

    void deadBridgeIsRestarted()
    {
        QFETCH(bool, crash);
        QFETCH(int, exitCode);

        bridgeRig rig({HeadsetType::Jabra});
        bridgeControl jabra;
        QVERIFY(rig.connectBridge(HeadsetType::Jabra, jabra));
        if (crash)
            jabra.crash();
        else
            jabra.exit(exitCode);
        QVERIFY(rig.waitForLogStart(QStringLiteral("Jabra SDK process finished, status: ")));
        QVERIFY(rig.waitForLogStart(QStringLiteral("Jabra SDK process disconnected: ")));
        // Only a crash counts as a process error. An exit with status 1 is logged as finished,
        // like one with status 0.
        QCOMPARE(rig.errorsStartingWith(QStringLiteral("Jabra SDK process error: ")), crash ? 1 : 0);

        // Nothing starts it before its timers: a reconnection attempt that
        // finds no process puts the restart off once more.
        QCoreApplication::processEvents();
        // Events were processed first, so that a restart made too early would already be in the
        // log.
        QCOMPARE(rig.logs.count(QStringLiteral("Jabra SDK process started")), 1);
        rig.clock.advance(connectDelayMs);
        rig.clock.advance(connectDelayMs);
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra SDK process started"), 2));

        // The first control served the process that has ended, so the new process needs a new one.
        bridgeControl again;
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra: listening"), 2));
        // The path is written out in full, which also pins the socket name the client uses for the
        // Jabra family.
        QVERIFY(again.connectTo(headset::socketFolder() + QStringLiteral("/zuv-headset-hsbridge2")));
        rig.clock.advance(connectDelayMs);
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra SDK process connected"), 2));
    }

    void bridgeThatCannotListenIsStartedAgain()
    {
        // Set before the rig is built, because its constructor starts the bridge and the process
        // takes its environment from that moment. The value names the Jabra bridge.
        qputenv("BRIDGE_DOUBLE_FAIL_START", "hsbridge2");
        bridgeRig rig({HeadsetType::Jabra});
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra SDK process finished, status: 1")));
        rig.clock.advance(connectDelayMs);
        QCoreApplication::processEvents();
        // One step is not enough for a restart; the second one below brings it. The final count of
        // two shows that each end led to no more than one new start.
        QCOMPARE(rig.logs.count(QStringLiteral("Jabra SDK process started")), 1);
        rig.clock.advance(connectDelayMs);
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra SDK process finished, status: 1"), 2));
        QCOMPARE(rig.logs.count(QStringLiteral("Jabra SDK process started")), 2);
    }

    void missingProgramIsReportedOnce()
    {
        bridgeRig rig({HeadsetType::Jabra});
        bridgeControl jabra;
        QVERIFY(rig.connectBridge(HeadsetType::Jabra, jabra));
        QVERIFY(rig.waitForError(QStringLiteral("EPOS SDK process error: ")));
        // That is 60000 ms, twelve times the connection delay, so a client that kept trying to
        // start these programs would have given more errors by now.
        rig.clock.advance(6 * pingIntervalMs);
        QCoreApplication::processEvents();
        for (const QString label : {"EPOS", "Yealink", "Poly"}) {
            QCOMPARE(rig.errorsStartingWith(label + QStringLiteral(" SDK process error: ")), 1);
            QVERIFY(!rig.logs.contains(label + QStringLiteral(" SDK process started")));
        }
        // The bridge that is there is unaffected.
        QVERIFY(rig.logs.contains(QStringLiteral("Jabra SDK process connected")));
        QCOMPARE(rig.errorsStartingWith(QStringLiteral("Jabra")), 0);
    }

    void peerOfAnotherUserIsRefused()
    {
        if (::getuid() != 0)
            QSKIP("only root can serve the socket as another user; peerCheck covers the check itself");
        // The double's folder goes where the test cleans up; the other user
        // only passes through.
        QTemporaryDir scratch;
        QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ExeGroup | QFile::ExeOther));
        qputenv("TMPDIR", QFile::encodeName(scratch.path()));
        qputenv("BRIDGE_DOUBLE_FOREIGN", "hsbridge2");
        bridgeRig rig({HeadsetType::Jabra});
        QVERIFY(rig.waitForLog(QStringLiteral("Jabra: listening")));
        rig.clock.advance(connectDelayMs);
        // The bridge listens as usual and is turned down only when the client connects. Waiting
        // for the error first gives the check below its meaning: by then the attempt has been
        // decided.
        QVERIFY(rig.waitForError(QStringLiteral("Jabra SDK process refused: ")));
        QVERIFY(!rig.logs.contains(QStringLiteral("Jabra SDK process connected")));
    }

    // A crash or a kill of the program takes its bridges along; here a host
    // of the client is killed outright.
    void bridgesEndWithAKilledProgram()
    {
        QTemporaryDir programs;
        QVERIFY(QFile::link(QStringLiteral(ZUV_BRIDGE_DOUBLE), programs.filePath(headsetProgramName(HeadsetType::Jabra))));
        // A runtime folder of its own: nothing the other tests left there counts.
        QTemporaryDir runtime;
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(hostVariable, programs.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        host.setProcessEnvironment(environment);
        // The child's error output is merged in, so that it appears in the failure message below.
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QCoreApplication::applicationFilePath(), {});
        QByteArray output;
        // The output is gathered over all reads, since the awaited line may arrive in pieces.
        QVERIFY2(QTest::qWaitFor([&] { return (output += host.readAllStandardOutput()).contains("Jabra: listening"); },
                                 scaledMs(peerWaitMs)),
                 output.constData());
        // Only the Jabra program is linked in the folder, so the host has one bridge as its child.
        QVERIFY(processTree::onlyChildEndsWithKilledParent(host, peerWaitMs));
    }

    void peerCheck()
    {
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        int pipeEnds[2];
        QCOMPARE(::pipe(pipeEnds), 0);
        // Both ends of the pair were made by this process, so the peer is its own user. A
        // different user id, a descriptor that is not a socket and an invalid one must all give
        // false, so that a failed lookup counts as a refusal.
        QVERIFY(socketPeer::isUser(pair[0], ::getuid()));
        QVERIFY(!socketPeer::isUser(pair[0], ::getuid() + 1));
        QVERIFY(!socketPeer::isUser(pipeEnds[0], ::getuid()));
        QVERIFY(!socketPeer::isUser(-1, ::getuid()));
        for (const int descriptor : {pair[0], pair[1], pipeEnds[0], pipeEnds[1]})
            ::close(descriptor);
    }
};

int main(int argc, char** argv)
{
    // Decided before an application object exists: hostClient creates its own, and Qt allows only
    // one per process.
    if (qEnvironmentVariableIsSet(hostVariable))
        return hostClient(argc, argv);
    QCoreApplication application(argc, argv);
    tst_headsetclient test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_headsetclient.moc"
