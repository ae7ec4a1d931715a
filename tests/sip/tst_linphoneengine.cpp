// The engine on liblinphone, without a SIP server: it starts on a
// loopback-only machine, maps no Qt 5 library, offers the codecs in the
// program's order, rests while nothing is under way, and hands out call
// slots to real INVITEs sent to a silent UDP peer of the test.
#include "sip/engine/account.h"
#include "sip/engine/call.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/linphoneendpoint.h"
#include "tests/sip/engineconfig.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zuv::engine;

namespace {

// Handed to the engine at start and looked for again in the INVITEs that slotsOfRealInvites()
// receives, so both ends of the check share one string.
const QString userAgent = QStringLiteral("Zuv 2.2.4 test test/Debian GNU/Linux 12 (bookworm)");

// Keeps a copy of the call's info at each state change. The tests poll that copy while the event
// loop runs, instead of asking the engine inside a callback.
class stateCall : public call
{
public:
    using call::call;

    void onCallState() override { last = getInfo(); }

    // Holds its default value until the first state change arrives.
    callInfo last;
};

} // namespace

// The test functions run in the order they are declared and share one engine. The port check in
// startsOnLoopbackWithItsOwnFolders() has to come before skipsAPortAnotherSocketHolds(), which
// creates the UDP transport anew on a port outside that range.
class tst_linphoneengine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    std::unique_ptr<linphoneEndpoint> m_engine;
    // Built on a reference to the engine, so it is declared after it and has to go first.
    std::unique_ptr<account> m_account;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_engine = std::make_unique<linphoneEndpoint>();
        // The order matters to what follows: the configuration comes first, the codec priorities
        // next, and only then is the library started and given a transport.
        m_engine->libInit(engineConfigIn(m_root.path(), userAgent));
        // Higher numbers come first, so 255 down to 252 gives G722, opus, PCMA, PCMU. Naming
        // std::pair in the first entry lets the compiler deduce the element type of the whole
        // list.
        for (const auto& [codec, priority] : {std::pair{"G722", 255}, {"opus", 254}, {"PCMA/8000", 253},
                                              {"PCMU/8000", 252}})
            m_engine->setCodecPriority(QString::fromLatin1(codec), priority);
        m_engine->libStart();
        // The second number is the width of the port range: 49152 with 1000 allows 49152 to 50152,
        // both included, which is what the port check accepts.
        m_engine->transportCreate(transportType::udp, transportConfig{49152, 1000, {}});
        m_account = std::make_unique<account>(*m_engine);
    }

    void cleanupTestCase()
    {
        // The account refers to the engine and must be destroyed while the engine still exists.
        m_account.reset();
        m_engine.reset();
    }

    void startsOnLoopbackWithItsOwnFolders()
    {
        QVERIFY(m_engine->isRunning());
        QVERIFY(QDir(m_root.path() + QStringLiteral("/data")).exists());
        // QDir::isEmpty() is also true for a folder that does not exist; the list of entries
        // compared below proves that this one does.
        QVERIFY(QDir(m_root.path() + QStringLiteral("/plugins")).isEmpty());
        const int port = m_engine->transportPort(transportType::udp);
        QVERIFY2(port >= 49152 && port <= 50152, qPrintable(QString::number(port)));
        // Only a UDP transport was created, and a transport that does not exist reports port 0.
        QCOMPARE(m_engine->transportPort(transportType::tcp), 0);
        // The library's files go into the data folder, none beside it, and no call history.
        QCOMPARE(QDir(m_root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("data"), QStringLiteral("plugins")}));
        QVERIFY(!QFile::exists(m_root.path() + QStringLiteral("/data/call-history.db")));
    }

    // A socket that shares its port, as another engine's does, keeps it.
    void skipsAPortAnotherSocketHolds()
    {
        const int held = ::socket(AF_INET, SOCK_DGRAM, 0);
        QVERIFY(held >= 0);
        // With both options set, Linux can let a second socket with the same options bind the same
        // port. A successful bind by the engine would therefore not prove the port free, and this
        // is the case the test builds.
        const int on = 1;
        ::setsockopt(held, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(held, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in address{};
        // The port stays zero from the initialisation above, so the kernel picks a free one;
        // getsockname() reads it back.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        QCOMPARE(::bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        QCOMPARE(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
        const int port = ntohs(address.sin_port);
        // The search starts on the held port itself with a range of 5. If 40000 is held, the
        // engine has to end up on one of 40001 to 40005.
        m_engine->transportCreate(transportType::udp, transportConfig{port, 5, {}});
        // Asked while the other socket is still open, and checked only after the close, because a
        // failing QVERIFY2 returns at once and would leave the descriptor open.
        const int taken = m_engine->transportPort(transportType::udp);
        ::close(held);
        QVERIFY2(taken > port && taken <= port + 5, qPrintable(QString::number(taken)));
    }

    void mapsNoQt5Library()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // Proves that the map was really read: an empty text would pass the Qt 5 check below
        // without showing anything.
        QVERIFY(mapped.contains("liblinphone"));
        QVERIFY2(!mapped.contains("libQt5"), "a Qt 5 library is mapped");
    }

    // With no call and nothing under way the library is driven seldom; a
    // request of the program is taken up at once, not at the next slow tick.
    void restsUntilTheProgramAsks()
    {
        // Slower than while a call is up.
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->tickPeriod() > 20, 10000);
        // Takes the REGISTER but never answers it; port 0 lets the system choose a free port,
        // which then goes into the registrar URI.
        QUdpSocket registrar;
        QVERIFY(registrar.bind(QHostAddress::LocalHost, 0));
        accountConfig config;
        config.idUri = QStringLiteral("sip:rest@127.0.0.1");
        config.registrarUri = QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(registrar.localPort());
        account registering(*m_engine);
        registering.create(config);
        // Compared before the event loop runs again, so create() itself must have shortened the
        // period; a change made by the next slow tick would come too late.
        QCOMPARE(m_engine->tickPeriod(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(registrar.hasPendingDatagrams(), 10000);
        QVERIFY(registrar.receiveDatagram().data().startsWith("REGISTER "));
    }

    void offersCodecsInTheProgramsOrder()
    {
        // The names come back with their clock rate, so the priority given for "opus" shows up as
        // "opus/48000". Codecs beyond the first four are not compared.
        const QStringList order = m_engine->audioCodecOrder();
        QVERIFY(order.size() >= 4);
        QCOMPARE(order.mid(0, 4), QStringList({QStringLiteral("G722/8000"), QStringLiteral("opus/48000"),
                                               QStringLiteral("PCMA/8000"), QStringLiteral("PCMU/8000")}));
        QVERIFY_THROWS_EXCEPTION(error, m_engine->setCodecPriority(QStringLiteral("no-such-codec"), 1));
    }

    void slotsOfRealInvites()
    {
        // Never replies, so the calls stay under way and keep their slots until they are hung up.
        QUdpSocket silent;
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        const QString destination = QStringLiteral("sip:200@127.0.0.1:%1;transport=udp").arg(silent.localPort());

        std::vector<std::unique_ptr<stateCall>> calls;
        for (int i = 0; i < 4; ++i) {
            calls.push_back(std::make_unique<stateCall>(*m_account));
            // The slot is taken by the constructor, before any INVITE is sent, and counts up from
            // 0. Each call carries its number plus 100 in a header, so the calls 0 to 3 send 100
            // to 103.
            const int id = calls.back()->getId();
            QCOMPARE(id, i);
            calls.back()->makeCall(destination, callOpParam{0, {{"X-PJSIP-CallId", QByteArray::number(id + 100)}}, false});
        }
        QList<int> seen;
        QString agent;
        // SIP lines end in CR LF, and in multiline mode $ matches only before the LF, so the CR
        // has to be matched explicitly.
        const QRegularExpression header(QStringLiteral("^X-PJSIP-CallId: *(\\d+)\\r$"),
                                        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        // The macro evaluates the lambda again on each try and runs the event loop in between;
        // each try first drains what has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                while (silent.hasPendingDatagrams()) {
                    const QString message = QString::fromUtf8(silent.receiveDatagram().data());
                    if (!message.startsWith(QLatin1String("INVITE ")))
                        continue;
                    const auto match = header.match(message);
                    // An unanswered INVITE is sent again over UDP, so the same number can arrive
                    // more than once and is counted only the first time.
                    if (match.hasMatch() && !seen.contains(match.captured(1).toInt()))
                        seen.append(match.captured(1).toInt());
                    const auto agentLine = QRegularExpression(QStringLiteral("^User-Agent: *(.*)\\r$"),
                                                              QRegularExpression::MultilineOption).match(message);
                    if (agentLine.hasMatch())
                        agent = agentLine.captured(1);
                }
                return seen.size() == 4;
            }(),
            10000);
        // Datagrams of different calls may arrive in any order.
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, QList<int>({100, 101, 102, 103}));
        QCOMPARE(agent, userAgent);

        // Full: a fifth call has no slot.
        stateCall fifth(*m_account);
        QCOMPARE(fifth.getId(), -1);

        // The second call ends; its slot comes back once the table wraps.
        calls[1]->hangup();
        // The end of a call is reported later, from the event loop, so the state has to be waited
        // for.
        QTRY_COMPARE_WITH_TIMEOUT(calls[1]->last.state, callState::disconnected, 10000);
        QVERIFY(!calls[1]->isActive());
        // The slots 0, 2 and 3 are still held, which leaves 1 as the only number that can be
        // given.
        stateCall again(*m_account);
        QCOMPARE(again.getId(), 1);

        // Ends the remaining calls before the objects go, so the next test finds a free slot on
        // the shared account.
        m_engine->hangupAllCalls();
        for (const auto& c : calls) {
            // Call 1 has already been seen to disconnect above.
            if (c->getId() != 1)
                QTRY_COMPARE_WITH_TIMEOUT(c->last.state, callState::disconnected, 10000);
        }
    }

    void refusesAnAddressThatIsNoSipUri()
    {
        // A slot is taken before any address is known. The address is refused with an exception
        // from makeCall(), and the call must not count as active afterwards.
        stateCall bad(*m_account);
        QVERIFY(bad.getId() >= 0);
        QVERIFY_THROWS_EXCEPTION(error, bad.makeCall(QStringLiteral("not a uri <>"), {}));
        QVERIFY(!bad.isActive());
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_linphoneengine)
#include "tst_linphoneengine.moc"
