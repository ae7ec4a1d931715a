// A SIP phone that knows nothing of the platform (baresip, registered at the
// same kamailio) and the softphone call each other: kamailio tells the
// platform stand-in of each call, which lists it as the platform does, and
// the calls manager shows one row for it. Audio flows both ways (the
// softphone's speaker, a PulseAudio sink, hears baresip's tone; baresip
// counts the softphone's RTP), and after hold and resume from either side it
// flows again; the program itself never holds the call.
#include "calls/call.h"
#include "calls/calls.h"
#include "calls/channel.h"
#include "sip/sip.h"
#include "tests/calls/platformsession.h"
#include "tests/calls/softphonemanager.h"
#include "tests/sip/audiolistening.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/baresipprocess.h"
#include "tests/support/logtail.h"
#include "tests/support/pulseaudioprocess.h"
#include "tests/support/pulserecorder.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zuv;
using namespace peerFixture;
using namespace audioListening;

namespace {

// The SIP user baresip registers as.
const QString phone = QStringLiteral("300");
const QString speaker = QStringLiteral("headset");
// The softphone account of the stand-in's provisioning fixture.
const QString softphoneAccount = QStringLiteral("101");
const QByteArray holdLog = "handling hold sip call";

} // namespace

class tst_callsdirectpeer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void phoneCallsTheSoftphone();
    void softphoneCallsThePhone();

private:
    // The one row of the call list, once the platform listed the softphone's
    // call (a GUID and a SIP leg); null otherwise.
    QSharedPointer<zuv::call> listedCall() const;
    // A fresh stretch on the softphone's speaker is loud with baresip's tone,
    // and baresip received a fresh run of the softphone's RTP.
    [[nodiscard]] bool talksBothWays();
    // baresip took a new offer (hold or resume) of the softphone's.
    [[nodiscard]] bool phoneTookOffers(int offers);
    // baresip's offer (hold or resume) was answered by the softphone.
    [[nodiscard]] bool phoneOffered(const QString& command);
    // The answered call: one row, talking, never held by the program; held
    // and resumed from each side, it talks again.
    void holdAndResumeFromEachSide(const QSharedPointer<zuv::call>& call, const logTail& log);

    QTemporaryDir m_runtime;
    QTemporaryDir m_root;
    pulseAudioProcess m_pulse;
    platformSession m_session;
    fakePlatformProcess& m_platform = m_session.platform;
    std::unique_ptr<sipPeers> m_peers;
    std::unique_ptr<baresipProcess> m_phone;
    std::unique_ptr<pulseRecorder> m_heard;
    softphoneManager m_softphone;
};

void tst_callsdirectpeer::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(m_root.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorString()));
    qputenv("PULSE_SERVER", m_pulse.serverAddress().toUtf8());
    QVERIFY2(m_pulse.addSink(speaker, QStringLiteral("Headset")), qPrintable(m_pulse.errorString()));
    QVERIFY(m_session.start(timeSource::system(), {QStringLiteral("--sip-user"), alice}));

    // The account belongs to the user whose program fetched its provisioning.
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(m_platform.url(QStringLiteral("/user/provisioning")));
    request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(reply->isFinished() || finished.wait(scaledMs(fakePlatformProcess::adminTimeoutMs)));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

// kamailio reporting to the stand-in, baresip registered with it, the engine
// on liblinphone and the manager signed in and registered.
void tst_callsdirectpeer::init()
{
    m_peers = std::make_unique<sipPeers>();
    m_peers->proxy().setUser(alice, alicePassword);
    m_peers->proxy().setPlatformCallsUrl(QStringLiteral("http://127.0.0.1:%1/calls/sip").arg(m_platform.adminPort()));
    QVERIFY2(m_peers->start(), qPrintable(m_peers->errorString()));
    m_phone = std::make_unique<baresipProcess>();
    m_phone->setAnswersAtOnce(false);
    m_phone->setSendsTone(true);
    QVERIFY2(m_phone->start(phone, m_peers->proxy().harnessPassword(), m_peers->proxy().address(sipTransport::udp)),
             qPrintable(m_phone->errorString()));

    m_softphone.shell.windowActive = true;
    QVERIFY(m_softphone.start(m_session, m_peers->proxy(),
                              m_root.filePath(QString::fromLatin1(QTest::currentTestFunction())), softphoneAccount));
    QCOMPARE(m_softphone.deviceId(), softphoneAccount);

    m_heard = std::make_unique<pulseRecorder>();
    QVERIFY(m_heard->start(m_pulse.serverAddress(), speaker + QStringLiteral(".monitor")));
    m_pulse.playTone(toneAmplitude);
}

// The engine ends and its thread is joined while the test still logs.
void tst_callsdirectpeer::cleanup()
{
    m_heard.reset();
    QVERIFY(m_session.endAllCalls());
    m_softphone.stop();
    m_phone.reset();
    m_peers.reset();
    m_pulse.playTone(0);
}

QSharedPointer<zuv::call> tst_callsdirectpeer::listedCall() const
{
    if (m_softphone.calls().count() != 1)
        return nullptr;
    const auto call = m_softphone.calls().getAt(0).objectCast<zuv::call>();
    return call && !call->callGuid().isEmpty() && call->isSipCall() ? call : nullptr;
}

bool tst_callsdirectpeer::talksBothWays()
{
    if (!becomesLouderThan(*m_heard, audible)) {
        qWarning("the softphone does not hear the phone");
        return false;
    }
    const int before = m_phone->receivedRtpPackets();
    const bool heard = before >= 0 && QTest::qWaitFor([&] {
        return m_phone->receivedRtpPackets() >= before + judgedPackets;
    }, scaledMs(peerTimeoutMs));
    if (!heard)
        qWarning("the phone does not hear the softphone: %d packets before", before);
    return heard;
}

bool tst_callsdirectpeer::phoneTookOffers(int offers)
{
    const bool took = QTest::qWaitFor(
        [&] { return m_phone->control().count(QStringLiteral("CALL_REMOTE_SDP"), QStringLiteral("offer")) >= offers; },
        scaledMs(peerTimeoutMs));
    if (!took)
        qWarning("the phone did not take the softphone's offer");
    return took;
}

bool tst_callsdirectpeer::phoneOffered(const QString& command)
{
    baresipControl& control = m_phone->control();
    const int answers = control.count(QStringLiteral("CALL_REMOTE_SDP"), QStringLiteral("answer"));
    if (!control.command(command)) {
        qWarning("%s", qPrintable(control.errorString()));
        return false;
    }
    const bool answered = QTest::qWaitFor(
        [&] { return control.count(QStringLiteral("CALL_REMOTE_SDP"), QStringLiteral("answer")) > answers; },
        scaledMs(peerTimeoutMs));
    if (!answered)
        qWarning("the softphone did not answer the phone's %s", qPrintable(command));
    return answered;
}

void tst_callsdirectpeer::holdAndResumeFromEachSide(const QSharedPointer<zuv::call>& call, const logTail& log)
{
    QTRY_VERIFY_WITH_TIMEOUT(call->activeChannel() && call->activeChannel()->status() == ChannelStatus::Up
                                 && call->activeChannel()->isSipChannel() && !call->activeChannel()->id().isEmpty(),
                             peerTimeoutMs);
    QVERIFY(talksBothWays());
    QCOMPARE(m_softphone.calls().count(), 1);
    QVERIFY(!call->hold());
    QCOMPARE(log.text().count(holdLog), 0);
    const int offers = m_phone->control().count(QStringLiteral("CALL_REMOTE_SDP"), QStringLiteral("offer"));

    // Held and resumed from the softphone's row.
    call->toggleHold();
    QTRY_VERIFY_WITH_TIMEOUT(call->hold(), peerTimeoutMs);
    QVERIFY(phoneTookOffers(offers + 1));
    QVERIFY2(becomesSilent(*m_heard), "the phone still talks to a held softphone");
    call->toggleHold();
    QTRY_VERIFY_WITH_TIMEOUT(!call->hold(), peerTimeoutMs);
    QVERIFY(phoneTookOffers(offers + 2));
    QVERIFY(talksBothWays());

    // Held and resumed by the phone.
    QVERIFY(phoneOffered(QStringLiteral("hold")));
    QVERIFY(phoneOffered(QStringLiteral("resume")));
    QVERIFY(talksBothWays());
    QCOMPARE(m_softphone.calls().count(), 1);
    QVERIFY(!call->hold());
    // Only the user's hold above.
    QCOMPARE(log.text().count(holdLog), 1);

    // The phone hangs up: the row goes.
    QVERIFY2(m_phone->control().command(QStringLiteral("hangup")), qPrintable(m_phone->control().errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_softphone.calls().count(), 0, peerTimeoutMs);
}

// The phone's INVITE carries none of the platform's ids: the platform's
// listing and the softphone's call are one row by the Call-ID.
void tst_callsdirectpeer::phoneCallsTheSoftphone()
{
    const logTail log;
    QSignalSpy answered(m_softphone.sip.get(), &zuv::sip::callAnswered);
    QVERIFY2(m_phone->control().command(QStringLiteral("dial"),
                                        QStringLiteral("sip:%1@%2").arg(alice, m_peers->proxy().address(sipTransport::udp))),
             qPrintable(m_phone->control().errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(listedCall(), peerTimeoutMs);
    const QSharedPointer<zuv::call> ringing = listedCall();
    const QString dialog = m_phone->control().lastCallId(QStringLiteral("CALL_RINGING"));
    QVERIFY(!dialog.isEmpty());
    QVERIFY(ringing->findChannel({}, -1, dialog));
    QCOMPARE(ringing->direction(), QStringLiteral("IN"));
    QCOMPARE(ringing->channels()->count(), 1);

    ringing->answer();
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, peerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_phone->control().count(QStringLiteral("CALL_ESTABLISHED")), 1, peerTimeoutMs);
    holdAndResumeFromEachSide(ringing, log);
}

// The softphone's INVITE carries its program call id: the same one row.
void tst_callsdirectpeer::softphoneCallsThePhone()
{
    const logTail log;
    m_softphone.manager()->call(phone);
    QTRY_COMPARE_WITH_TIMEOUT(m_phone->control().count(QStringLiteral("CALL_INCOMING")), 1, peerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(listedCall(), peerTimeoutMs);
    const QSharedPointer<zuv::call> placed = listedCall();
    QCOMPARE(placed->direction(), QStringLiteral("OUT"));
    QVERIFY2(m_phone->control().command(QStringLiteral("accept")), qPrintable(m_phone->control().errorString()));
    holdAndResumeFromEachSide(placed, log);
}

QTEST_MAIN(tst_callsdirectpeer)
#include "tst_callsdirectpeer.moc"
