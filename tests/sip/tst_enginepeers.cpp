// The engine on liblinphone against real peers on loopback: kamailio as
// registrar and proxy, sipp as the far end of calls.
#include "sip/engine/account.h"
#include "sip/engine/call.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/linphoneendpoint.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/manualclock.h"
#include "tests/support/rtpeventsink.h"
#include "tests/support/sippeers.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <memory>
#include <vector>

using namespace zuv::engine;
using namespace peerFixture;

namespace {

// Tests registration and call signalling with a real proxy and sipp scenarios on loopback. start()
// brings up kamailio, a manual clock, the engine and an account that is not yet created;
// startRegistered() also registers alice. A test then acts and waits in the event loop until the
// callbacks have recorded what it expects. peerCall and peerAccount keep these reports as
// histories, so the order of states can be checked as well as the last one, and sipp's message log
// shows what really went over the wire. Only deliversCallbacksOnItsOwnThread builds its engine by
// hand, on a second thread.
const QString userAgent = QStringLiteral("Zuv 2.2.4 test test/Debian GNU/Linux 12 (bookworm)");

transportType engineTransport(sipTransport transport)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a transport is added. The return at the end only serves values outside the enumeration.
    switch (transport) {
    case sipTransport::udp:
        return transportType::udp;
    case sipTransport::tcp:
        return transportType::tcp;
    case sipTransport::tls:
        return transportType::tls;
    }
    return transportType::udp;
}

class peerCall : public call
{
public:
    using call::call;

    void onCallState() override
    {
        // One snapshot feeds both the history and last, so the two cannot disagree.
        const callInfo info = getInfo();
        states.append(qMakePair(info.state, info.lastStatusCode));
        last = info;
    }
    void onCallMediaState() override { media.append(getInfo().media); }

    // State and status code of each report, oldest first. An answered call reads early 180, early
    // 183, confirmed 200.
    QList<QPair<callState, int>> states;
    QList<mediaStatus> media;
    callInfo last;
};

// Records on which thread the registration reports arrive.
class threadAccount : public account
{
public:
    using account::account;

    void onRegState(const regStateInfo& info) override
    {
        // The report arrives on the engine's thread while the test polls registered() from its
        // own.
        QMutexLocker lock(&mutex);
        // Only a successful registration is noted. The report of a removal, with expiry 0, leaves
        // the recorded thread alone.
        if (info.code == 200 && info.expiration > 0)
            registeredOn = QThread::currentThread();
    }

    QThread* registered()
    {
        QMutexLocker lock(&mutex);
        return registeredOn;
    }

private:
    QMutex mutex;
    QThread* registeredOn = nullptr;
};

// Keeps the registration reports and takes incoming calls inside the report itself: it attaches a
// peerCall by id, reads the headers, rings with 180 and, if answerAtOnce is set, answers with 200
// right away.
class peerAccount : public account
{
public:
    using account::account;

    void onRegState(const regStateInfo& info) override { reports.append(info); }
    void onIncomingCall(const incomingCallParam& param) override
    {
        incoming = param;
        guid = QString();
        // The member keeps the call alive after the callback returns. A second incoming call would
        // replace the first and destroy it.
        answered = std::make_unique<peerCall>(*this, param.callId);
        guid = answered->remoteHeader("X-GUID");
        // SIP header names ignore case, so a lower-case name has to work as well as the capitals
        // above.
        channel = answered->remoteHeader("x-channelid");
        // Ringing goes out before the 200, so even a call answered at once has 180 as its first
        // state.
        answered->answer(callOpParam{180, {}, false});
        if (answerAtOnce)
            answered->answer(callOpParam{200, {}, false});
    }

    // Looks at the newest report only, so a registration that was lost or removed no longer
    // counts. The empty check has to come first, as last() needs an entry.
    bool registered() const { return !reports.isEmpty() && reports.last().code == 200 && reports.last().expiration > 0; }

    QList<regStateInfo> reports;
    incomingCallParam incoming;
    QString guid;
    QString channel;
    // Read while the call is being reported, so a test has to set it before sipp calls.
    bool answerAtOnce = false;
    std::unique_ptr<peerCall> answered;
};

} // namespace

// The members are declared so that the account is destroyed first, then the engine, the clock and
// the peers. Calls are mostly locals of a test and end before cleanup() takes their account.
class tst_enginepeers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    std::unique_ptr<sipPeers> m_peers;
    std::unique_ptr<manualClock> m_time;
    std::unique_ptr<linphoneEndpoint> m_engine;
    std::unique_ptr<peerAccount> m_account;

    // Starts kamailio (alice with her password; a TLS certificate for
    // tlsName), and the engine with a transport of that kind, trusting
    // kamailio's CA or not; the account is not created yet. False (with a
    // warning) when kamailio did not start.
    [[nodiscard]] bool start(sipTransport transport, const QString& tlsName = tlsHost, bool trustProxyCa = true)
    {
        m_peers = startPeers(tlsName);
        if (!m_peers)
            return false;
        // The engine gets a bare pointer to this clock, so the clock has to outlive it. Retry
        // timers move only when a test calls advance().
        m_time = std::make_unique<manualClock>();
        m_engine = std::make_unique<linphoneEndpoint>(m_time.get());
        m_engine->libInit(engineConfigIn(m_root.path(), userAgent));
        m_engine->libStart();
        transportConfig ports = freeTransportConfig();
        // Without the CA file the engine has no reason to accept kamailio's certificate, which is
        // what the unknown CA row needs.
        if (trustProxyCa)
            ports.tls.rootCaFile = m_peers->proxy().caCertificatePath();
        m_engine->transportCreate(engineTransport(transport), ports);
        // Constructed but not created, so nothing is sent yet and each test chooses the password,
        // transport and host.
        m_account = std::make_unique<peerAccount>(*m_engine);
        return true;
    }

    // start() over UDP, then alice registers; false when she did not.
    [[nodiscard]] bool startRegistered()
    {
        if (!start(sipTransport::udp))
            return false;
        m_account->create(aliceAt(sipTransport::udp));
        // False after the timeout. Callers wrap it in QVERIFY, so a test stops here and not at a
        // call that cannot work.
        return QTest::qWaitFor([this] { return m_account->registered(); }, scaledMs(peerTimeoutMs));
    }

    // Only builds the configuration; nothing is sent. It reads the proxy's port, so m_peers has to
    // be running.
    accountConfig aliceAt(sipTransport transport, const QString& password = alicePassword,
                          const QString& host = QString()) const
    {
        accountConfig config;
        config.idUri = QStringLiteral("sip:alice@127.0.0.1");
        config.registrarUri = QStringLiteral("sip:%1:%2;transport=%3")
                                  .arg(host.isEmpty() ? registrarHost(transport) : host)
                                  .arg(m_peers->proxy().port(transport))
                                  .arg(sipTransportName(transport));
        config.authCreds = {authCredential{QStringLiteral("digest"), QStringLiteral("*"), alice, password}};
        // Not the softphone's range: another test's softphone may hold a port of it.
        config.rtpPort = freeLoopbackRtpPort();
        return config;
    }

    QString toUser(const QString& user) const
    {
        // Goes over UDP whatever transport alice registered with.
        return QStringLiteral("sip:%1@%2;transport=udp").arg(user, m_peers->proxy().address(sipTransport::udp));
    }

    // The namespace has to be spelled out: without it the name would find this member, which takes
    // no argument.
    QList<kamailioProcess::request> registersOfAlice() const { return peerFixture::registersOfAlice(*m_peers); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void cleanup()
    {
        // The account is built on the engine and the engine uses the clock, so they go in this
        // order. The proxy stays up until the engine is gone.
        m_account.reset();
        m_engine.reset();
        m_time.reset();
        m_peers.reset();
    }

    void registersWithDigest_data() { addTransportRows(); }

    void registersWithDigest()
    {
        QFETCH(sipTransport, transport);
        QVERIFY(start(transport));
        m_account->create(aliceAt(transport));
        QTRY_VERIFY_WITH_TIMEOUT(m_account->registered(), peerTimeoutMs);
        QCOMPARE(m_account->reports.last().expiration, 300u);
        // Kamailio's record of the request can lag behind the answer the engine has already seen,
        // so this waits instead of checking once.
        QTRY_VERIFY_WITH_TIMEOUT(!registersOfAlice().isEmpty(), peerTimeoutMs);
        const auto request = registersOfAlice().last();
        QCOMPARE(request.transport, sipTransportName(transport));
        QCOMPARE(request.userAgent, userAgent);
        // SIP lets a client ask for its expiry in the Expires header or as a parameter of the
        // contact; either form passes.
        QVERIFY2(request.expires == QLatin1String("300") || request.contact.contains(QLatin1String("expires=300")),
                 qPrintable(request.expires + QLatin1Char(' ') + request.contact));
    }

    void deliversCallbacksOnItsOwnThread()
    {
        // Does not use start(), which would make the engine on the test's thread.
        m_peers = startPeers();
        QVERIFY(m_peers);
        const accountConfig config = aliceAt(sipTransport::udp);

        QThread sipThread;
        QObject onSipThread;
        // The object's thread decides where work invoked on it runs.
        onSipThread.moveToThread(&sipThread);
        sipThread.start();
        std::unique_ptr<linphoneEndpoint> engine;
        std::unique_ptr<threadAccount> acc;
        // The blocking connection returns only when the work is done, so the lambdas can capture
        // locals by reference. Called from sipThread itself it would deadlock.
        auto runThere = [&](auto work) {
            QMetaObject::invokeMethod(&onSipThread, work, Qt::BlockingQueuedConnection);
        };
        runThere([&] {
            engine = std::make_unique<linphoneEndpoint>();
            engine->libInit(engineConfigIn(m_root.path(), userAgent));
            engine->libStart();
            engine->transportCreate(transportType::udp, freeTransportConfig());
            acc = std::make_unique<threadAccount>(*engine);
            acc->create(config);
        });
        QTRY_VERIFY_WITH_TIMEOUT(acc->registered(), peerTimeoutMs);
        QCOMPARE(acc->registered(), &sipThread);
        // The account and the engine are destroyed on the thread that made them, the account
        // first. This has to come before quit(): once the event loop has stopped, the blocking
        // call would never return.
        runThere([&] {
            acc.reset();
            engine.reset();
        });
        sipThread.quit();
        // A QThread must have finished before its object is destroyed at the end of this function.
        QVERIFY(sipThread.wait());
    }

    void retriesAFailedRegistrationLater()
    {
        QVERIFY(start(sipTransport::udp));
        m_account->create(aliceAt(sipTransport::udp, QStringLiteral("wrong")));
        // Waits for a report first, since not being registered is also true before the attempt.
        QTRY_VERIFY_WITH_TIMEOUT(!m_account->reports.isEmpty(), peerTimeoutMs);
        QCOMPARE(m_account->reports.last().code, 401);
        QVERIFY(!m_account->registered());

        // First retry after 10 s plus up to 20 s, then every 120 s plus up to 20 s.
        const qint64 first = m_time->untilNext();
        // The clock stands still between calls to advance(), so this is the whole delay that was
        // chosen, not what is left of it. A random part of 7.5 s would make it 17500 ms.
        QVERIFY2(first >= 10000 && first <= 30000, qPrintable(QString::number(first)));
        // Moves the clock exactly to the due time, so one retry fires without the test waiting for
        // it. The second report must then be another 401.
        m_time->advance(first);
        QTRY_COMPARE_WITH_TIMEOUT(m_account->reports.size(), 2, peerTimeoutMs);
        QCOMPARE(m_account->reports.last().code, 401);
        const qint64 next = m_time->untilNext();
        QVERIFY2(next >= 120000 && next <= 140000, qPrintable(QString::number(next)));

        // The right password registers, and nothing is retried any more.
        m_account->modify(aliceAt(sipTransport::udp));
        QTRY_VERIFY_WITH_TIMEOUT(m_account->registered(), peerTimeoutMs);
        // A timer still armed here would send a needless registration later.
        QCOMPARE(m_time->armedTimers(), 0);
    }

    void refusesAServerWhoseCertificateDoesNotVerify()
    {
        // The certificate names another host, but its CA is trusted as by default, so the name
        // alone decides.
        QVERIFY(start(sipTransport::tls, QStringLiteral("sip.example.org")));
        m_account->create(aliceAt(sipTransport::tls));
        QTRY_VERIFY_WITH_TIMEOUT(!m_account->reports.isEmpty(), peerTimeoutMs);
        QVERIFY(!m_account->registered());
        // No REGISTER reached kamailio: the connection was refused in the TLS handshake, before
        // any request went out.
        QVERIFY(registersOfAlice().isEmpty());
    }

    void checksAServerAddressedByIp_data()
    {
        QTest::addColumn<QString>("certifiedName");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("its address") << QStringLiteral("127.0.0.1") << true << true;
        // Each refused row changes one thing from the first: here the certified address, in the
        // next the trust in the CA.
        QTest::newRow("another address") << QStringLiteral("127.0.0.2") << true << false;
        QTest::newRow("its address, unknown CA") << QStringLiteral("127.0.0.1") << false << false;
    }

    // A server reached at an address is checked against the certificate's
    // IP entries; the chain still has to verify.
    void checksAServerAddressedByIp()
    {
        QFETCH(QString, certifiedName);
        QFETCH(bool, trusted);
        QFETCH(bool, accepted);
        QVERIFY(start(sipTransport::tls, certifiedName, trusted));
        // Passed as the host, so the registrar is addressed by IP and the certificate is compared
        // with an address and not a name.
        const QString address = QString::fromLatin1(kamailioProcess::host);
        m_account->create(aliceAt(sipTransport::tls, alicePassword, address));
        if (accepted) {
            QTRY_VERIFY_WITH_TIMEOUT(m_account->registered(), peerTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(!registersOfAlice().isEmpty(), peerTimeoutMs);
            return;
        }
        // The refusal has to be reported before the checks below mean anything; without the wait
        // they would pass before the engine had even tried.
        QTRY_VERIFY_WITH_TIMEOUT(!m_account->reports.isEmpty(), peerTimeoutMs);
        QVERIFY(!m_account->registered());
        QVERIFY(registersOfAlice().isEmpty());
    }

    void callsASippAnswerer()
    {
        QVERIFY(startRegistered());
        // sipp answers as bob behind the proxy, so the call takes the same way through kamailio as
        // a real one.
        sippProcess* uas = m_peers->answerAs(QStringLiteral("uas"), QStringLiteral("bob"), sipTransport::udp);
        QVERIFY2(uas, qPrintable(m_peers->errorString()));

        // A local, so it is destroyed at the end of the test and before cleanup() resets the
        // account it belongs to.
        peerCall outgoing(*m_account);
        // The first call of a new engine has id 0. The header sent below is the id plus 100, which
        // is why sipp must have received 100.
        QCOMPARE(outgoing.getId(), 0);
        outgoing.makeCall(toUser(QStringLiteral("bob")),
                          callOpParam{0, {{"X-PJSIP-CallId", QByteArray::number(outgoing.getId() + 100)}}, false});
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.last.state, callState::confirmed, peerTimeoutMs);
        // The whole history is compared, so a missing, repeated or swapped report fails as well.
        // 180 and 183 both count as early.
        QCOMPARE(outgoing.states, (QList<QPair<callState, int>>{{callState::early, 180}, {callState::early, 183},
                                                                {callState::confirmed, 200}}));
        QCOMPARE(outgoing.last.role, callRole::caller);

        outgoing.hangup();
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.last.state, callState::disconnected, peerTimeoutMs);
        QVERIFY(outgoing.last.connectDurationMs > 0);
        // sipp succeeds only when its scenario ran to the end, so the far end is also satisfied
        // with how the call was closed.
        QVERIFY2(uas->waitForFinished() && uas->succeeded(), qPrintable(uas->report()));
        const sippMessage invite = uas->received(QStringLiteral("INVITE"));
        QCOMPARE(invite.header(QStringLiteral("X-PJSIP-CallId")), QStringLiteral("100"));
        QCOMPARE(invite.header(QStringLiteral("User-Agent")), userAgent);
    }

    void reportsABusyAnswer()
    {
        QVERIFY(startRegistered());
        sippProcess* uas = m_peers->answerAs(QStringLiteral("uas-busy"), QStringLiteral("bob"), sipTransport::udp);
        QVERIFY2(uas, qPrintable(m_peers->errorString()));

        peerCall outgoing(*m_account);
        outgoing.makeCall(toUser(QStringLiteral("bob")),
                          callOpParam{0, {{"X-PJSIP-CallId", QByteArray::number(outgoing.getId() + 100)}}, false});
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.last.state, callState::disconnected, peerTimeoutMs);
        QCOMPARE(outgoing.last.lastStatusCode, 486);
        // The call never connected, so its duration stays at 0 although it has an end.
        QCOMPARE(outgoing.last.connectDurationMs, 0);
        QVERIFY(!outgoing.isActive());
        QVERIFY2(uas->waitForFinished() && uas->succeeded(), qPrintable(uas->report()));
    }

    void takesAnIncomingCallWithItsHeaders_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<bool>("answerAtOnce");
        QTest::newRow("short") << QStringLiteral("7f1c6c1e-guid") << false;
        // Longer than the 8192 bytes the program takes: the engine hands it on whole.
        QTest::newRow("8193 bytes") << QString(8193, QLatin1Char('g')) << false;
        // Even a call answered inside the report rings first.
        QTest::newRow("answered at once") << QStringLiteral("g") << true;
    }

    // Each row runs a whole call: it arrives, rings, is answered either inside the report or by
    // the test, and is hung up.
    void takesAnIncomingCallWithItsHeaders()
    {
        QFETCH(QString, guid);
        QFETCH(bool, answerAtOnce);
        QVERIFY(startRegistered());
        // Set before sipp calls, because the account reads it inside the report.
        m_account->answerAtOnce = answerAtOnce;
        sippProcess* uac = m_peers->callTo(QStringLiteral("uac"), alice, sipTransport::udp, [&](sippProcess& sipp) {
            sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Example"));
            sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4612345"));
            sipp.setKey(QStringLiteral("guid"), guid);
            sipp.setKey(QStringLiteral("channel"), QStringLiteral("chan-17"));
        });
        QVERIFY2(uac, qPrintable(m_peers->errorString()));

        QTRY_VERIFY_WITH_TIMEOUT(m_account->answered, peerTimeoutMs);
        // Incoming calls are numbered like outgoing ones: the first on a new engine is 0.
        QCOMPARE(m_account->incoming.callId, 0);
        QCOMPARE(m_account->incoming.fromName, QStringLiteral("Ann Example"));
        // Only the number is compared, as the host after the @ depends on the setup.
        QVERIFY2(m_account->incoming.fromUri.startsWith(QLatin1String("sip:+4612345@")),
                 qPrintable(m_account->incoming.fromUri));
        QCOMPARE(m_account->guid, guid);
        QCOMPARE(m_account->channel, QStringLiteral("chan-17"));
        peerCall& incoming = *m_account->answered;
        // The oldest entry, so ringing must have come first even when the 200 followed in the same
        // report.
        QCOMPARE(incoming.states.value(0), qMakePair(callState::early, 180));
        QCOMPARE(incoming.getInfo().role, callRole::callee);

        if (!answerAtOnce)
            incoming.answer(callOpParam{200, {}, false});
        QTRY_COMPARE_WITH_TIMEOUT(incoming.last.state, callState::confirmed, peerTimeoutMs);
        incoming.hangup();
        QTRY_COMPARE_WITH_TIMEOUT(incoming.last.state, callState::disconnected, peerTimeoutMs);
        QVERIFY2(uac->waitForFinished() && uac->succeeded(), qPrintable(uac->report()));
        // The 180 as sipp received it for its INVITE, which shows that ringing reached the caller
        // and not only the engine's own state.
        QVERIFY(uac->received(QStringLiteral("INVITE"), 180).startLine().contains(QLatin1String("180")));
    }

    void ringsAsTheInviteArrives_data() { addTransportRows(); }

    // With the library's timer held, only data on its sockets drives it: the
    // INVITE that kamailio relays on alice's connection (TCP, TLS) or to her
    // UDP port rings all the same.
    void ringsAsTheInviteArrives()
    {
        QFETCH(sipTransport, transport);
        QVERIFY(start(transport));
        m_account->create(aliceAt(transport));
        QTRY_VERIFY_WITH_TIMEOUT(m_account->registered(), peerTimeoutMs);
        // Held only once alice is registered, so registration itself still has the timer to rely
        // on.
        m_engine->holdTick(true);
        sippProcess* uac = m_peers->callTo(QStringLiteral("uac"), alice, sipTransport::udp, [](sippProcess& sipp) {
            sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Example"));
            sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4612345"));
            sipp.setKey(QStringLiteral("guid"), QStringLiteral("g"));
            sipp.setKey(QStringLiteral("channel"), QStringLiteral("c"));
        });
        QVERIFY2(uac, qPrintable(m_peers->errorString()));
        // The engine rings before it reports the call.
        QTRY_VERIFY_WITH_TIMEOUT(m_account->answered, peerTimeoutMs);

        // Released before the answer, as only the arrival of the INVITE is tested without the
        // timer.
        m_engine->holdTick(false);
        peerCall& incoming = *m_account->answered;
        incoming.answer(callOpParam{200, {}, false});
        QTRY_COMPARE_WITH_TIMEOUT(incoming.last.state, callState::confirmed, peerTimeoutMs);
        incoming.hangup();
        QTRY_COMPARE_WITH_TIMEOUT(incoming.last.state, callState::disconnected, peerTimeoutMs);
        QVERIFY2(uac->waitForFinished() && uac->succeeded(), qPrintable(uac->report()));
        QVERIFY(uac->received(QStringLiteral("INVITE"), 180).startLine().contains(QLatin1String("180")));
    }

    void holdsResumesTransfersAndSendsDigits()
    {
        QVERIFY(startRegistered());
        // Receives the call's RTP at the far end. It has to be open first, since its port is
        // handed to the sipp scenario.
        rtpEventSink media;
        QVERIFY(media.open());
        sippProcess* uas = answerMidCall(*m_peers, QStringLiteral("bob"), media.port());
        QVERIFY(uas);

        peerCall outgoing(*m_account);
        outgoing.makeCall(toUser(QStringLiteral("bob")),
                          callOpParam{0, {{"X-PJSIP-CallId", QByteArray::number(outgoing.getId() + 100)}}, false});
        // Digits travel in the RTP stream, so the media has to be active before they are dialled.
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.media.value(0), mediaStatus::active, peerTimeoutMs);

        // Digits as RFC 2833 events on the RTP stream.
        outgoing.dialDtmf(QStringLiteral("1#"));
        QTRY_COMPARE_WITH_TIMEOUT(media.digits(), QStringLiteral("1#"), peerTimeoutMs);

        outgoing.setHold();
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.media.last(), mediaStatus::localHold, peerTimeoutMs);
        // A second hold while held is refused, and says why.
        try {
            outgoing.setHold();
            // Reached only when the second hold does not throw; it fails the test and returns.
            QFAIL("a held call was held again");
        } catch (const error& e) {
            // The status tells this refusal apart from other engine errors.
            QCOMPARE(e.status(), error::invalidOperation);
        }
        // true in the third field ends the hold; the offer should then be sendrecv again, which
        // the directions below confirm.
        outgoing.reinvite(callOpParam{0, {}, true});
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.media.last(), mediaStatus::active, peerTimeoutMs);

        outgoing.xfer(QStringLiteral("sip:carol@127.0.0.1"));
        // The far end takes the REFER and reports the transfer done; the
        // library then ends the call itself.
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.last.state, callState::disconnected, peerTimeoutMs);
        QVERIFY2(uas->waitForFinished() && uas->succeeded(), qPrintable(uas->report()));
        const sippMessage refer = uas->received(QStringLiteral("REFER"));
        QVERIFY2(refer.header(QStringLiteral("Refer-To")).contains(QLatin1String("sip:carol@127.0.0.1")),
                 qPrintable(refer.header(QStringLiteral("Refer-To"))));
        // The offers of the call, retransmissions left out: call, hold, resume.
        QStringList directions;
        for (const sippMessage& m : uas->messages()) {
            // Leaves out what sipp sent itself, responses and other methods, so only the offers
            // that came from the engine are left.
            if (m.isSent() || !m.isRequest() || m.method() != QLatin1String("INVITE"))
                continue;
            // SDP without a direction attribute means sendrecv, so that is what an offer with
            // neither mark counts as.
            const QString direction = m.body().contains("a=sendonly")   ? QStringLiteral("sendonly")
                                      : m.body().contains("a=inactive") ? QStringLiteral("inactive")
                                                                        : QStringLiteral("sendrecv");
            // A retransmitted INVITE repeats its direction, so equal neighbours count once:
            // sendrecv, sendonly, sendonly, sendrecv becomes three entries. Two separate offers of
            // the same direction in a row would merge as well.
            if (directions.isEmpty() || directions.last() != direction)
                directions.append(direction);
        }
        QCOMPARE(directions, QStringList({QStringLiteral("sendrecv"), QStringLiteral("sendonly"),
                                          QStringLiteral("sendrecv")}));
    }

    void endsTheDialogWhenAnOfferFails_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("408") << QStringLiteral("uas-reinvite-408") << peerTimeoutMs;
        // The INVITE transaction gives up after 64 times T1 (32 s).
        QTest::newRow("no answer") << QStringLiteral("uas-reinvite-silent") << 32000 + peerTimeoutMs;
    }

    // A hold answered 408, or not at all, ends the dialog: the
    // softphone says BYE and the call ends as lost, not held or active.
    void endsTheDialogWhenAnOfferFails()
    {
        QFETCH(QString, scenario);
        // The silent row waits 32000 ms, 64 times the usual T1 of 500 ms, with the normal timeout
        // on top as a margin.
        QFETCH(int, waitMs);
        QVERIFY(startRegistered());
        rtpEventSink media;
        QVERIFY(media.open());
        sippProcess* uas = answerWithMedia(*m_peers, scenario, QStringLiteral("bob"), media.port());
        QVERIFY(uas);

        peerCall outgoing(*m_account);
        outgoing.makeCall(toUser(QStringLiteral("bob")),
                          callOpParam{0, {{"X-PJSIP-CallId", QByteArray::number(outgoing.getId() + 100)}}, false});
        // The call has to be up before the hold, so that it is the new offer that fails and not
        // the call itself.
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.media.value(0), mediaStatus::active, peerTimeoutMs);
        outgoing.setHold();
        QTRY_COMPARE_WITH_TIMEOUT(outgoing.last.state, callState::disconnected, waitMs);
        QCOMPARE(outgoing.last.endReason, zuv::SipCallEnd::Network);
        // Also expected when nothing was answered: the transaction's timeout counts as a 408.
        QCOMPARE(outgoing.last.lastStatusCode, 408);
        // Searches the whole history, so even a short spell of being held would fail.
        QVERIFY(!outgoing.media.contains(mediaStatus::localHold));
        QVERIFY2(uas->waitForFinished() && uas->succeeded(), qPrintable(uas->report()));
        // A message that was never received has an empty start line here, so this shows that the
        // BYE did reach sipp.
        QVERIFY(!uas->received(QStringLiteral("BYE")).startLine().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_enginepeers)
#include "tst_enginepeers.moc"
