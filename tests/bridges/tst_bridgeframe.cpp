// The bridge frame in a real bridge program (the tests' own testbridge,
// which answers each operation the frame calls with a log line), driven
// over a real local socket: the protocol as a table, the events, bad and
// over-long messages, one-byte reads; where it listens and what it refuses
// to replace; the idle end; one client at a time.
#include "tests/bridges/bridgeclient.h"
#include "tests/bridges/bridgeprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString pong = QStringLiteral("pong");

// A socket file at path that nobody listens on, as a bridge that was
// killed leaves it.
bool makeStaleSocket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray file = QFile::encodeName(path);
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor);
    return bound;
}

uid_t ownerOf(const QString& path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

QByteArray command(const char* type, int callId)
{
    return QByteArrayLiteral(R"({"callId":)") + QByteArray::number(callId) + ",\"type\":\"" + type + "\"}";
}

// The test bridge in a private folder of its own (a temporary one: the
// test's runtime folder may be too deep for a socket's path), and its
// socket's path.
class frameRig
{
public:
    frameRig()
        : program(QStringLiteral(ZUV_TEST_BRIDGE))
    {
    }

    QString path() const { return m_folder.filePath(QStringLiteral("hsbridge")); }
    QString folder() const { return m_folder.path(); }

    bool start(int idleMs = 0)
    {
        if (idleMs > 0)
            program.setEnvironment(QStringLiteral("ZUV_BRIDGE_IDLE_MS"), QString::number(idleMs));
        return program.start(path()) && program.waitForListening();
    }

    // Connected, and the frame's init has run for this client.
    bool connect(bridgeClient& client) const
    {
        return client.connectTo(path()) && client.waitForSummary(QStringLiteral("log init"));
    }

private:
    QTemporaryDir m_folder;

public:
    bridgeProgram program;
};

} // namespace

class tst_bridgeframe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is written in one piece, then a ping whose pong ends the answers.
    void protocol_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("answers");

        for (const char* operation : {"Activate", "Hold", "Unhold", "Incoming", "Outgoing", "MicrophoneMute",
                                      "MicrophoneUnmute", "LocalAnswer", "LocalHangup", "LocalReject", "RemoteAnswer",
                                      "RemoteHangup", "RemoteReject"}) {
            const QByteArray type = QByteArray("call") + operation;
            QTest::newRow(type.constData()) << command(type.constData(), 105)
                                            << QStringList{QStringLiteral("log setCall%1 105").arg(QLatin1String(operation))};
        }
        QTest::newRow("callIncomingSilent is callIncoming by default")
            << command("callIncomingSilent", 7) << QStringList{"log setCallIncoming 7"};
        QTest::newRow("test") << QByteArray(R"({"number":3,"type":"test"})") << QStringList{"log setTest 3"};
        QTest::newRow("test without number") << QByteArray(R"({"type":"test"})") << QStringList{"log setTest 0"};
        QTest::newRow("ping") << QByteArray(R"({"type":"ping"})") << QStringList{pong};
        QTest::newRow("negative call id") << command("callHold", -3) << QStringList{"log setCallHold -3"};
        QTest::newRow("no call id") << QByteArray(R"({"type":"callHold"})") << QStringList{"log setCallHold -1"};
        QTest::newRow("call id as text") << QByteArray(R"({"callId":"5","type":"callHold"})")
                                         << QStringList{"log setCallHold -1"};
        QTest::newRow("call id not whole") << QByteArray(R"({"callId":1.5,"type":"callHold"})")
                                           << QStringList{"log setCallHold -1"};
        QTest::newRow("call id beyond 32 bits") << QByteArray(R"({"callId":4294967401,"type":"callHold"})")
                                                << QStringList{"log setCallHold -1"};
        QTest::newRow("names are case-sensitive")
            << command("CallHold", 1) << QStringList{"error Unsupported request type: CallHold"};
        QTest::newRow("no type is skipped") << QByteArray(R"({"callId":5})") << QStringList{};
        QTest::newRow("ping and callHold in one read")
            << QByteArray(R"({"type":"ping"}{"callId":105,"type":"callHold"})")
            << QStringList{pong, "log setCallHold 105"};
        QTest::newRow("brace and }{ in a string")
            << QByteArray(R"({"type":"x}{y{"}{"callId":2,"note":"}","type":"callHold"})")
            << QStringList{"error Unsupported request type: x}{y{", "log setCallHold 2"};
        QTest::newRow("malformed message between good ones")
            << QByteArray(R"({"callId":1,"type":"callHold"}{"callId":2,"type":x}{"callId":3,"type":"callHold"})")
            << QStringList{"log setCallHold 1", "error Malformed request: not JSON", "log setCallHold 3"};
        QTest::newRow("junk outside messages")
            << QByteArray(R"(junk{"callId":1,"type":"callHold"}])")
            << QStringList{"error Malformed request: expected '{'", "log setCallHold 1",
                           "error Malformed request: expected '{'"};
        QTest::newRow("array instead of an object")
            << QByteArray(R"([{"type":"ping"}])") << QStringList{"error Malformed request: not a JSON object"};
        const QByteArray padding(zuv::jsonStreamReader::maximumMessageBytes, 'a');
        QTest::newRow("message over 1 MiB")
            << QByteArray("{\"callId\":1,\"type\":\"callHold\",\"pad\":\"") + padding + "\"}" + command("callHold", 2)
            << QStringList{"error Malformed request: message longer than", "log setCallHold 2"};
        QTest::newRow("message just under 1 MiB")
            << QByteArray("{\"callId\":1,\"type\":\"callHold\",\"pad\":\"") + padding.left(padding.size() - 64) + "\"}"
            << QStringList{"log setCallHold 1"};
    }

    void protocol()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, answers);

        frameRig rig;
        QVERIFY(rig.start());
        bridgeClient client;
        QVERIFY(rig.connect(client));
        client.clear();
        client.send(sent + R"({"type":"ping"})");
        QVERIFY(client.waitForMessages(answers.size() + 1));
        QVERIFY(client.waitForSummary(pong));
        answers.append(pong);
        const QStringList summaries = client.summaries();
        QCOMPARE(summaries.size(), answers.size());
        for (qsizetype i = 0; i < answers.size(); ++i)
            QVERIFY2(summaries.at(i).startsWith(answers.at(i)), qPrintable(summaries.join(QLatin1Char('\n'))));
        QVERIFY(client.unreadable().isEmpty());
        QVERIFY(rig.program.running());
    }

    // Every event slot writes its message, and nothing sent before the first
    // client reaches it.
    void events()
    {
        frameRig rig;
        QVERIFY(rig.start());
        bridgeClient client;
        QVERIFY(rig.connect(client));
        QCOMPARE(client.summaries().first(), QStringLiteral("log init"));
        client.clear();
        client.send(R"({"number":99,"type":"test"})");
        const QStringList expected{"log setTest 99",
                                   "callHold 1",
                                   "callUnhold 2",
                                   "callDisconnected 3",
                                   "callAccepted 4",
                                   "callRejected 5",
                                   "callMuted 6",
                                   "callUnmuted 7",
                                   "callOriginated *31#",
                                   "log a}{b",
                                   "error no dongle",
                                   "pong",
                                   "headsetConnected Evolve \"75\"",
                                   "headsetRemoved Evolve",
                                   QStringLiteral("headsetAvailable ") + QString::fromUtf8("\xc3\xa9")};
        QVERIFY(client.waitForMessages(expected.size()));
        QCOMPARE(client.summaries(), expected);
    }

    // Bytes arriving one by one make the same messages.
    void oneByteReads()
    {
        frameRig rig;
        QVERIFY(rig.start());
        bridgeClient client;
        QVERIFY(rig.connect(client));
        client.clear();
        const QByteArray stream = command("callHold", 1) + "{\"type\":\"x}{\"}" + R"({"type":"ping"})";
        for (const char byte : stream)
            client.send(QByteArray(1, byte));
        QVERIFY(client.waitForMessages(3));
        QCOMPARE(client.summaries(),
                 (QStringList{"log setCallHold 1", "error Unsupported request type: x}{", pong}));
    }

    // Started by hand, without a folder in its name, a bridge serves in the
    // user's private runtime folder, by default under its built-in name.
    void startedByHand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
        QTest::newRow("no argument") << QStringList{} << "zuv-headset-testbridge";
        QTest::newRow("a bare name") << QStringList{"mine"} << "mine";
    }

    void startedByHand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);

        frameRig rig;
        rig.program.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), rig.folder());
        const QString path = rig.folder() + QLatin1Char('/') + name;
        QVERIFY(rig.program.start(path, arguments));
        QVERIFY(rig.program.waitForListening());
        bridgeClient client;
        QVERIFY(client.connectTo(path));
        QVERIFY(client.waitForSummary(QStringLiteral("log init")));
    }

    // The bridge never replaces what it did not make: exit code 1, and the
    // thing at its name stays as it was.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file that is not a socket") << "file";
        QTest::newRow("another user's socket") << "foreign";
        QTest::newRow("a socket served by another program") << "served";
        QTest::newRow("a folder that does not exist") << "missing";
        QTest::newRow("a folder open to others") << "open";
    }

    void refusedNames()
    {
        QFETCH(QString, kind);

        frameRig rig;
        QString path = rig.path();
        QLocalServer other;
        if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        } else if (kind == QLatin1String("foreign")) {
            if (::getuid() != 0)
                QSKIP("only root can give a socket file to another user");
            QVERIFY(makeStaleSocket(path));
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        } else if (kind == QLatin1String("served")) {
            QVERIFY(other.listen(path));
        } else if (kind == QLatin1String("missing")) {
            path = rig.folder() + QStringLiteral("/gone/hsbridge");
        } else {
            QVERIFY(QFile::setPermissions(rig.folder(), QFileDevice::Permissions(0x7777)));
        }
        QVERIFY(rig.program.start(path));
        QVERIFY(rig.program.waitForExit(1));
        QVERIFY2(rig.program.output().contains("Cannot listen on"), rig.program.output().constData());

        if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("precious"));
        } else if (kind == QLatin1String("foreign")) {
            QCOMPARE(ownerOf(path), uid_t(65534));
        } else if (kind == QLatin1String("served")) {
            bridgeClient client;
            QVERIFY(client.connectTo(path));
            QVERIFY(other.waitForNewConnection(scaledMs(10000)));
        } else if (kind == QLatin1String("missing")) {
            QVERIFY(!QFile::exists(path));
        }
    }

    // A socket of this user that nobody serves is what a killed bridge
    // leaves; the next one takes its place.
    void staleSocketIsReplaced()
    {
        frameRig rig;
        QVERIFY(makeStaleSocket(rig.path()));
        QVERIFY(rig.program.start(rig.path()));
        // The file is there from the start: the bridge serves once a
        // connection is no longer refused.
        bridgeClient client;
        QVERIFY(QTest::qWaitFor([&] { return client.connectTo(rig.path()); }, scaledMs(10000)));
        QVERIFY(client.waitForSummary(QStringLiteral("log init")));
        QCOMPARE(ownerOf(rig.path()), ::getuid());
        QCOMPARE(QFileInfo(rig.path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                          | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    // Without data for the idle time the bridge ends with code 0, whether or
    // not a client is connected.
    void idleEnd_data()
    {
        QTest::addColumn<bool>("withClient");
        QTest::newRow("no client ever") << false;
        QTest::newRow("a silent client") << true;
    }

    void idleEnd()
    {
        QFETCH(bool, withClient);

        frameRig rig;
        bridgeClient client;
        if (withClient) {
            QVERIFY(rig.start(scaledMs(2000)));
            QVERIFY(rig.connect(client));
        } else {
            // It may end before the test saw it listen.
            rig.program.setEnvironment(QStringLiteral("ZUV_BRIDGE_IDLE_MS"), QStringLiteral("200"));
            QVERIFY(rig.program.start(rig.path()));
        }
        QVERIFY(rig.program.waitForExit(0));
        const QByteArray output = rig.program.output();
        QVERIFY2(output.contains("No client connected. Finishing process\n") && output.contains("finish\n"),
                 output.constData());
        if (withClient)
            QVERIFY(client.waitForDisconnected());
    }

    // Every arrival of data starts the idle time again: pings at a fraction
    // of it keep the bridge for longer than it; then it ends.
    void dataKeepsTheBridge()
    {
        const int idleMs = scaledMs(3000);
        frameRig rig;
        QVERIFY(rig.start(idleMs));
        bridgeClient client;
        QVERIFY(rig.connect(client));
        QElapsedTimer served;
        served.start();
        for (int pings = 1; served.elapsed() < idleMs + idleMs / 3; ++pings) {
            client.send(R"({"type":"ping"})");
            QVERIFY(QTest::qWaitFor([&] { return client.summaries().count(pong) == pings; }, idleMs));
            QTest::qWait(idleMs / 10);
            QVERIFY(rig.program.running());
        }
        QVERIFY(rig.program.waitForExit(0, 3 * idleMs));
    }

    // One client at a time: a second is closed at once, and the first still
    // served; once the first has gone, the next is taken.
    void oneClientAtATime()
    {
        frameRig rig;
        QVERIFY(rig.start());
        bridgeClient first;
        QVERIFY(rig.connect(first));
        bridgeClient second;
        QVERIFY(second.connectTo(rig.path()));
        QVERIFY(second.waitForDisconnected());
        QVERIFY(second.messages().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return rig.program.output().contains("Refused a second client"); },
                                scaledMs(10000)));
        first.send(R"({"type":"ping"})");
        QVERIFY(first.waitForSummary(pong));

        // Until the bridge has seen the first one go, the next is refused too.
        first.disconnectFromBridge();
        bridgeClient third;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (!third.connected())
                    third.connectTo(rig.path());
                return third.summaries().contains(QStringLiteral("log init"));
            },
            scaledMs(10000)));
        third.send(R"({"type":"ping"})");
        QVERIFY(third.waitForSummary(pong));
    }
};

QTEST_GUILESS_MAIN(tst_bridgeframe)
#include "tst_bridgeframe.moc"
