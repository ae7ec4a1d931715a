// What the program's softphone does with a real sound server: the facade on
// its own SIP thread with the engine on liblinphone, a PulseAudio of the
// test's own (two sinks and a microphone fed by the test), kamailio, sipp and
// a far end that speaks RTP. Devices, where a call is heard, a muted
// microphone, tones and the microphone tester.
#include "sip/engine/linphoneendpoint.h"
#include "sip/sip.h"
#include "sip/wavplayer.h"
#include "tests/sip/audiolistening.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/pulseaudioprocess.h"
#include "tests/support/pulserecorder.h"
#include "tests/support/rtpaudiopeer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zuv;
using namespace peerFixture;
using namespace audioListening;

namespace {

const QString userAgent = QStringLiteral("Zuv sound test");
// The server's default sink is the first one added; calls are sent to the other.
const QString defaultSink = QStringLiteral("headset");
const QString chosenSink = QStringLiteral("speakers");
const QString chosenSinkName = QStringLiteral("Speakers");
const QString microphoneName = QString::fromLatin1(pulseAudioProcess::microphoneDescription);
// The tester's levels are relative to the loudest frame since it started.
constexpr float loudest = 0.9f;
constexpr float quiet = 0.05f;
// Stretches longer than the pauses of the busy tone (0.5 s on, 0.5 s off)
// and the looped ring-back (1 s on, 3 s off), at 16 kHz.
constexpr int busyPauseSamples = 16000 * 3 / 4;
constexpr int ringBackPeriodSamples = 16000 * 4 + judgedSamples;

QString toneFile(const char* name)
{
    return qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + QStringLiteral("/assets/tones/") + QLatin1String(name);
}

} // namespace

class tst_sipsound : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    pulseAudioProcess m_pulse;
    std::unique_ptr<sipPeers> m_peers;
    std::shared_ptr<wavPlayer> m_tones;
    std::unique_ptr<sip> m_sip;
    // What the facade reported.
    QJsonArray m_devices;
    QList<int> m_answered;
    QList<int> m_hungUp;
    QList<int> m_mutedMicrophones;
    QList<float> m_voice;
    QStringList m_errors;

    void watch(sip& facade)
    {
        connect(&facade, &sip::audioDevicesListRefreshed, this, [this](const QJsonArray& list) { m_devices = list; });
        connect(&facade, &sip::callAnswered, this, [this](int id, bool) { m_answered.append(id); });
        connect(&facade, &sip::callHangup, this, [this](int id, bool, bool) { m_hungUp.append(id); });
        connect(&facade, &sip::microphoneMuted, this, [this](int id) { m_mutedMicrophones.append(id); });
        connect(&facade, &sip::voiceStrengthLevelChanged, this, [this](float level) { m_voice.append(level); });
        connect(&facade, &sip::error, this,
                [this](SipError::Enum, int status, const QString& title, const QString& reason, const QString&) {
                    m_errors.append(QStringLiteral("%1 %2: %3").arg(status).arg(title, reason));
                });
    }

    // The tone files as the audio preferences hand them over.
    void setToneFiles(sip& facade)
    {
        facade.setRingingToneFile(toneFile("callOutgoingTone.wav"));
        facade.setBusyToneFile(toneFile("callBusyTone.wav"));
        facade.setDisconnectToneFile(toneFile("callDisconnectTone.wav"));
        facade.setWaitingToneFile(toneFile("callWaitingTone.wav"));
        facade.setRingToneFile(toneFile("callIncomingTone.wav"));
    }

    // kamailio, then the facade started and alice registered through it;
    // false (with a warning) when it did not get that far.
    [[nodiscard]] bool start()
    {
        m_peers = startPeers();
        if (!m_peers)
            return false;
        m_tones = std::make_shared<wavPlayer>();
        m_sip = std::make_unique<sip>(handOver(std::make_unique<engine::linphoneEndpoint>()),
                                      engineConfigIn(m_root.filePath(QString::fromLatin1(QTest::currentTestFunction())),
                                                     userAgent),
                                      engine::tlsSettings{}, m_tones);
        watch(*m_sip);
        setToneFiles(*m_sip);
        m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
        if (!QTest::qWaitFor([this] { return m_sip->isInitialized() && !m_devices.isEmpty(); },
                             scaledMs(peerTimeoutMs)))
            return failed(QStringLiteral("the engine did not start and list its devices"));
        m_sip->createAccount(QString::fromLatin1(kamailioProcess::host), alice, alicePassword, QString(),
                             QStringLiteral("udp"), m_peers->proxy().port(sipTransport::udp));
        if (!QTest::qWaitFor([this] { return m_sip->registrationState() == SipRegistrationState::Registered; },
                             scaledMs(peerTimeoutMs)))
            return failed(QStringLiteral("alice did not register"));
        return true;
    }

    static bool failed(const QString& why)
    {
        qWarning("%s", qPrintable(why));
        return false;
    }

    // The listed device of that name; an empty object when not listed.
    QJsonObject listed(const QString& name) const
    {
        for (const auto& device : m_devices) {
            if (device.toObject().value(QStringLiteral("name")).toString() == name)
                return device.toObject();
        }
        return {};
    }

    int deviceId(const QString& name) const { return listed(name).value(QStringLiteral("id")).toInt(-1); }

    // Asks for the device list again and waits for it.
    [[nodiscard]] bool refreshDevices()
    {
        m_devices = {};
        m_sip->refreshAudioDevices();
        return QTest::qWaitFor([this] { return !m_devices.isEmpty(); }, scaledMs(peerTimeoutMs));
    }

    [[nodiscard]] bool record(pulseRecorder& recorder, const QString& source)
    {
        return recorder.start(m_pulse.serverAddress(), source);
    }

    // Calls number, answered by a sipp whose audio is far's; that sipp, or
    // null (with a warning) when the call was not answered. The call's id is
    // the last answered.
    sippProcess* answeredCall(rtpAudioPeer& far, const QString& number)
    {
        if (!far.open()) {
            failed(QStringLiteral("no port for the far end's audio"));
            return nullptr;
        }
        sippProcess* uas = answerWithMedia(*m_peers, QStringLiteral("uas-audio"), number, far.port());
        if (!uas)
            return nullptr;
        const qsizetype before = m_answered.size();
        m_sip->makeCall(number);
        if (!QTest::qWaitFor([&] { return m_answered.size() > before; }, scaledMs(peerTimeoutMs))) {
            failed(QStringLiteral("the call was not answered\n") + uas->report());
            return nullptr;
        }
        return uas;
    }

    // Waits until a stretch of samples stays silent.
    static bool silentFor(pulseRecorder& recorder, int samples)
    {
        return aStretchWhere(
            recorder, [](double mean) { return mean < silent; },
            [samples](const pulseRecorder& r) { return r.sampleCount() >= samples; });
    }

    // Runs the application's end as the program does: aboutToQuit.
    static void quitApplication()
    {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY2(QFile::exists(toneFile("callBusyTone.wav")), qPrintable(toneFile("callBusyTone.wav")));
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorString()));
        qputenv("PULSE_SERVER", m_pulse.serverAddress().toUtf8());
        QVERIFY2(m_pulse.addSink(defaultSink, QStringLiteral("Headset")), qPrintable(m_pulse.errorString()));
        QVERIFY2(m_pulse.addSink(chosenSink, chosenSinkName), qPrintable(m_pulse.errorString()));
    }

    void init() { m_pulse.playTone(0); }

    void cleanup()
    {
        m_sip.reset();
        m_tones.reset();
        m_peers.reset();
        m_pulse.removeSink(QStringLiteral("dock"));
        m_devices = {};
        m_answered.clear();
        m_hungUp.clear();
        m_mutedMicrophones.clear();
        m_voice.clear();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    // Both sinks and the microphone, each with its sides; the server's
    // defaults marked, one of each kind.
    void listsTheSoundServersDevices()
    {
        QVERIFY(start());
        const QList<QVariantList> expected{
            {QStringLiteral("Headset"), false, true, false, true},
            {chosenSinkName, false, true, false, false},
            {microphoneName, true, false, true, false},
        };
        for (const QVariantList& row : expected) {
            const QJsonObject device = listed(row[0].toString());
            QVERIFY2(!device.isEmpty(), qPrintable(row[0].toString()));
            const QVariantList seen{device.value(QStringLiteral("name")).toString(),
                                    device.value(QStringLiteral("isInput")).toBool(),
                                    device.value(QStringLiteral("isOutput")).toBool(),
                                    device.value(QStringLiteral("isDefaultInput")).toBool(),
                                    device.value(QStringLiteral("isDefaultOutput")).toBool()};
            QCOMPARE(seen, row);
        }
        int defaultInputs = 0;
        int defaultOutputs = 0;
        for (const auto& device : m_devices) {
            defaultInputs += device.toObject().value(QStringLiteral("isDefaultInput")).toBool();
            defaultOutputs += device.toObject().value(QStringLiteral("isDefaultOutput")).toBool();
        }
        QCOMPARE(defaultInputs, 1);
        QCOMPARE(defaultOutputs, 1);
    }

    // The chosen default speaker carries a new call from its start; the
    // microphone reaches the far end.
    void startsACallOnTheDefaultSpeaker()
    {
        QVERIFY(start());
        m_sip->setDefaultSpeaker(deviceId(chosenSinkName));
        rtpAudioPeer far;
        const sippProcess* answerer = answeredCall(far, QStringLiteral("201"));
        QVERIFY(answerer);
        pulseRecorder chosen;
        pulseRecorder other;
        QVERIFY(record(chosen, chosenSink + QStringLiteral(".monitor")));
        QVERIFY(record(other, defaultSink + QStringLiteral(".monitor")));

        far.playTone(toneAmplitude);
        QVERIFY2(becomesLouderThan(chosen, audible), qPrintable(answerer->report()));
        QVERIFY(heardEnough(other));
        QVERIFY2(other.meanLevel() < silent, qPrintable(QString::number(other.meanLevel())));
        m_pulse.playTone(toneAmplitude);
        QTRY_VERIFY_WITH_TIMEOUT(receivedLevel(far) > sent, peerTimeoutMs);
    }

    // The far end hears nothing from a muted microphone, also once the call
    // was held and resumed; unmuted it hears the microphone again.
    void keepsAMutedMicrophoneMutedThroughHoldAndResume()
    {
        QVERIFY(start());
        rtpAudioPeer far;
        const sippProcess* answerer = answeredCall(far, QStringLiteral("202"));
        QVERIFY(answerer);
        const int callId = m_answered.last();
        m_pulse.playTone(toneAmplitude);
        QTRY_VERIFY_WITH_TIMEOUT(receivedLevel(far) > sent, peerTimeoutMs);

        m_sip->muteMicrophone(callId);
        QTRY_COMPARE_WITH_TIMEOUT(m_mutedMicrophones, QList<int>{callId}, peerTimeoutMs);
        QVERIFY(becomesSilent(far));

        const qsizetype offers = takenOffers(*answerer).size();
        m_sip->hold(callId);
        QTRY_VERIFY_WITH_TIMEOUT(takenOffers(*answerer).size() > offers && takenOffers(*answerer).last(),
                                 peerTimeoutMs);
        m_sip->unhold(callId);
        QTRY_VERIFY_WITH_TIMEOUT(!takenOffers(*answerer).last(), peerTimeoutMs);
        // The first stretch may still come from before the resumed streams' media update.
        QVERIFY(heardEnough(far));
        const double resumed = receivedLevel(far);
        QVERIFY2(resumed >= 0 && resumed < silent, qPrintable(QString::number(resumed)));

        m_sip->unmuteMicrophone(callId);
        QTRY_VERIFY_WITH_TIMEOUT(receivedLevel(far) > sent, peerTimeoutMs);
    }

    // Silence, then the sine, then silence: the sine's reports reach the top
    // of the scale, the silence after it falls to the bottom. Off reports
    // nothing; on again reports anew.
    void testsTheMicrophone()
    {
        QVERIFY(start());
        m_sip->setMicrophoneTesterEnabled(true);
        m_pulse.playTone(toneAmplitude);
        QTRY_VERIFY_WITH_TIMEOUT(!m_voice.isEmpty() && m_voice.last() >= loudest, peerTimeoutMs);
        m_pulse.playTone(0);
        QTRY_VERIFY_WITH_TIMEOUT(m_voice.last() <= quiet, peerTimeoutMs);
        for (const float level : std::as_const(m_voice))
            QVERIFY2(level >= 0 && level <= 1, qPrintable(QString::number(level)));

        m_sip->setMicrophoneTesterEnabled(false);
        // Once the SIP thread answered a later request, the tester is off.
        QVERIFY(refreshDevices());
        m_voice.clear();
        m_pulse.playTone(toneAmplitude);
        pulseRecorder microphone;
        QVERIFY(record(microphone, QStringLiteral("microphone")));
        QVERIFY(becomesLouderThan(microphone, audible));
        QVERIFY(heardEnough(microphone));
        QCoreApplication::processEvents();
        QCOMPARE(m_voice, QList<float>());

        m_sip->setMicrophoneTesterEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_voice.isEmpty() && m_voice.last() >= loudest, peerTimeoutMs);
    }

    // Unplugged mid-call: the refreshed list no longer has the device, and
    // the call goes on on the default sink.
    void continuesACallOnTheDefaultWhenItsSpeakerGoes()
    {
        QVERIFY2(m_pulse.addSink(QStringLiteral("dock"), QStringLiteral("Dock")), qPrintable(m_pulse.errorString()));
        QVERIFY(start());
        QVERIFY(deviceId(QStringLiteral("Dock")) >= 0);
        m_sip->setDefaultSpeaker(deviceId(QStringLiteral("Dock")));
        rtpAudioPeer far;
        QVERIFY(answeredCall(far, QStringLiteral("203")));
        pulseRecorder dock;
        pulseRecorder fallback;
        QVERIFY(record(dock, QStringLiteral("dock.monitor")));
        QVERIFY(record(fallback, defaultSink + QStringLiteral(".monitor")));
        far.playTone(toneAmplitude);
        QVERIFY(becomesLouderThan(dock, audible));

        QVERIFY(m_pulse.removeSink(QStringLiteral("dock")));
        QVERIFY(refreshDevices());
        QVERIFY(listed(QStringLiteral("Dock")).isEmpty());
        QVERIFY(!listed(QStringLiteral("Headset")).isEmpty());
        QVERIFY(becomesLouderThan(fallback, audible));
    }

    // Busy after a 486 and ring-back on a 180, each on the default speaker
    // chosen; once the application ends, nothing plays any more. Last: the
    // application's loop has ended after it.
    void playsTonesUntilTheApplicationEnds()
    {
        QVERIFY(start());
        m_sip->setDefaultSpeaker(deviceId(chosenSinkName));
        pulseRecorder chosen;
        QVERIFY(record(chosen, chosenSink + QStringLiteral(".monitor")));

        QVERIFY2(m_peers->answerAs(QStringLiteral("uas-busy"), QStringLiteral("204"), sipTransport::udp),
                 qPrintable(m_peers->errorString()));
        m_sip->makeCall(QStringLiteral("204"));
        QTRY_COMPARE_WITH_TIMEOUT(m_hungUp.size(), 1, peerTimeoutMs);
        QVERIFY(becomesLouderThan(chosen, audible));
        // Played once, the busy tone ends.
        QVERIFY(silentFor(chosen, busyPauseSamples));

        QVERIFY2(m_peers->answerAs(QStringLiteral("uas-ringing"), QStringLiteral("205"), sipTransport::udp),
                 qPrintable(m_peers->errorString()));
        m_sip->makeCall(QStringLiteral("205"));
        QVERIFY(becomesLouderThan(chosen, audible));

        // The ring-back would go on for ever: a stretch longer than its pause stays silent.
        quitApplication();
        QVERIFY(silentFor(chosen, ringBackPeriodSamples));
    }
};

QTEST_GUILESS_MAIN(tst_sipsound)
#include "tst_sipsound.moc"
