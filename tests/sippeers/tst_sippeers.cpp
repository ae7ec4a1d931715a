/*
 * Runs the SIP test peers against each other: SIPp callers and answerers, a Kamailio proxy, a TLS
 * tunnel, baresip and a receiver for RTP telephone events. A typical call test starts the proxy
 * through sipPeers, attaches the answerer, then the caller, waits for both to finish, and compares
 * the messages each end received with what the proxy recorded. The tests share only the constants
 * at the top, since each builds its own peers. The program also has a second mode, in which it
 * starts peers and aborts; one test launches it that way to check that no process or folder stays
 * behind.
 */
#include "tests/support/baresipprocess.h"
#include "tests/support/rtpeventsink.h"
#include "tests/support/sippeers.h"
#include "tests/support/testcertificates.h"

#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <signal.h>

namespace {

const QString alice = QStringLiteral("alice");
// Quotes, a backslash and spaces test the quoting on the way to both the proxy and the caller. If
// either side got a changed copy, the digests would differ and the right password would earn a
// 401.
const QString alicePassword = QStringLiteral("secret \"quoted\" \\ pass");
const QString bob = QStringLiteral("bob");
// Printed by the crashing child: the group of a peer it started, then its folder.
const QByteArray crashMarker = "peers-started ";

// A negative pid addresses the whole process group, and signal 0 only checks for its existence.
// ESRCH is required because kill() also fails with EPERM for a group that does exist. A group of
// 0, as from a field that doesn't parse, means the caller's own group and so gives false.
bool groupGone(qint64 group)
{
    return ::kill(-pid_t(group), 0) != 0 && errno == ESRCH;
}

// "401 1 REGISTER": the responses received with their CSeq, retransmissions left out.
QStringList receivedStatuses(const sippProcess& sipp)
{
    QStringList statuses;
    for (const sippMessage& message : sipp.messages())
        if (!message.isSent() && !message.isRequest())
            statuses << QString::number(message.statusCode()) + QLatin1Char(' ') + message.header(QStringLiteral("CSeq"));
    // Keeps the first of equal entries in their order. A repeated "200 1 INVITE" folds into one,
    // while the 401s to two attempts stay apart because their CSeq numbers differ.
    statuses.removeDuplicates();
    return statuses;
}

// An RTP packet: version 2, payload type, timestamp, contributing sources,
// then the payload.
QByteArray rtpPacket(int payloadType, quint32 timestamp, const QByteArray& payload, int sources = 0)
{
    // The fixed header is 12 bytes and each contributing source adds 4, so two sources move the
    // payload to offset 20. Sequence number and source identifiers stay zero in every packet,
    // which leaves the timestamp to tell events apart.
    QByteArray packet(12 + 4 * sources, '\0');
    // The top two bits hold version 2 and the low four the source count, so two sources give 0x82.
    // A count above 15 would spill into the flag bits.
    packet[0] = char(0x80 | sources);
    packet[1] = char(payloadType);
    qToBigEndian(timestamp, packet.data() + 4);
    return packet + payload;
}

// A telephone event: code, end flag, volume 10, duration 800.
QByteArray dtmfEvent(int event, bool end)
{
    // The end flag is the top bit of the second byte and the duration is big-endian, 0x0320 being
    // 800. The end of event 11 is therefore 0b 8a 03 20.
    const char bytes[] = {char(event), char((end ? 0x80 : 0) | 10), char(0x03), char(0x20)};
    return QByteArray(bytes, sizeof(bytes));
}

// Run as a child by leavesNothingBehindAfterACrash: starts the peers, says
// where they are, and dies without cleaning up.
[[noreturn]] void crashWithPeers(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Never deleted, so no destructor gets a chance to stop the peers.
    auto* peers = new sipPeers;
    // Exit codes 2 to 4 tell which step failed. The parent then finds no marker in the output and
    // fails there.
    if (!peers->start())
        std::_Exit(2);
    sippProcess* uas = peers->answerAs(QStringLiteral("uas"), bob, sipTransport::udp);
    if (!uas)
        std::_Exit(3);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        std::_Exit(4);
    out.write(crashMarker + QByteArray::number(uas->processId()) + ' '
              + QByteArray::number(peers->proxy().processId()) + ' ' + peers->proxy().folder().toUtf8() + '\n');
    // abort() doesn't promise to write out buffers, so without the flush the parent could miss the
    // line.
    out.flush();
    std::abort();
}

} // namespace

// Holds no state and has no init(): peers live on the stack of the test that needs them, so they
// are destroyed even when a QVERIFY returns early.
class tst_sippeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersWithDigest_data();
    void registersWithDigest();
    void callsThroughTheProxy_data();
    void callsThroughTheProxy();
    void refusesACertificateThatDoesNotVerify_data();
    void refusesACertificateThatDoesNotVerify();
    void leavesNothingBehindAfterACrash();
    void rtpEventSinkKeepsEachEndedEventOnce();
    void baresipAnswersThroughTheProxy();
};

void tst_sippeers::registersWithDigest_data()
{
    QTest::addColumn<sipTransport>("transport");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // Three transports with two passwords each give six rows.
    for (const sipTransport transport : {sipTransport::udp, sipTransport::tcp, sipTransport::tls}) {
        const QByteArray name = sipTransportName(transport).toLatin1();
        QTest::newRow(name + " right password") << transport << alicePassword << true;
        QTest::newRow(name + " wrong password") << transport << QStringLiteral("secret") << false;
    }
}

void tst_sippeers::registersWithDigest()
{
    QFETCH(sipTransport, transport);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    sipPeers peers;
    // The proxy holds the right password in every row; only the one given to the caller below
    // varies.
    peers.proxy().setUser(alice, alicePassword);
    QVERIFY2(peers.start(), qPrintable(peers.errorString()));

    // A null result means the caller could not be set up, and the reason is then in the
    // errorString() of peers.
    sippProcess* registration = peers.callTo(QStringLiteral("register"), alice, transport, [&](sippProcess& sipp) {
        sipp.setCredentials(alice, password);
        sipp.setKey(QStringLiteral("contact_port"), QStringLiteral("5099"));
        sipp.setKey(QStringLiteral("contact_transport"), sipTransportName(transport));
        sipp.setKey(QStringLiteral("expires"), QStringLiteral("300"));
    });
    QVERIFY2(registration, qPrintable(peers.errorString()));
    QVERIFY2(registration->waitForFinished(), qPrintable(registration->report()));

    QCOMPARE(registration->succeeded(), accepted);
    const QStringList statuses = receivedStatuses(*registration);
    // The first REGISTER is challenged with 401 in either case. The second, with CSeq 2, carries
    // the digest and gets 200, or another 401 when the password is wrong.
    QCOMPARE(statuses, accepted ? QStringList({"401 1 REGISTER", "200 2 REGISTER"})
                                : QStringList({"401 1 REGISTER", "401 2 REGISTER"}));
    const QList<kamailioProcess::request> seen = peers.proxy().requests();
    // Both attempts must be there, but an exact count would leave no room for a retransmission
    // over UDP.
    QVERIFY2(seen.size() >= 2, qPrintable(peers.proxy().log()));
    for (const kamailioProcess::request& request : seen) {
        QCOMPARE(request.method, QStringLiteral("REGISTER"));
        QCOMPARE(request.transport, sipTransportName(transport));
        QCOMPARE(request.from, alice);
        QCOMPARE(request.expires, QStringLiteral("300"));
    }
}

// The callerGets column lists the answers to the INVITE that the caller must see, in order. The
// scenarios go in pairs: an answerer that hangs up needs a caller that waits for the BYE, and the
// other way round.
void tst_sippeers::callsThroughTheProxy_data()
{
    QTest::addColumn<sipTransport>("callerTransport");
    QTest::addColumn<sipTransport>("answererTransport");
    QTest::addColumn<QString>("answerer");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("guidBytes");
    QTest::addColumn<QStringList>("callerGets");

    // The "uas" scenario sends a 183 between ringing and answer; "uas-hangup" does not, which is
    // why its rows use the shorter list.
    const QStringList answeredWithEarlyMedia{"100 1 INVITE", "180 1 INVITE", "183 1 INVITE", "200 1 INVITE"};
    const QStringList answered{"100 1 INVITE", "180 1 INVITE", "200 1 INVITE"};
    QTest::newRow("udp, caller hangs up") << sipTransport::udp << sipTransport::udp << "uas" << "uac-hangup" << 36
                                          << answeredWithEarlyMedia;
    QTest::newRow("tcp, caller hangs up") << sipTransport::tcp << sipTransport::tcp << "uas" << "uac-hangup" << 36
                                          << answeredWithEarlyMedia;
    // With different transports on the two sides, the proxy has to carry the call from one to the
    // other.
    QTest::newRow("tls to udp, caller hangs up") << sipTransport::tls << sipTransport::udp << "uas" << "uac-hangup"
                                                 << 36 << answeredWithEarlyMedia;
    QTest::newRow("tls to tcp, answerer hangs up") << sipTransport::tls << sipTransport::tcp << "uas-hangup" << "uac"
                                                   << 36 << answered;
    QTest::newRow("udp, answerer hangs up") << sipTransport::udp << sipTransport::udp << "uas-hangup" << "uac" << 36
                                            << answered;
    QTest::newRow("udp, answerer busy") << sipTransport::udp << sipTransport::udp << "uas-busy" << "uac-refused" << 36
                                        << QStringList{"100 1 INVITE", "486 1 INVITE"};
    // The header value alone exceeds 8192 bytes, and the comparison of X-GUID in the test requires
    // it to arrive uncut over UDP.
    QTest::newRow("udp, 8193-byte X-GUID") << sipTransport::udp << sipTransport::udp << "uas" << "uac-hangup" << 8193
                                           << answeredWithEarlyMedia;
}

void tst_sippeers::callsThroughTheProxy()
{
    QFETCH(sipTransport, callerTransport);
    QFETCH(sipTransport, answererTransport);
    QFETCH(QString, answerer);
    QFETCH(QString, caller);
    QFETCH(int, guidBytes);
    QFETCH(QStringList, callerGets);
    sipPeers peers;
    QVERIFY2(peers.start(), qPrintable(peers.errorString()));
    // The answerer has to be there before the caller starts, or the INVITE for bob would have
    // nowhere to go.
    sippProcess* uas = peers.answerAs(answerer, bob, answererTransport);
    QVERIFY2(uas, qPrintable(peers.errorString()));
    uas->setPauseMs(100);

    const QString guid = QString(guidBytes, QLatin1Char('g'));
    sippProcess* uac = peers.callTo(caller, bob, callerTransport, [&](sippProcess& sipp) {
        sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Caller"));
        sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4655512"));
        sipp.setKey(QStringLiteral("guid"), guid);
        sipp.setKey(QStringLiteral("channel"), QStringLiteral("channel-7"));
        sipp.setPauseMs(100);
    });
    QVERIFY2(uac, qPrintable(peers.errorString()));

    // The result is read only once the process has finished. The proxy's log joins the report
    // because a failed call may have its cause there.
    QVERIFY2(uac->waitForFinished() && uac->succeeded(), qPrintable(uac->report() + peers.proxy().log()));
    QVERIFY2(uas->waitForFinished() && uas->succeeded(), qPrintable(uas->report()));
    // The filter drops answers to other requests, such as the 200 to a BYE, which also has a CSeq.
    QCOMPARE(receivedStatuses(*uac).filter(QStringLiteral("INVITE")), callerGets);
    // This is the answerer's copy, so the checks below cover what passed through the proxy and not
    // merely what the caller sent.
    const sippMessage invite = uas->received(QStringLiteral("INVITE"));
    QCOMPARE(invite.header(QStringLiteral("X-GUID")), guid);
    QCOMPARE(invite.header(QStringLiteral("X-ChannelID")), QStringLiteral("channel-7"));
    QVERIFY2(invite.header(QStringLiteral("From")).startsWith(QStringLiteral("\"Ann Caller\" <sip:+4655512@")),
             qPrintable(invite.header(QStringLiteral("From"))));

    // The proxy timed the far end's answers of this call.
    QStringList timed;
    for (const kamailioProcess::answerTime& answer : peers.proxy().answerTimes()) {
        QCOMPARE(answer.callId, invite.header(QStringLiteral("Call-ID")));
        QVERIFY2(answer.us > 0, qPrintable(QString::number(answer.us)));
        timed << QString::number(answer.status);
    }
    // Only 180, 183 and 200 are timed, not the 100 or the 486. The early media rows give "180",
    // "183", "200" here, while the busy row leaves the list empty, so the proxy must have timed
    // nothing.
    QStringList answers = callerGets.filter(QRegularExpression(QStringLiteral("^(180|183|200) ")));
    for (QString& answer : answers)
        answer = answer.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(timed, answers);

    // A refused call was never set up, so there is no BYE to look for.
    if (!answers.contains(QStringLiteral("200")))
        return;
    const bool answererHangsUp = answerer == QStringLiteral("uas-hangup");
    // The side that did not hang up must have received the BYE itself. isRequest() matters because
    // answers to a BYE name that method in their CSeq too.
    QVERIFY((answererHangsUp ? uac : uas)->received(QStringLiteral("BYE")).isRequest());
    QCOMPARE((answererHangsUp ? uas : uac)->received(QStringLiteral("BYE"), 200).statusCode(), 200);
}

// Each row breaks exactly one check: the first has the right CA but a foreign name, the second the
// right name but another CA. The reason is searched for in the TLS error text, so it depends on
// the wording of the TLS library.
void tst_sippeers::refusesACertificateThatDoesNotVerify_data()
{
    QTest::addColumn<QStringList>("serverNames");
    QTest::addColumn<bool>("trustProxyCa");
    QTest::addColumn<QString>("reason");
    QTest::newRow("other host name") << QStringList{"sip.other.invalid"} << true << "host name";
    QTest::newRow("unknown CA") << QStringList{"127.0.0.1"} << false << "issuer";
}

void tst_sippeers::refusesACertificateThatDoesNotVerify()
{
    QFETCH(QStringList, serverNames);
    QFETCH(bool, trustProxyCa);
    QFETCH(QString, reason);
    sipPeers peers;
    peers.proxy().setUser(alice, alicePassword);
    peers.proxy().setTlsServerNames(serverNames);
    QVERIFY2(peers.start(), qPrintable(peers.errorString()));
    QTemporaryDir otherCa;
    // Created in both rows, though only the "unknown CA" row hands its certificate to the tunnel.
    testCertificates other;
    QVERIFY2(other.create(otherCa.path(), {QStringLiteral("127.0.0.1")}), qPrintable(other.errorString()));
    // The caller speaks plain TCP to the tunnel, which opens TLS to the proxy, so it is the tunnel
    // that must reject the certificate.
    tlsTunnel tunnel;
    QVERIFY(tunnel.open(QString::fromLatin1(kamailioProcess::host), peers.proxy().port(sipTransport::tls),
                        trustProxyCa ? peers.proxy().caCertificatePath() : other.caCertificatePath()));

    // Built directly instead of through callTo(), so that it can be pointed at the tunnel's port.
    sippProcess registration(QStringLiteral("register"));
    registration.setTransport(sipTransport::tcp);
    registration.setService(alice);
    registration.setCredentials(alice, alicePassword);
    registration.setKey(QStringLiteral("contact_port"), QStringLiteral("5099"));
    registration.setKey(QStringLiteral("contact_transport"), QStringLiteral("tls"));
    registration.setKey(QStringLiteral("expires"), QStringLiteral("300"));
    QVERIFY(registration.call(QStringLiteral("127.0.0.1:") + QString::number(tunnel.port())));
    QVERIFY2(registration.waitForFinished(), qPrintable(registration.report()));

    QVERIFY2(!registration.succeeded(), qPrintable(registration.report()));
    // A failed registration alone could have many causes. No established session, an error with
    // the expected reason and no request at the proxy together tie it to the certificate.
    QCOMPARE(tunnel.established(), 0);
    QVERIFY2(tunnel.errors().join(QLatin1Char('\n')).contains(reason, Qt::CaseInsensitive),
             qPrintable(tunnel.errors().join(QLatin1Char('\n'))));
    QVERIFY2(peers.proxy().requests().isEmpty(), qPrintable(peers.proxy().log()));
}

void tst_sippeers::leavesNothingBehindAfterACrash()
{
    QProcess child;
    // The child's error output goes straight through to ours, while its standard output stays
    // readable for the marker line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same program again; main() sees the argument and runs crashWithPeers() instead
    // of the tests.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-with-peers")});
    QVERIFY(child.waitForFinished(scaledMs(60000)));
    const QByteArray out = child.readAllStandardOutput();
    // Searched for instead of expected at the start, as other output may come before it.
    const qsizetype at = out.indexOf(crashMarker);
    QVERIFY2(at >= 0, out.constData());
    // The fields are the answerer's group, the proxy's group and the proxy's folder. The split is
    // on spaces, so a folder path with a space in it would break the count of three.
    const QList<QByteArray> fields = out.mid(at + crashMarker.size()).trimmed().split(' ');
    QCOMPARE(fields.size(), 3);
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Both got SIGTERM from the kernel when the child died; kamailio ends its workers.
    QTRY_VERIFY_WITH_TIMEOUT(groupGone(fields[0].toLongLong()), 10000);
    // Polled because the signal and the exit of the workers take effect some time after the child
    // is gone.
    QTRY_VERIFY_WITH_TIMEOUT(groupGone(fields[1].toLongLong()), 10000);
    // Another test's new folder may have removed it already.
    const QString crashedFolder = QString::fromUtf8(fields[2]);
    // Making a new folder is what clears away those left by dead processes, so it has to come
    // before the check that the old one is gone.
    const peerFolder next(QStringLiteral("kamailio"));
    QVERIFY(next.isValid());
    QVERIFY(!QFileInfo::exists(crashedFolder));
}

void tst_sippeers::rtpEventSinkKeepsEachEndedEventOnce()
{
    rtpEventSink sink;
    QVERIFY(sink.open(101));
    // Three packets report the end of the event at timestamp 2000 and must yield one digit. The
    // same key at 4000 is a new press and must yield another.
    const QList<QByteArray> packets{
        rtpPacket(0, 1000, QByteArray(160, '\x7f')), // audio
        rtpPacket(101, 2000, dtmfEvent(1, false)),     // "1" still sounding
        rtpPacket(101, 2000, dtmfEvent(1, true)),
        rtpPacket(101, 2000, dtmfEvent(1, true)),      // the repeated end
        rtpPacket(101, 2000, dtmfEvent(1, true)),
        rtpPacket(101, 3000, dtmfEvent(11, true), 2),  // "#" with two contributing sources
        rtpPacket(101, 4000, dtmfEvent(1, true)),      // "1" again, a new event
        rtpPacket(96, 5000, dtmfEvent(2, true)),       // another payload type
        rtpPacket(101, 6000, dtmfEvent(16, true)),     // flash: no digit
        rtpPacket(101, 7000, QByteArray(2, '\0')),     // too short
        QByteArray("not rtp"),
    };
    QUdpSocket sender;
    for (const QByteArray& packet : packets)
        sender.writeDatagram(packet, QHostAddress::LocalHost, sink.port());
    // All 11 datagrams but "not rtp" count as packets, which makes 10, including those that yield
    // no digit. Waiting for this count first ensures that every event has been handled before the
    // digits are compared.
    QTRY_COMPARE(sink.packets(), packets.size() - 1);
    // Timestamp 2000 gives "1", 3000 gives "#" and 4000 gives "1"; the audio, payload type 96, the
    // flash and the short packet add nothing.
    QCOMPARE(sink.digits(), QStringLiteral("1#1"));
}

void tst_sippeers::baresipAnswersThroughTheProxy()
{
    sipPeers peers;
    peers.proxy().setUser(QStringLiteral("baseline"), QStringLiteral("baseline-password"));
    QVERIFY2(peers.start(), qPrintable(peers.errorString()));
    // A wrong password must make start() fail. Otherwise its success below would not show that
    // baresip had registered.
    baresipProcess refused;
    QVERIFY(!refused.start(QStringLiteral("baseline"), QStringLiteral("wrong"), peers.proxy().address(sipTransport::udp),
                           5000));
    baresipProcess baseline;
    // Has to succeed before the call, since the proxy can reach this user only once it has
    // registered.
    QVERIFY2(baseline.start(QStringLiteral("baseline"), QStringLiteral("baseline-password"),
                            peers.proxy().address(sipTransport::udp)),
             qPrintable(baseline.errorString()));

    sippProcess* uac = peers.callTo(QStringLiteral("uac-hangup"), QStringLiteral("baseline"), sipTransport::udp,
                                    [](sippProcess& sipp) {
                                        sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Bench"));
                                        sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("100"));
                                        sipp.setKey(QStringLiteral("guid"), QStringLiteral("g"));
                                        sipp.setKey(QStringLiteral("channel"), QStringLiteral("c"));
                                        // SIPp's -l option limits the calls open at once, here to
                                        // one, so the three calls run one after another.
                                        sipp.setCalls(3);
                                        sipp.setExtraArguments({QStringLiteral("-l"), QStringLiteral("1")});
                                    });
    QVERIFY2(uac, qPrintable(peers.errorString()));
    QVERIFY2(uac->waitForFinished() && uac->succeeded(), qPrintable(uac->report() + baseline.output()));

    QStringList timed;
    for (const kamailioProcess::answerTime& answer : peers.proxy().answerTimes())
        timed << QString::number(answer.status);
    // One 180 and one 200 for each of three calls. The strict alternation relies on the calls not
    // overlapping; two at once could give 180, 180, 200, 200.
    QCOMPARE(timed, QStringList({"180", "200", "180", "200", "180", "200"}));
}

// Written out instead of using a QtTest main macro, so that the crash argument is handled before
// QtTest parses the command line and would reject it.
int main(int argc, char** argv)
{
    // Must come before the application object below: crashWithPeers() creates its own and never
    // returns, and a process may have only one.
    if (argc > 1 && qstrcmp(argv[1], "--crash-with-peers") == 0)
        crashWithPeers(argc, argv);
    QCoreApplication app(argc, argv);
    tst_sippeers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sippeers.moc"
