// A call whose leg is this machine's softphone call: answer, hold, resume,
// mute and hang-up go to the engine (the facade on its SIP thread, the engine
// on liblinphone), and the far end (sipp calling through kamailio) sees the
// answer, the re-INVITEs and the BYE.
#include "calls/call.h"
#include "calls/callscontext.h"
#include "sip/engine/linphoneendpoint.h"
#include "sip/sip.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/endpointhandover.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace peerFixture;

namespace {

using callPointer = QSharedPointer<zuv::call>;

bool sentAck(const sippProcess& sipp)
{
    for (const sippMessage& m : sipp.messages()) {
        if (m.isSent() && m.isRequest() && m.method() == QLatin1String("ACK"))
            return true;
    }
    return false;
}

QJsonObject softphoneCall(int callId, int state)
{
    return {{"direction", "IN"},
            {"local", QJsonArray{QJsonObject{{"id", "ch-1"}, {"state", state}, {"pjsip_callid", callId}}}},
            {"remote", QJsonArray{QJsonObject{{"name", "Ann Example"}, {"number", "+4612345"}}}}};
}

} // namespace

class tst_callsoftphone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void softphoneLegGoesToTheEngine();

private:
    // kamailio, the facade started and alice registered; false (with a
    // warning) when it did not get that far.
    bool start();
    callPointer parsed(const QJsonObject& record);

    QTemporaryDir m_root;
    std::unique_ptr<sipPeers> m_peers;
    std::unique_ptr<zuv::sip> m_sip;
    // Holds the softphone once it is started.
    std::unique_ptr<zuv::callsContext> m_context;
};

bool tst_callsoftphone::start()
{
    m_peers = startPeers();
    if (!m_peers)
        return false;
    m_sip = std::make_unique<zuv::sip>(handOver(std::make_unique<zuv::engine::linphoneEndpoint>()),
                                       engineConfigIn(m_root.path(), QStringLiteral("Zuv call test")));
    m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
    if (!QTest::qWaitFor([this] { return m_sip->isInitialized(); }, scaledMs(peerTimeoutMs))) {
        qWarning("the engine did not start");
        return false;
    }
    m_sip->createAccount(QString::fromLatin1(kamailioProcess::host), alice, alicePassword, QString(),
                         QStringLiteral("udp"), m_peers->proxy().port(sipTransport::udp));
    if (!QTest::qWaitFor([this] { return m_sip->registrationState() == SipRegistrationState::Registered; },
                         scaledMs(peerTimeoutMs))) {
        qWarning("alice did not register");
        return false;
    }
    m_context = std::make_unique<zuv::callsContext>(zuv::featureServices{}, zuv::callsContext::neighbours{m_sip.get()});
    return true;
}

// The engine ends and its thread is joined while the test still logs.
void tst_callsoftphone::cleanup()
{
    m_context.reset();
    m_sip.reset();
    m_peers.reset();
}

callPointer tst_callsoftphone::parsed(const QJsonObject& record)
{
    auto item = callPointer::create(m_context.get());
    item->setCallGuid(QStringLiteral("g-1"));
    item->parseFromJSON(record);
    return item;
}

void tst_callsoftphone::softphoneLegGoesToTheEngine()
{
    QVERIFY(start());
    QSignalSpy incoming(m_sip.get(), &zuv::sip::callIncoming);
    QSignalSpy answered(m_sip.get(), &zuv::sip::callAnswered);
    QSignalSpy hungUp(m_sip.get(), &zuv::sip::callHangup);
    QSignalSpy muted(m_sip.get(), &zuv::sip::microphoneMuted);
    QSignalSpy unmuted(m_sip.get(), &zuv::sip::microphoneUnmuted);
    sippProcess* caller = m_peers->callTo(QStringLiteral("uac-midcall"), alice, sipTransport::udp, [](sippProcess& sipp) {
        sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Example"));
        sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4612345"));
        sipp.setKey(QStringLiteral("guid"), QStringLiteral("g-1"));
        sipp.setKey(QStringLiteral("channel"), QStringLiteral("ch-1"));
    });
    QVERIFY2(caller, qPrintable(m_peers->errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(incoming.size(), 1, peerTimeoutMs);
    const int callId = incoming.first().first().toInt();

    // The platform's record of the call carries the program's call id.
    const callPointer kept = parsed(softphoneCall(callId, zuv::ChannelStatus::Ring));
    kept->connectSignals();
    QVERIFY(kept->isSipCall());
    kept->answer();
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, peerTimeoutMs);
    QCOMPARE(answered.first().first().toInt(), callId);
    // Changes wait for the far end's ACK of the answer.
    QTRY_VERIFY_WITH_TIMEOUT(sentAck(*caller), peerTimeoutMs);
    kept->update(parsed(softphoneCall(callId, zuv::ChannelStatus::Up)));

    kept->toggleHold();
    QTRY_COMPARE_WITH_TIMEOUT(takenOffers(*caller), QList<bool>{true}, peerTimeoutMs);
    QVERIFY(kept->hold());
    // The snapshot that shows the hold lets the call be resumed.
    QJsonObject heldRecord = softphoneCall(callId, zuv::ChannelStatus::Up);
    heldRecord.insert("hold", QJsonObject{{"duration", 0}});
    kept->update(parsed(heldRecord));
    kept->toggleHold();
    QTRY_COMPARE_WITH_TIMEOUT(takenOffers(*caller), (QList<bool>{true, false}), peerTimeoutMs);

    // The call's mute is the engine's muted call: a headset's mute of it
    // changes nothing more, the call's unmute ends it.
    kept->setMicrophoneMuted(true);
    QTRY_COMPARE_WITH_TIMEOUT(muted.size(), 1, peerTimeoutMs);
    m_sip->muteMicrophone(callId);
    kept->setMicrophoneMuted(false);
    QTRY_COMPARE_WITH_TIMEOUT(unmuted.size(), 1, peerTimeoutMs);
    QCOMPARE(muted.size(), 1);

    kept->hangup();
    QTRY_COMPARE_WITH_TIMEOUT(hungUp.size(), 1, peerTimeoutMs);
    QCOMPARE(hungUp.first().first().toInt(), callId);
    QVERIFY2(caller->waitForFinished() && caller->succeeded(), qPrintable(caller->report()));
}

QTEST_GUILESS_MAIN(tst_callsoftphone)
#include "tst_callsoftphone.moc"
