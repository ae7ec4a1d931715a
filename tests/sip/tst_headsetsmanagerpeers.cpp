// A headset (a bridge double) on a real call: sipp calls alice through
// kamailio, the softphone runs on liblinphone, and the headset rings,
// answers, mutes and hangs up through the headsets manager.
#include "tests/sip/headsetpeers.h"
#include "tests/sip/headsetrig.h"

#include <QSignalSpy>

using namespace zuv;
using namespace peerFixture;

class tst_headsetsmanagerpeers : public QObject
{
    Q_OBJECT

private:
    // Short, so that socket paths stay within the system's limit.
    QTemporaryDir m_runtime;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void headsetTakesAnIncomingCall()
    {
        headsetPeers peers;
        QVERIFY(peers.start());
        headsetRig rig(peers.softphone.get(), {HeadsetType::Jabra});
        rig.choose(HeadsetType::Jabra);
        rig.audio()->setPlayJabraRingTone(true);
        rig.signIn();
        QVERIFY(rig.connectBridge(HeadsetType::Jabra));
        QVERIFY(rig.report(HeadsetType::Jabra, true));
        // The call list holds the one call, so mutes reach the headset.
        rig.calls.append(QSharedPointer<selectedCallDouble>::create());
        bridgeControl& jabra = rig.bridges[HeadsetType::Jabra];

        QSignalSpy answered(peers.softphone.get(), &sip::callAnswered);
        QSignalSpy muted(peers.softphone.get(), &sip::microphoneMuted);
        QSignalSpy hungUp(peers.softphone.get(), &sip::callHangup);
        sippProcess* caller = peers.callAlice();
        QVERIFY2(caller, qPrintable(peers.peers->errorString()));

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
        peers.softphone->unmuteMicrophone(100);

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
