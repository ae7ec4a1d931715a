// The SIP worker on its own thread with the engine on liblinphone, against
// kamailio as registrar and proxy and sipp as the far end of calls.
#include "sip/engine/linphoneendpoint.h"
#include "sip/sipworker.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/rtpeventsink.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace zuv;
using namespace peerFixture;

// Drives a real sipWorker on a second thread and checks it from both ends: by the signals it emits
// and by the SIP messages that the proxy and the scripted far ends saw. A test calls start() or
// startRegistered(), posts work through onWorker(), then waits until events() holds the expected
// argument lists. Signals arrive as queued calls, so m_events is used on the test thread alone and
// fills while a wait spins the event loop. cleanup() takes down worker, thread and peers, so the
// next test starts with an empty record and call ids from 100 again.
class tst_sipworkerpeers : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run: cleanup() replaces the peers, the thread and the worker,
    // but not this.
    QTemporaryDir m_root;
    std::unique_ptr<sipPeers> m_peers;
    std::unique_ptr<QThread> m_thread;
    // Deleted through deleteLater() on its own thread, hence no smart pointer here. Null tells
    // cleanup() that start() did not get as far as making a worker.
    sipWorker* m_worker = nullptr;
    // What the worker signalled, by signal name, in order.
    QMultiMap<QString, QVariantList> m_events;

    QList<QVariantList> events(const QString& name) const
    {
        // QMultiMap::values() gives the latest insertion first, so the list is reversed into the
        // order of arrival. Recorded 101 then 100, values() returns 100, 101 and the caller gets
        // 101, 100.
        QList<QVariantList> found = m_events.values(name);
        std::reverse(found.begin(), found.end());
        return found;
    }

    void record(const QString& name, const QVariantList& arguments) { m_events.insert(name, arguments); }

    // With this as the context object, the lambdas run on the test thread although the worker
    // emits on its own, which is why record() needs no lock. Enums are stored as int so that a
    // test can compare whole argument lists with plain literals.
    void watch(sipWorker* w)
    {
        connect(w, &sipWorker::initialized, this, [this] { record(QStringLiteral("initialized"), {}); });
        connect(w, &sipWorker::accountModified, this, [this] { record(QStringLiteral("accountModified"), {}); });
        connect(w, &sipWorker::finished, this, [this] { record(QStringLiteral("finished"), {}); });
        connect(w, &sipWorker::registrationStateChanged, this, [this](SipRegistrationState::Enum state) {
            record(QStringLiteral("registration"), {int(state)});
        });
        connect(w, &sipWorker::error, this,
                [this](SipError::Enum code, int status, const QString& title, const QString& reason) {
                    record(QStringLiteral("error"), {int(code), status, title, reason});
                });
        connect(w, &sipWorker::callInitialized, this, [this](int id, int account, const QString& number) {
            record(QStringLiteral("callInitialized"), {id, account, number});
        });
        connect(w, &sipWorker::callIncoming, this,
                [this](int id, int account, const QString& guid, const QString& channel, const QString& name,
                       const QString& number, const QString& dialog) {
                    record(QStringLiteral("callIncoming"), {id, account, guid, channel, name, number, dialog});
                });
        connect(w, &sipWorker::callAnswered, this, [this](int id, bool isOutgoing) {
            record(QStringLiteral("callAnswered"), {id, isOutgoing});
        });
        // The argument order matters to the tests: {101, true, true} reads as id 101, outgoing,
        // rejected.
        connect(w, &sipWorker::callHangup, this, [this](int id, bool isOutgoing, bool rejected) {
            record(QStringLiteral("callHangup"), {id, isOutgoing, rejected});
        });
        connect(w, &sipWorker::callEnded, this, [this](int id, SipCallEnd::Enum reason, int status) {
            record(QStringLiteral("callEnded"), {id, int(reason), status});
        });
    }

    // Runs work on the worker's thread, queued, as the program's facade does.
    template <typename Work>
    void onWorker(Work work)
    {
        // The call returns before work has run, on a thread other than the caller's. Lambdas must
        // therefore capture by value, or the test must keep what they refer to alive until it has
        // seen them run. Work posted by successive calls runs in that order.
        QMetaObject::invokeMethod(m_worker, work, Qt::QueuedConnection);
    }

    // kamailio, then the worker on its thread, started; false when either failed.
    [[nodiscard]] bool start()
    {
        // The peers come first because the TLS settings need the path of the proxy's CA
        // certificate. When they fail, m_worker is still null and cleanup() has no thread to stop.
        m_peers = startPeers();
        if (!m_peers)
            return false;
        engine::tlsSettings tls;
        tls.rootCaFile = m_peers->proxy().caCertificatePath();
        m_worker = new sipWorker(handOver(std::make_unique<engine::linphoneEndpoint>()), engineConfigIn(m_root.path(), {}), tls);
        // Connected before the thread starts and init() is posted, so that initialized cannot be
        // missed.
        watch(m_worker);
        m_thread = std::make_unique<QThread>();
        m_worker->moveToThread(m_thread.get());
        m_thread->start();
        // These four strings reappear in the User-Agent that registersOverEachTransport() checks.
        onWorker([w = m_worker] { w->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"),
                                          QStringLiteral("test")); });
        // qWaitFor() processes events while it waits; without that the queued signal would not
        // reach m_events.
        return QTest::qWaitFor([this] { return !events(QStringLiteral("initialized")).isEmpty(); },
                               scaledMs(peerTimeoutMs));
    }

    // Called a second time within a test, this is how an account is changed: the worker compares
    // it with the one it has. A different password or transport ends in accountModified, an
    // identical account in a renewed registration.
    void createAccount(sipTransport transport, const QString& password = alicePassword)
    {
        // Host and port are worked out here on the test thread and copied into the lambda, so the
        // worker's thread does not touch m_peers.
        const QString host = registrarHost(transport);
        const int port = m_peers->proxy().port(transport);
        onWorker([w = m_worker, host, password, transport, port] {
            w->createAccount(host, alice, password, QString(), sipTransportName(transport), port);
        });
    }

    [[nodiscard]] bool startRegistered()
    {
        if (!start())
            return false;
        createAccount(sipTransport::udp);
        // Waits for exactly one registration event with state 1. Tests that go on from here count
        // against that: an unchanged {{1}} later means that no further state change was signalled.
        return QTest::qWaitFor([this] { return events(QStringLiteral("registration")) == QList<QVariantList>{{1}}; },
                               scaledMs(peerTimeoutMs));
    }

    // Looks at what reached the proxy, so it holds for an INVITE whatever became of the call
    // afterwards.
    bool invitedByAlice() const
    {
        for (const auto& r : m_peers->proxy().requests()) {
            if (r.method == QLatin1String("INVITE") && r.from == alice)
                return true;
        }
        return false;
    }

    // Ann Example (+4612345) calls alice on channel chan-17 with the scenario.
    sippProcess* callFromAnn(const QString& scenario, const QString& guid)
    {
        // The keys fill in the scenario's caller details, which takesCalls() expects back in
        // callIncoming. The result is null when the caller could not be started, so tests check it
        // before use.
        return m_peers->callTo(scenario, alice, sipTransport::udp, [&](sippProcess& sipp) {
            sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Example"));
            sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4612345"));
            sipp.setKey(QStringLiteral("guid"), guid);
            sipp.setKey(QStringLiteral("channel"), QStringLiteral("chan-17"));
            sipp.setPauseMs(300);
        });
    }

    // Counts received requests, not responses and not what sipp sent itself. A first INVITE and a
    // later re-INVITE each add one.
    static int countReceived(const sippProcess& sipp, const QString& method)
    {
        int count = 0;
        for (const sippMessage& m : sipp.messages()) {
            if (!m.isSent() && m.isRequest() && m.method() == method)
                ++count;
        }
        return count;
    }

private Q_SLOTS:
    // A failure in initTestCase() makes Qt Test skip all the tests, so none runs without a
    // directory for the engine.
    void initTestCase() { QVERIFY(m_root.isValid()); }

    // Runs after each test and each data row, also when one failed half-way. The order is fixed:
    // shut the worker down, delete it on its thread, join the thread, and then let the proxy go.
    void cleanup()
    {
        if (m_worker) {
            // The worker is deleted after finished has arrived, so the shutdown has its event loop
            // to run in until then.
            onWorker([w = m_worker] { w->shutdown(); });
            QTRY_VERIFY_WITH_TIMEOUT(!events(QStringLiteral("finished")).isEmpty(), peerTimeoutMs);
            // The engine's objects go on the thread that made them.
            connect(m_worker, &QObject::destroyed, m_thread.get(), &QThread::quit, Qt::DirectConnection);
            // The deletion runs on the worker's thread, and destroyed then calls quit() directly
            // from there. A queued connection would hang: the QThread object belongs to the test
            // thread, which is blocked in wait() on the next line.
            m_worker->deleteLater();
            QVERIFY(m_thread->wait());
            m_worker = nullptr;
        }
        // Destroying a QThread that still runs aborts the program, so this has to follow wait().
        m_thread.reset();
        m_peers.reset();
        // Left in place, an old initialized event would satisfy the wait in the next start()
        // before that worker is ready.
        m_events.clear();
    }

    void registersOverEachTransport_data() { addTransportRows(); }

    void registersOverEachTransport()
    {
        QFETCH(sipTransport, transport);
        QVERIFY(start());
        createAccount(transport);
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("registration")), QList<QVariantList>{{1}}, peerTimeoutMs);
        // The last REGISTER is the one examined, since a challenged first attempt may come before
        // it.
        const auto registers = registersOfAlice(*m_peers);
        QVERIFY(!registers.isEmpty());
        QCOMPARE(registers.last().transport, sipTransportName(transport));
        QVERIFY2(registers.last().userAgent.startsWith(QLatin1String("Zuv 2.2.4 test test/")),
                 qPrintable(registers.last().userAgent));
        // SIP lets a client ask for the lifetime in the Expires header or as a parameter of the
        // Contact, so either form will do.
        QVERIFY(registers.last().expires == QLatin1String("300") ||
                registers.last().contact.contains(QLatin1String("expires=300")));
        QVERIFY(events(QStringLiteral("error")).isEmpty());
    }

    // A wrong password leaves the account unregistered; the right one, given
    // as a changed account, registers it.
    void registersOnceThePasswordIsRight()
    {
        QVERIFY(start());
        createAccount(sipTransport::udp, QStringLiteral("wrong"));
        // Asked, challenged, and asked again with the wrong answer.
        QTRY_VERIFY_WITH_TIMEOUT(registersOfAlice(*m_peers).size() >= 2, peerTimeoutMs);
        QVERIFY(events(QStringLiteral("registration")).isEmpty());
        createAccount(sipTransport::udp);
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("registration")), QList<QVariantList>{{1}}, peerTimeoutMs);
        // One, not two: creating the first account is no modification, replacing its password is.
        QCOMPARE(events(QStringLiteral("accountModified")).size(), 1);
    }

    // The account moves to another kind of transport and registers over it.
    void registersOverAChangedTransport()
    {
        QVERIFY(startRegistered());
        createAccount(sipTransport::tcp);
        // The list is checked for being empty before last() is read. Registrations over UDP are
        // already in it, so the wait is for the newest one to have come over TCP.
        QTRY_VERIFY_WITH_TIMEOUT(!registersOfAlice(*m_peers).isEmpty() &&
                                     registersOfAlice(*m_peers).last().transport == QLatin1String("tcp"),
                                 peerTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("accountModified")).size(), 1, peerTimeoutMs);
        QVERIFY(events(QStringLiteral("error")).isEmpty());
    }

    // The same account again is taken for a changed network: the
    // registration is renewed, the account stays as it was.
    void renewsTheRegistrationForTheSameAccount()
    {
        QVERIFY(startRegistered());
        // Counted before the account is given again, because startRegistered() has left REGISTERs
        // behind; only a growing number shows a renewal.
        const qsizetype before = registersOfAlice(*m_peers).size();
        createAccount(sipTransport::udp);
        QTRY_VERIFY_WITH_TIMEOUT(registersOfAlice(*m_peers).size() > before, peerTimeoutMs);
        QCOMPARE(registersOfAlice(*m_peers).last().transport, QStringLiteral("udp"));
        QVERIFY(events(QStringLiteral("accountModified")).isEmpty());
        // Still the single event from startRegistered(): the renewal is seen at the proxy but not
        // signalled as a new state.
        QCOMPARE(events(QStringLiteral("registration")), QList<QVariantList>{{1}});
        QVERIFY(events(QStringLiteral("error")).isEmpty());
    }

    // Ids 100 and 101 travel in the INVITEs; an answered call and a busy one.
    void placesCalls()
    {
        QVERIFY(startRegistered());
        // Both far ends are up before the first call, so neither INVITE can arrive too early.
        sippProcess* answerer = m_peers->answerAs(QStringLiteral("uas"), QStringLiteral("200"), sipTransport::udp);
        QVERIFY2(answerer, qPrintable(m_peers->errorString()));
        sippProcess* busy = m_peers->answerAs(QStringLiteral("uas-busy"), QStringLiteral("201"), sipTransport::udp);
        QVERIFY2(busy, qPrintable(m_peers->errorString()));

        onWorker([w = m_worker] { w->makeCall(QStringLiteral("200")); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callAnswered")), (QList<QVariantList>{{100, true}}),
                                  peerTimeoutMs);
        onWorker([w = m_worker] { w->makeCall(QStringLiteral("201")); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callHangup")), (QList<QVariantList>{{101, true, true}}),
                                  peerTimeoutMs);
        QCOMPARE(events(QStringLiteral("callInitialized")).size(), 2);
        // value() yields an empty default when the index is out of range, so a missing event fails
        // the comparison instead of crashing the test.
        QCOMPARE(events(QStringLiteral("callInitialized")).value(0).value(0), 100);
        QCOMPARE(events(QStringLiteral("callInitialized")).value(1).value(2), QStringLiteral("201"));

        onWorker([w = m_worker] { w->hangup(100); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callHangup")).size(), 2, peerTimeoutMs);
        QCOMPARE(events(QStringLiteral("callHangup")).last(), (QVariantList{100, true, false}));
        // The busy far end is told as a refusal with its status; our own end as ours.
        QCOMPARE(events(QStringLiteral("callEnded")),
                 (QList<QVariantList>{{101, int(SipCallEnd::Refused), 486}, {100, int(SipCallEnd::Local), 200}}));
        QVERIFY2(answerer->waitForFinished() && answerer->succeeded(), qPrintable(answerer->report()));
        QVERIFY2(busy->waitForFinished() && busy->succeeded(), qPrintable(busy->report()));
        QCOMPARE(answerer->received(QStringLiteral("INVITE")).header(QStringLiteral("X-PJSIP-CallId")),
                 QStringLiteral("100"));
        QCOMPARE(busy->received(QStringLiteral("INVITE")).header(QStringLiteral("X-PJSIP-CallId")),
                 QStringLiteral("101"));
    }

    // A service code with "#" goes out as a valid request.
    void dialsAServiceCode()
    {
        QVERIFY(startRegistered());
        // "#" is not allowed as it stands in the user part of a SIP URI and has to be escaped,
        // while callInitialized reports the number as dialled.
        onWorker([w = m_worker] { w->makeCall(QStringLiteral("*21#")); });
        QTRY_VERIFY_WITH_TIMEOUT(invitedByAlice(), peerTimeoutMs);
        QCOMPARE(events(QStringLiteral("callInitialized")), (QList<QVariantList>{{100, 0, QStringLiteral("*21#")}}));
        QVERIFY(events(QStringLiteral("error")).isEmpty());
        onWorker([w = m_worker] { w->hangup(100); });
        // Hung up before anyone answered, so the rejected flag is true here; placesCalls() gets
        // false for its answered call 100.
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callHangup")), (QList<QVariantList>{{100, true, true}}),
                                  peerTimeoutMs);
    }

    void takesCalls_data()
    {
        // guid is what the caller sends and guidRead what callIncoming must report. They differ in
        // the last row: a guid of 8193 characters is read as empty, yet the call itself still
        // comes in and can be answered.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("guidRead");
        QTest::addColumn<bool>("weHangUp");
        QTest::addColumn<int>("endReason");
        QTest::newRow("far end hangs up") << "uac-hangup" << "7f1c-guid" << "7f1c-guid" << false
                                          << int(SipCallEnd::RemoteHangup);
        QTest::newRow("we hang up") << "uac" << "7f1c-guid" << "7f1c-guid" << true << int(SipCallEnd::Local);
        QTest::newRow("guid too long") << "uac" << QString(8193, QLatin1Char('g')) << QString() << true
                                       << int(SipCallEnd::Local);
    }

    void takesCalls()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, guid);
        QFETCH(QString, guidRead);
        QFETCH(bool, weHangUp);
        QFETCH(int, endReason);
        QVERIFY(startRegistered());
        sippProcess* caller = callFromAnn(scenario, guid);
        QVERIFY2(caller, qPrintable(m_peers->errorString()));

        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callIncoming")).size(), 1, peerTimeoutMs);
        const QVariantList incoming = events(QStringLiteral("callIncoming")).first();
        QCOMPARE(incoming.value(0), 100);
        // Positions 2 to 5 are guid, channel, name and number. Position 0 is the id, checked
        // above, and position 6 the dialog, checked below.
        QCOMPARE(incoming.mid(2, 4), (QVariantList{guidRead, QStringLiteral("chan-17"), QStringLiteral("Ann Example"),
                                                   QStringLiteral("+4612345")}));
        // The Call-ID as the caller sent it: what names a call without X-GUID.
        QString sentCallId;
        for (const sippMessage& m : caller->messages()) {
            if (m.isSent() && m.isRequest() && m.method() == QLatin1String("INVITE"))
                sentCallId = m.header(QStringLiteral("Call-ID"));
        }
        QVERIFY(!sentCallId.isEmpty());
        QCOMPARE(incoming.value(6).toString(), sentCallId);
        onWorker([w = m_worker] { w->answer(100); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callAnswered")), (QList<QVariantList>{{100, false}}),
                                  peerTimeoutMs);
        // In the row where the far end hangs up nothing is posted here, and the same callHangup
        // has to come from the caller's BYE. The two cases differ in the reason that callEnded
        // gives.
        if (weHangUp)
            onWorker([w = m_worker] { w->hangup(100); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callHangup")), (QList<QVariantList>{{100, false, false}}),
                                  peerTimeoutMs);
        QCOMPARE(events(QStringLiteral("callEnded")).value(0).value(1).toInt(), endReason);
        QVERIFY2(caller->waitForFinished() && caller->succeeded(), qPrintable(caller->report()));
        // The caller must have been sent 180 Ringing for its INVITE before the answer.
        QVERIFY(caller->received(QStringLiteral("INVITE"), 180).startLine().contains(QLatin1String("180")));
    }

    // Answering and making the answered call the active one send no new
    // offer: the caller takes no re-INVITE and would end the call.
    void anAnsweredCallIsNotRenegotiated()
    {
        QVERIFY(startRegistered());
        sippProcess* caller = callFromAnn(QStringLiteral("uac"), QStringLiteral("g"));
        QVERIFY2(caller, qPrintable(m_peers->errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callIncoming")).size(), 1, peerTimeoutMs);
        onWorker([w = m_worker] { w->answer(100); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callAnswered")), (QList<QVariantList>{{100, false}}),
                                  peerTimeoutMs);
        onWorker([w = m_worker] { w->activateCall(100); });
        // Whatever the activation set off on the SIP thread runs before the hang-up.
        for (int turn = 0; turn < 3; ++turn) {
            // One turn shows that everything queued before it has run. Work that queues further
            // work is caught by the next turn, hence three. The flag is atomic because the
            // worker's thread sets it while this one reads it.
            std::atomic<bool> done{false};
            onWorker([&done] { done = true; });
            QTRY_VERIFY_WITH_TIMEOUT(done.load(), peerTimeoutMs);
        }
        onWorker([w = m_worker] { w->hangup(100); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callHangup")), (QList<QVariantList>{{100, false, false}}),
                                  peerTimeoutMs);
        QVERIFY2(caller->waitForFinished() && caller->succeeded(), qPrintable(caller->report()));
        // The caller sends the first INVITE itself, so any INVITE it receives would be a
        // renegotiation.
        QCOMPARE(countReceived(*caller, QStringLiteral("INVITE")), 0);
    }

    // The caller gives up while it rings: told as such, not as a refusal.
    void callerGivesUp()
    {
        QVERIFY(startRegistered());
        sippProcess* caller = callFromAnn(QStringLiteral("uac-cancel"), QStringLiteral("7f1c-guid"));
        QVERIFY2(caller, qPrintable(m_peers->errorString()));
        // The rejected flag is true here as it is for a refusal, so callHangup cannot tell the two
        // apart; the reason in callEnded does.
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callHangup")), (QList<QVariantList>{{100, false, true}}),
                                  peerTimeoutMs);
        QCOMPARE(events(QStringLiteral("callEnded")).value(0).value(1).toInt(), int(SipCallEnd::RemoteCancel));
        QVERIFY2(caller->waitForFinished() && caller->succeeded(), qPrintable(caller->report()));
    }

    void holdsResumesSendsDigitsAndTransfers()
    {
        QVERIFY(startRegistered());
        rtpEventSink media;
        // With G722 first our offer numbers telephone-event/8000 99 (101 is the
        // 16 kHz one); the far end's fixed answer says 101, the engine keeps 99.
        QVERIFY(media.open(99));
        sippProcess* far = answerMidCall(*m_peers, QStringLiteral("202"), media.port());
        QVERIFY(far);

        onWorker([w = m_worker] { w->makeCall(QStringLiteral("202")); });
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callAnswered")).size(), 1, peerTimeoutMs);
        // An ACK closes each INVITE exchange, so the count tells how many offers are settled: 1
        // after the call is set up, 2 after hold, 3 after unhold. A new offer sent while another
        // is pending would be refused by SIP's rules.
        QTRY_COMPARE_WITH_TIMEOUT(countReceived(*far, QStringLiteral("ACK")), 1, peerTimeoutMs);
        // Each change waits for the far end's acceptance of the one before.
        onWorker([w = m_worker] { w->hold(100); });
        QTRY_COMPARE_WITH_TIMEOUT(countReceived(*far, QStringLiteral("ACK")), 2, peerTimeoutMs);
        onWorker([w = m_worker] { w->unhold(100); });
        QTRY_COMPARE_WITH_TIMEOUT(countReceived(*far, QStringLiteral("ACK")), 3, peerTimeoutMs);
        onWorker([w = m_worker] { w->dtmf(100, QStringLiteral("1#")); });
        // The digits travel as RTP events and not as SIP messages, so they are read from the media
        // sink and not from the far end's trace.
        QTRY_COMPARE_WITH_TIMEOUT(media.digits(), QStringLiteral("1#"), peerTimeoutMs);

        onWorker([w = m_worker] { w->transfer(100, QStringLiteral("sip:203@127.0.0.1")); });
        // Transferred: the far end reports success and the call ends.
        QTRY_COMPARE_WITH_TIMEOUT(events(QStringLiteral("callHangup")), (QList<QVariantList>{{100, true, false}}),
                                  peerTimeoutMs);
        QVERIFY2(far->waitForFinished() && far->succeeded(), qPrintable(far->report()));
        // A transfer goes out as a REFER in the running call, with the target in its Refer-To
        // header. The check uses contains() since the header may put brackets or parameters around
        // the URI.
        QVERIFY(far->received(QStringLiteral("REFER")).header(QStringLiteral("Refer-To")).contains(
            QLatin1String("sip:203@127.0.0.1")));
    }
};

// A main() with QCoreApplication: queued signals and timers need an event loop, but no display.
// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_sipworkerpeers)
#include "tst_sipworkerpeers.moc"
