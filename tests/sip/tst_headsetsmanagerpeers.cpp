// A headset (a bridge double) on a real call: sipp calls alice through
// kamailio, the softphone runs on liblinphone, and the headset rings,
// answers, mutes and hangs up through the headsets manager.
#include "sip/engine/linphoneendpoint.h"
#include "sip/sip.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/headsetrig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/endpointhandover.h"

#include <QSignalSpy>

using namespace zuv;
using namespace peerFixture;

class tst_headsetsmanagerpeers : public QObject
{
    Q_OBJECT

private:
    // Short, so that socket paths stay within the system's limit.
    QTemporaryDir m_runtime;
    QTemporaryDir m_root;
    std::unique_ptr<sipPeers> m_peers;
    std::unique_ptr<sip> m_sip;

    // kamailio, then the facade started and alice registered through it.
    [[nodiscard]] bool startRegistered()
    {
        m_peers = startPeers();
        if (!m_peers)
            return false;
        m_sip = std::make_unique<sip>(handOver(std::make_unique<engine::linphoneEndpoint>()),
                                      engineConfigIn(m_root.path(), QString()));
        m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
        if (!QTest::qWaitFor([this] { return m_sip->isInitialized(); }, scaledMs(peerTimeoutMs)))
            return false;
        m_sip->createAccount(QString::fromLatin1(kamailioProcess::host), alice, alicePassword, QString(),
                             QStringLiteral("udp"), m_peers->proxy().port(sipTransport::udp));
        return QTest::qWaitFor(
            [this] { return m_sip->registrationState() == SipRegistrationState::Registered; }, scaledMs(peerTimeoutMs));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(m_root.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void cleanup()
    {
        m_sip.reset();
        m_peers.reset();
    }

    void headsetTakesAnIncomingCall()
    {
        QVERIFY(startRegistered());
        headsetRig rig(m_sip.get(), {HeadsetType::Jabra});
        rig.choose(HeadsetType::Jabra);
        rig.audio()->setPlayJabraRingTone(true);
        rig.signIn();
        QVERIFY(rig.connectBridge(HeadsetType::Jabra));
        QVERIFY(rig.report(HeadsetType::Jabra, true));
        // The call list holds the one call, so mutes reach the headset.
        rig.calls.append(QSharedPointer<selectedCallDouble>::create());
        bridgeControl& jabra = rig.bridges[HeadsetType::Jabra];

        QSignalSpy answered(m_sip.get(), &sip::callAnswered);
        QSignalSpy muted(m_sip.get(), &sip::microphoneMuted);
        QSignalSpy hungUp(m_sip.get(), &sip::callHangup);
        sippProcess* caller = m_peers->callTo(QStringLiteral("uac"), alice, sipTransport::udp, [](sippProcess& sipp) {
            sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Example"));
            sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4612345"));
            sipp.setKey(QStringLiteral("guid"), QStringLiteral("7f1c-guid"));
            sipp.setKey(QStringLiteral("channel"), QStringLiteral("chan-17"));
        });
        QVERIFY2(caller, qPrintable(m_peers->errorString()));

        // It rings on the headset, whose button answers it.
        const QByteArray ringing = headsetCommand("callIncoming", 100);
        QCOMPARE(rig.commands(HeadsetType::Jabra, ringing), ringing);
        jabra.send(headsetCommand("callAccepted", 100));
        QVERIFY(answered.wait(scaledMs(peerTimeoutMs)));
        QCOMPARE(answered.first(), (QVariantList{100, false}));

        // Muted on the headset, unmuted in the program: each side follows.
        jabra.send(headsetCommand("callMuted", 100));
        QVERIFY(muted.wait(scaledMs(peerTimeoutMs)));
        QCOMPARE(muted.first().first().toInt(), 100);
        m_sip->unmuteMicrophone(100);

        // Hung up on the headset: the far end gets its BYE.
        jabra.send(headsetCommand("callDisconnected", 100));
        QVERIFY(hungUp.wait(scaledMs(peerTimeoutMs)));
        QCOMPARE(hungUp.first(), (QVariantList{100, false, false}));
        QVERIFY2(caller->waitForFinished() && caller->succeeded(), qPrintable(caller->report()));

        const QByteArray commands = ringing + headsetCommand("callLocalAnswer", 100)
            + headsetCommand("callMicrophoneMute", 100) + headsetCommand("callMicrophoneUnmute", 100)
            + headsetCommand("callRemoteHangup", 100);
        QCOMPARE(rig.commands(HeadsetType::Jabra, commands), commands);
    }
};

QTEST_GUILESS_MAIN(tst_headsetsmanagerpeers)
#include "tst_headsetsmanagerpeers.moc"
