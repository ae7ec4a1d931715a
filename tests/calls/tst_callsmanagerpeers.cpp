// The calls manager end to end: the provisioning of the platform stand-in
// registers the softphone (liblinphone behind the SIP facade) at kamailio;
// a dialled number reaches a sipp that answers, the platform's record of the
// call merges into the softphone's row, and the far end's BYE removes it;
// a call from sipp rings with its notification, whose button answers it.
#include "calls/call.h"
#include "calls/calls.h"
#include "calls/channel.h"
#include "sip/sip.h"
#include "tests/calls/callrecords.h"
#include "tests/calls/platformsession.h"
#include "tests/calls/softphonemanager.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/rtpeventsink.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace zuv;
using namespace peerFixture;

class tst_callsmanagerpeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void dialledCallReachesThePeer();
    void holdAndHangUpReachThePeer();
    void incomingCallAnsweredFromItsNotification();

private:
    // kamailio, the engine, the manager, and its start-up against the stand-in.
    bool startSignedIn();
    QSharedPointer<zuv::call> onlyCall() const;

    QTemporaryDir m_runtime;
    QTemporaryDir m_root;
    platformSession m_session;
    fakePlatformProcess& m_platform = m_session.platform;
    std::unique_ptr<sipPeers> m_peers;
    softphoneManager m_softphone;
    std::unique_ptr<zuv::sip>& m_sip = m_softphone.sip;
    // The ids of the notifications shown.
    QStringList notified() const;
};

void tst_callsmanagerpeers::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(m_root.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY(m_session.start());
}

bool tst_callsmanagerpeers::startSignedIn()
{
    m_peers = startPeers();
    if (!m_peers)
        return false;
    m_softphone.shell.windowActive = false;
    return m_softphone.start(m_session, m_peers->proxy(), m_root.path(), QStringLiteral("soft-1"));
}

// The engine ends and its thread is joined while the test still logs.
void tst_callsmanagerpeers::cleanup()
{
    QVERIFY(m_session.endAllCalls());
    m_softphone.stop();
    m_peers.reset();
    // A call the far end ended was told with a notice of its own.
    m_softphone.shell.shown.clear();
}

QStringList tst_callsmanagerpeers::notified() const
{
    QStringList ids;
    for (const featureShellDouble::notification& shown : m_softphone.shell.shown)
        ids << shown.id;
    return ids;
}

QSharedPointer<zuv::call> tst_callsmanagerpeers::onlyCall() const
{
    return m_softphone.calls().count() == 1 ? m_softphone.calls().getAt(0).objectCast<zuv::call>() : nullptr;
}

void tst_callsmanagerpeers::dialledCallReachesThePeer()
{
    QVERIFY(startSignedIn());
    QVERIFY(!registersOfAlice(*m_peers).isEmpty());
    QCOMPARE(m_softphone.deviceId(), QStringLiteral("soft-1"));
    auto* far = new sippProcess(QStringLiteral("uas-hangup"), m_peers.get());
    // Its BYE comes after the merge below, also on a loaded machine.
    far->setPauseMs(10000);
    QVERIFY2(far->listen(), qPrintable(far->report()));
    QVERIFY2(m_peers->registerContact(QStringLiteral("200"), m_peers->proxy().harnessPassword(), far->port(),
                                      sipTransport::udp),
             qPrintable(m_peers->errorString()));

    QSignalSpy hungUp(m_sip.get(), &zuv::sip::callHangup);
    QSignalSpy placedBySoftphone(m_sip.get(), &zuv::sip::callInitialized);

    // From the desk phone the platform dials; the platform's call is then ended.
    m_softphone.selectDevice(QStringLiteral("desk-1"));
    m_softphone.manager()->call(QStringLiteral("200"));
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.requestsTo("POST", "/v1/account/desk-1/call").size(), 1, peerTimeoutMs);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/account/desk-1/call").first()["body"].toString(),
             QStringLiteral("exten=200"));
    QTRY_COMPARE_WITH_TIMEOUT(m_softphone.calls().count(), 1, peerTimeoutMs);
    QVERIFY(m_platform.endCall(m_softphone.calls().getAt(0).objectCast<zuv::call>()->callGuid()) >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_softphone.calls().count(), 0, peerTimeoutMs);

    // From the softphone the engine dials; a desk-phone call before it
    // would have come first. A number of 10,000 digits before it, from the
    // manager or straight at the facade (as a headset's request), is
    // refused and leaves the SIP thread free for this call.
    m_softphone.selectDevice(QStringLiteral("soft-1"));
    QSignalSpy refused(m_sip.get(), &zuv::sip::error);
    m_softphone.manager()->call(QString(10000, u'7'));
    m_sip->makeCall(QString(10000, u'7'));
    m_softphone.manager()->call(QStringLiteral("200"));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(refused.cbegin(), refused.cend(),
                                         [](const QList<QVariant>& e) {
                                             return e.first().value<SipError::Enum>() == SipError::MakeCall;
                                         }),
                             peerTimeoutMs);
    QCOMPARE(notified(), QStringList{QString()}); // the manager's refusal is told
    m_softphone.shell.shown.clear();
    QTRY_VERIFY_WITH_TIMEOUT(onlyCall(), peerTimeoutMs);
    QCOMPARE(placedBySoftphone.size(), 1);
    const QSharedPointer<zuv::call> placed = onlyCall();
    QCOMPARE(placed->direction(), QStringLiteral("OUT"));
    QTRY_VERIFY_WITH_TIMEOUT(
        [far] {
            for (const sippMessage& m : far->messages()) {
                if (!m.isSent() && m.isRequest() && m.method() == QLatin1String("INVITE"))
                    return m.header(QStringLiteral("X-PJSIP-CallId")) == QLatin1String("100");
            }
            return false;
        }(),
        peerTimeoutMs);

    // The platform lists the call with the program call id: the same row.
    QJsonObject softLeg = leg("ch-100", zuv::ChannelStatus::Up, "soft-1");
    softLeg.insert("pjsip_callid", 100);
    QSignalSpy snapshots(m_session.events.get(), &websocket::userCallsEvent);
    QVERIFY(!m_platform.putCall(callWith(QJsonArray{softLeg}, "OUT"), "g-100").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!snapshots.isEmpty(), peerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(placed->callGuid(), QStringLiteral("g-100"), peerTimeoutMs);
    QCOMPARE(onlyCall(), placed);

    // The far end hangs up: the row goes.
    QTRY_COMPARE_WITH_TIMEOUT(hungUp.size(), 1, peerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_softphone.calls().count(), 0, peerTimeoutMs);
    QVERIFY2(far->waitForFinished() && far->succeeded(), qPrintable(far->report()));
    int invites = 0;
    for (const sippMessage& m : far->messages())
        invites += !m.isSent() && m.isRequest() && m.method() == QLatin1String("INVITE");
    QCOMPARE(invites, 1);
}

// Keys pressed before the platform lists the call reach the far end in the
// call; held from the call item and hung up with the keyboard helper: sipp takes
// the hold offer and the BYE.
void tst_callsmanagerpeers::holdAndHangUpReachThePeer()
{
    QVERIFY(startSignedIn());
    rtpEventSink media;
    // Our offer numbers telephone-event/8000 99 (G722 comes first); the
    // far end's fixed answer says 101 and the engine keeps 99.
    QVERIFY(media.open(99));
    sippProcess* far = answerWithMedia(*m_peers, QStringLiteral("uas-hold"), QStringLiteral("201"), media.port());
    QVERIFY(far);
    QSignalSpy answered(m_sip.get(), &zuv::sip::callAnswered);
    QSignalSpy hungUp(m_sip.get(), &zuv::sip::callHangup);
    m_softphone.manager()->call(QStringLiteral("201"));
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, peerTimeoutMs);
    const QSharedPointer<zuv::call> placed = onlyCall();
    QVERIFY(placed);
    QTRY_VERIFY_WITH_TIMEOUT(placed->activeChannel(), peerTimeoutMs);
    // Not listed by the platform yet: the keys go out in the call.
    QTRY_VERIFY_WITH_TIMEOUT(!far->received(QStringLiteral("ACK")).startLine().isEmpty(), peerTimeoutMs);
    // Pressed faster than the library plays them: none is lost.
    placed->playDtmf(QStringLiteral("1"));
    placed->playDtmf(QStringLiteral("#"));
    placed->playDtmf(QStringLiteral("5"));
    QTRY_COMPARE_WITH_TIMEOUT(media.digits(), QStringLiteral("1#5"), peerTimeoutMs);

    QJsonObject softLeg = leg("ch-101", zuv::ChannelStatus::Up, "soft-1");
    softLeg.insert("pjsip_callid", 100);
    QVERIFY(m_session.putCall(callWith(QJsonArray{softLeg}, "OUT"), "g-101"));
    QCOMPARE(onlyCall(), placed);

    placed->toggleHold();
    QTRY_COMPARE_WITH_TIMEOUT(takenOffers(*far), (QList<bool>{false, true}), peerTimeoutMs);

    m_softphone.manager()->qmlHangupSelectedOrFirstCall();
    QTRY_COMPARE_WITH_TIMEOUT(hungUp.size(), 1, peerTimeoutMs);
    QVERIFY2(far->waitForFinished() && far->succeeded(), qPrintable(far->report()));
}

void tst_callsmanagerpeers::incomingCallAnsweredFromItsNotification()
{
    QVERIFY(startSignedIn());
    QSignalSpy answered(m_sip.get(), &zuv::sip::callAnswered);
    QSignalSpy hungUp(m_sip.get(), &zuv::sip::callHangup);
    sippProcess* caller = m_peers->callTo(QStringLiteral("uac"), alice, sipTransport::udp, [](sippProcess& sipp) {
        sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Example"));
        sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("4612345"));
        sipp.setKey(QStringLiteral("guid"), QStringLiteral("g-7"));
        sipp.setKey(QStringLiteral("channel"), QStringLiteral("ch-7"));
    });
    QVERIFY2(caller, qPrintable(m_peers->errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(notified(), QStringList{"incomingCallg-7"}, peerTimeoutMs);
    const QSharedPointer<zuv::call> ringing = onlyCall();
    QVERIFY(ringing);
    QCOMPARE(ringing->firstCallContact()->number(), QStringLiteral("4612345"));

    m_softphone.manager()->actOnNotification(zuv::NotificationOrigin::IncomingCall, QStringLiteral("g-7"),
                                 zuv::NotificationAction::Answer, {});
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, peerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(ringing->activeChannel(), peerTimeoutMs);
    QCOMPARE(ringing->activeChannel()->status(), ChannelStatus::Up);

    m_softphone.manager()->qmlHangupSelectedOrFirstCall();
    QTRY_COMPARE_WITH_TIMEOUT(hungUp.size(), 1, peerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_softphone.calls().count(), 0, peerTimeoutMs);
    QVERIFY2(caller->waitForFinished() && caller->succeeded(), qPrintable(caller->report()));
}

QTEST_MAIN(tst_callsmanagerpeers)
#include "tst_callsmanagerpeers.moc"
