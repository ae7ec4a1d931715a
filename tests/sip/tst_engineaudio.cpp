// The engine's audio on liblinphone against a real sound server: devices,
// a call's sound device and levels, file players and the microphone meter.
#include "sip/engine/account.h"
#include "sip/engine/audiomediaplayer.h"
#include "sip/engine/audiomediaport.h"
#include "sip/engine/call.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"
#include "sip/engine/linphoneendpoint.h"
#include "tests/sip/audiolistening.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/pulseaudioprocess.h"
#include "tests/support/pulserecorder.h"
#include "tests/support/rtpaudiopeer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QMutex>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <QtMath>

#include <cstdlib>
#include <memory>

using namespace zuv::engine;
using namespace peerFixture;
using namespace audioListening;

namespace {

// Checks the engine's sound by ear against a sound server that initTestCase starts once for the
// whole class, with two sinks, Headset and Speakers. Each test gets a new engine from init and
// loses it in cleanup, so the server, its sinks and the microphone tone are what tests share.
// Sound is judged by its level: recorders listen to a sink's monitor, the microphone is fed
// through m_pulse.playTone, and rtpAudioPeer is the far end of a call. Tests that need a call go
// through callBob, which registers alice, has sipp answer as bob and returns once media runs on
// the wanted device.
const QString userAgent = QStringLiteral("Zuv audio test");

// A 16 kHz mono 16-bit WAV file with a 440 Hz sine of durationMs.
bool writeSine(const QString& path, int durationMs)
{
    const int rate = 16000;
    // For 400 ms this gives 16000 * 400 / 1000 = 6400 samples, so 12800 bytes of data. The product
    // is an int and would overflow from about 134 seconds on.
    const int count = rate * durationMs / 1000;
    QByteArray data;
    for (int n = 0; n < count; ++n) {
        const auto sample = qint16(qRound(toneAmplitude * qSin(2 * M_PI * 440.0 * n / rate)));
        // Low byte first, as WAV stores samples, whatever the byte order of the host. The masks
        // drop the sign bits that a negative sample carries when widened to int.
        data.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
    }
    auto le32 = [](quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; };
    // 36 is the part of the 44-byte header that follows the RIFF size field: 4 for WAVE, 24 for
    // the format chunk and 8 for the data chunk's own header. A 400 ms tone has 12836 there and
    // 12800 as the data size. The other fields say PCM, one channel, 16000 samples or 32000 bytes
    // a second, 2 bytes a sample and 16 bits.
    QByteArray wav = "RIFF" + le32(quint32(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1)
                     + le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(quint32(data.size())) + data;
    // QSaveFile puts the content at path only on commit(), so a failed or short write leaves no
    // half-written tone behind.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() && file.commit();
}

// Counts the ends of file the player reports. The counter is atomic, so the test can read it
// whichever thread makes the report.
class countingPlayer : public audioMediaPlayer
{
public:
    void onEof2() override { eofs.ref(); }
    QAtomicInt eofs;
};

// Frames as the meter hands them over, on its own thread.
class levelPort : public audioMediaPort
{
public:
    // The level is the mean magnitude of one frame: samples 100 and -300 give 200. It is summed
    // before the lock is taken, so the test thread never waits for the loop.
    void onFrameReceived(const qint16* samples, int count) override
    {
        double sum = 0;
        // Widened to int before abs, since the magnitude of -32768 does not fit a qint16.
        for (int i = 0; i < count; ++i)
            sum += std::abs(int(samples[i]));
        QMutexLocker lock(&mutex);
        ++frames;
        lastCount = count;
        // An empty frame counts as level 0 instead of dividing by zero. Each frame replaces the
        // level of the one before, so it falls as soon as the microphone goes quiet.
        lastLevel = sum / qMax(1, count);
        thread = QThread::currentThread();
    }
    int frameCount()
    {
        QMutexLocker lock(&mutex);
        return frames;
    }
    double level()
    {
        QMutexLocker lock(&mutex);
        return lastLevel;
    }

    // Held while a frame's results are stored and while frameCount() and level() read them, as the
    // two sides run on different threads.
    QMutex mutex;
    int frames = 0;
    int lastCount = 0;
    double lastLevel = 0;
    QThread* thread = nullptr;
};

// Keeps each media state reported, oldest first. The length of the list shows that streams were
// started anew even when the state is active both before and after.
class audioCall : public call
{
public:
    using call::call;
    void onCallMediaState() override { media.append(getInfo().media); }
    QList<mediaStatus> media;
};

class audioAccount : public account
{
public:
    using account::account;
    // A 200 also answers a REGISTER that removes the contact, so the code alone does not mean
    // registered; the expiry must be above 0 as well. Each report overwrites the flag, so a later
    // failure clears it.
    void onRegState(const regStateInfo& info) override { registered = info.code == 200 && info.expiration > 0; }
    bool registered = false;
};

// The position of the device of that name; -1 when not listed.
int indexOf(const std::vector<audioDevInfo>& devices, const QString& name)
{
    // Returns the device's own id, not the loop position; listsTheSoundServersDevices checks that
    // the two agree. With two devices of one name, the first wins.
    for (const audioDevInfo& device : devices) {
        if (device.name == name)
            return device.id;
    }
    return -1;
}

} // namespace

// Members are destroyed in reverse order of declaration: calls, account, engine, peers and then
// the sound server, the same order that cleanup() follows. A new member belongs after whatever it
// uses.
class tst_engineaudio : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    pulseAudioProcess m_pulse;
    std::unique_ptr<sipPeers> m_peers;
    std::unique_ptr<linphoneEndpoint> m_engine;
    std::unique_ptr<audioAccount> m_account;

    // Looks the name up in the engine's current list each time. Ids are positions in that list, so
    // an index from before audDevRefresh() may name another device afterwards.
    int device(const QString& name) const { return indexOf(m_engine->audDevEnum(), name); }

    // The index of a named device; an index past the list for an unknown
    // name; defaultId for no name.
    int indexFor(const QString& name, int defaultId) const
    {
        if (name.isEmpty())
            return defaultId;
        const int index = device(name);
        // With three devices listed, an unknown name gives 3, the first index that stands for
        // nothing.
        return index >= 0 ? index : int(m_engine->audDevEnum().size());
    }

    // Starts recording a source of the sound server (a sink's monitor, say).
    [[nodiscard]] bool record(pulseRecorder& recorder, const QString& source)
    {
        // Listens at the sound server, not inside the engine, so it hears what really reached the
        // sink.
        return recorder.start(m_pulse.serverAddress(), source);
    }

    // Alice registered at kamailio, calling bob (sipp taking re-INVITEs)
    // whose audio is far's; the call's sound device is playback
    // and the microphone. False (with a warning) when it did not get that far.
    [[nodiscard]] bool callBob(rtpAudioPeer& far, audioCall*& outgoing, int playback)
    {
        m_peers = startPeers();
        // far is opened this early because sipp has to be told its port below.
        if (!m_peers || !far.open())
            return false;
        // The account registers over this transport, so it has to exist before create().
        m_engine->transportCreate(transportType::udp, freeTransportConfig());
        m_account = std::make_unique<audioAccount>(*m_engine);
        accountConfig config;
        config.idUri = QStringLiteral("sip:alice@127.0.0.1");
        config.registrarUri = QStringLiteral("sip:%1;transport=udp").arg(m_peers->proxy().address(sipTransport::udp));
        config.authCreds = {authCredential{QStringLiteral("digest"), QStringLiteral("*"), alice, alicePassword}};
        // Not the library's default port: every other engine's too.
        config.rtpPort = freeLoopbackRtpPort();
        m_account->create(config);
        // qWaitFor runs the event loop while it waits, so engine work that depends on this
        // thread's events goes on.
        if (!QTest::qWaitFor([this] { return m_account->registered; }, scaledMs(peerTimeoutMs)))
            return failed("alice did not register");
        auto* uas = new sippProcess(QStringLiteral("uas-audio"), m_peers.get());
        // Tells the scenario where far receives audio. It has to be set before listen() starts
        // sipp.
        uas->setKey(QStringLiteral("rtp_port"), QString::number(far.port()));
        if (!uas->listen())
            return failed(uas->report());
        // Alice calls bob at the proxy, not sipp directly. This contact is what leads the proxy to
        // sipp's port, which is why sipp must be listening first.
        if (!m_peers->registerContact(QStringLiteral("bob"), m_peers->proxy().harnessPassword(), uas->port(),
                                      sipTransport::udp))
            return failed(m_peers->errorString());
        // m_calls owns the call and the caller only borrows the pointer, which stays good until
        // cleanup(). A test that fails halfway thus still has its call destroyed before the
        // account.
        outgoing = m_calls.emplace_back(std::make_unique<audioCall>(*m_account)).get();
        outgoing->makeCall(QStringLiteral("sip:bob@%1;transport=udp").arg(m_peers->proxy().address(sipTransport::udp)),
                           callOpParam{0, {{"X-PJSIP-CallId", "100"}}, false});
        // value(0) copes with the list being empty until the first report. That first report has
        // to be active; a later one does not count here.
        if (!QTest::qWaitFor([&] { return outgoing->media.value(0) == mediaStatus::active; }, scaledMs(peerTimeoutMs)))
            return failed(QStringLiteral("the call's media did not start\n") + uas->report());
        // This object lives only until the function returns, while the tests listen to the call on
        // its device after that.
        extraAudioDevice sound(playback, device(QString::fromLatin1(pulseAudioProcess::microphoneDescription)));
        sound.open();
        // Another device than the one the streams started on starts them anew.
        const bool restarts =
            playback != defaultPlaybackDevice && playback != m_engine->audDevGetInfo(defaultPlaybackDevice).id;
        // Taken before the device is set, so a report that arrives during setSoundDevice() counts
        // too. The default device is recognised by its constant and by its real index; either way
        // no new report is awaited, as waiting for one would time out. Headset is the default, so
        // only another sink such as Speakers restarts the streams.
        const qsizetype updates = outgoing->media.size();
        outgoing->setSoundDevice(sound);
        if (restarts && !QTest::qWaitFor([&] { return outgoing->media.size() > updates; }, scaledMs(peerTimeoutMs)))
            return failed(QStringLiteral("the streams did not start anew\n") + uas->report());
        return true;
    }

    static bool failed(const QString& why)
    {
        // The text goes through %s because a sipp report may hold percent signs of its own.
        qWarning("%s", qPrintable(why));
        return false;
    }

    // Holds and resumes the call: its streams start anew.
    static bool holdAndResume(audioCall& outgoing)
    {
        outgoing.setHold();
        // The hold has to be seen before the resume is sent. The list ends in active beforehand,
        // so without this wait the last check could pass on the old entry. last() needs a call
        // that has already reported media.
        if (!QTest::qWaitFor([&] { return outgoing.media.last() == mediaStatus::localHold; }, scaledMs(peerTimeoutMs)))
            return false;
        // The third field set to true is what takes the call off hold.
        outgoing.reinvite(callOpParam{0, {}, true});
        return QTest::qWaitFor([&] { return outgoing.media.last() == mediaStatus::active; }, scaledMs(peerTimeoutMs));
    }

    // Holding the calls by pointer keeps their addresses fixed when the vector grows, as callBob
    // hands those addresses out.
    std::vector<std::unique_ptr<audioCall>> m_calls;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorString()));
        // Has to be set before init() makes the first engine. It points the pulse client in this
        // process at the test's server and away from the user's own sound.
        qputenv("PULSE_SERVER", m_pulse.serverAddress().toUtf8());
        // Headset comes first because the first sink becomes the server's default, which
        // namesTheDefaultDevicesByTheirIndex and the fallback test count on.
        QVERIFY2(m_pulse.addSink(QStringLiteral("headset"), QStringLiteral("Headset")), qPrintable(m_pulse.errorString()));
        QVERIFY2(m_pulse.addSink(QStringLiteral("speakers"), QStringLiteral("Speakers")),
                 qPrintable(m_pulse.errorString()));
    }

    void init()
    {
        m_engine = std::make_unique<linphoneEndpoint>();
        m_engine->libInit(engineConfigIn(m_root.path(), userAgent));
        m_engine->libStart();
        // The sound server outlives each test, and routesACallToItsSoundDevice, for one, ends with
        // the microphone tone still on.
        m_pulse.playTone(0);
    }

    void cleanup()
    {
        // A call is built on its account and an account on its engine, so they go in that order.
        // The peers go last, so the engine still has a proxy to talk to while it shuts down.
        m_calls.clear();
        m_account.reset();
        m_engine.reset();
        m_peers.reset();
    }

    void listsTheSoundServersDevices_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("inputCount");
        QTest::addColumn<int>("outputCount");
        // A sink's monitor can be recorded, yet it must not show up as an input of the sink: the
        // expected input count is 0.
        QTest::newRow("headset") << QStringLiteral("Headset") << 0 << 1;
        QTest::newRow("speakers") << QStringLiteral("Speakers") << 0 << 1;
        QTest::newRow("microphone") << QString::fromLatin1(pulseAudioProcess::microphoneDescription) << 1 << 0;
    }

    void listsTheSoundServersDevices()
    {
        QFETCH(QString, name);
        QFETCH(int, inputCount);
        QFETCH(int, outputCount);
        const auto devices = m_engine->audDevEnum();
        for (std::size_t i = 0; i < devices.size(); ++i)
            QCOMPARE(devices[i].id, int(i));
        const int index = indexOf(devices, name);
        QVERIFY2(index >= 0, qPrintable(name));
        const audioDevInfo info = m_engine->audDevGetInfo(index);
        QCOMPARE(info.name, name);
        QCOMPARE(info.inputCount, inputCount);
        QCOMPARE(info.outputCount, outputCount);
    }

    void namesTheDefaultDevicesByTheirIndex()
    {
        // The server's defaults: the first sink and the only real source.
        const audioDevInfo capture = m_engine->audDevGetInfo(defaultCaptureDevice);
        QCOMPARE(capture.name, QString::fromLatin1(pulseAudioProcess::microphoneDescription));
        // The info carries the real index, not the constant that was asked for. callBob relies on
        // this to recognise the default device.
        QCOMPARE(capture.id, device(capture.name));
        const audioDevInfo playback = m_engine->audDevGetInfo(defaultPlaybackDevice);
        QCOMPARE(playback.name, QStringLiteral("Headset"));
        QCOMPARE(playback.id, device(playback.name));
        // One past the last index has to throw, not fall back to a default.
        QVERIFY_THROWS_EXCEPTION(error, m_engine->audDevGetInfo(int(m_engine->audDevEnum().size())));
    }

    void opensOnlyDevicesThatCanDoTheirSide_data()
    {
        QTest::addColumn<QString>("playback");
        QTest::addColumn<QString>("capture");
        QTest::addColumn<bool>("opens");
        const QString mic = QString::fromLatin1(pulseAudioProcess::microphoneDescription);
        QTest::newRow("sink and source") << QStringLiteral("Speakers") << mic << true;
        QTest::newRow("defaults") << QString() << QString() << true;
        // The device exists here but has no output. The last row differs: its name is unknown, and
        // indexFor turns it into an index past the list.
        QTest::newRow("source as playback") << mic << mic << false;
        QTest::newRow("sink as capture") << QStringLiteral("Headset") << QStringLiteral("Speakers") << false;
        QTest::newRow("no such device") << QStringLiteral("Nowhere") << mic << false;
    }

    void opensOnlyDevicesThatCanDoTheirSide()
    {
        QFETCH(QString, playback);
        QFETCH(QString, capture);
        QFETCH(bool, opens);
        extraAudioDevice sound(indexFor(playback, defaultPlaybackDevice), indexFor(capture, defaultCaptureDevice));
        if (opens) {
            sound.open();
            QVERIFY(sound.isOpened());
        } else {
            QVERIFY_THROWS_EXCEPTION(error, sound.open());
            QVERIFY(!sound.isOpened());
        }
    }

    void seesADeviceComeAndGoOnRefresh()
    {
        QVERIFY2(m_pulse.addSink(QStringLiteral("usb"), QStringLiteral("Dock")), qPrintable(m_pulse.errorString()));
        // The list is a snapshot: a new sink stays unseen until the refresh.
        QCOMPARE(device(QStringLiteral("Dock")), -1);
        m_engine->audDevRefresh();
        QVERIFY(device(QStringLiteral("Dock")) >= 0);
        // Also needed by the other tests, which share this server; one of them adds a sink named
        // Dock again.
        QVERIFY(m_pulse.removeSink(QStringLiteral("usb")));
        m_engine->audDevRefresh();
        QCOMPARE(device(QStringLiteral("Dock")), -1);
    }

    // The connection to the sound server goes with the engine, also once
    // the devices were read anew: no thread of it runs on past the engine.
    void closesItsSoundServerConnectionWithItself()
    {
        // Refreshing twice would show a connection left open by each refresh as a count above 1
        // below.
        m_engine->audDevRefresh();
        m_engine->audDevRefresh();
        const qint64 self = QCoreApplication::applicationPid();
        // The server may still list the connection of the test before.
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.connectionsOf(self), 1, peerTimeoutMs);
        // Done here and not left to cleanup(), so the count can be checked afterwards. The server
        // may notice the closing a little later, hence the wait.
        m_engine.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.connectionsOf(self), 0, peerTimeoutMs);
    }

    void refusesWhatIsNoAudioFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a sound\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void refusesWhatIsNoAudioFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString path = m_root.filePath(QStringLiteral("bad.wav"));
        // The rows share one path, so the file of an earlier row has to go before the missing row
        // can mean anything.
        QFile::remove(path);
        if (exists) {
            // The file is closed at the end of this block, which puts the content on disk before
            // the player opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        countingPlayer player;
        QVERIFY_THROWS_EXCEPTION(error, player.createPlayer(path));
    }

    void playsAFileOnTheChosenDevice_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::newRow("looped") << true;
        QTest::newRow("once") << false;
    }

    void playsAFileOnTheChosenDevice()
    {
        QFETCH(bool, loop);
        const QString file = m_root.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writeSine(file, 400));
        pulseRecorder chosen;
        pulseRecorder other;
        // Both recorders run before anything plays, so sound on the wrong sink cannot slip by
        // unheard.
        QVERIFY(record(chosen, QStringLiteral("speakers.monitor")));
        QVERIFY(record(other, QStringLiteral("headset.monitor")));

        extraAudioDevice sound(device(QStringLiteral("Speakers")), defaultCaptureDevice);
        sound.open();
        countingPlayer player;
        player.createPlayer(file, loop ? 0 : audioMediaPlayer::fileNoLoop);
        player.startTransmit(sound);
        QTRY_VERIFY_WITH_TIMEOUT(chosen.meanLevel() > audible, peerTimeoutMs);
        // Drops the silence from before the tone started, which would pull the mean level down.
        chosen.clear();
        other.clear();
        if (loop) {
            // Well past the file's end, it still plays, and nothing ended.
            QTRY_VERIFY_WITH_TIMEOUT(chosen.sampleCount() >= 16000, peerTimeoutMs);
            QVERIFY2(chosen.meanLevel() > audible, qPrintable(QString::number(chosen.meanLevel())));
            QCOMPARE(player.eofs.loadRelaxed(), 0);
            player.stopTransmit(sound);
        } else {
            // The end is reported as the file is read; the sound path drains after it.
            QTRY_COMPARE_WITH_TIMEOUT(player.eofs.loadRelaxed(), 1, peerTimeoutMs);
            QVERIFY(becomesSilent(chosen));
            // A low level proves something only once enough sound has been recorded.
            QVERIFY(heardEnough(chosen));
            QVERIFY2(chosen.meanLevel() < silent, qPrintable(QString::number(chosen.meanLevel())));
            QCOMPARE(player.eofs.loadRelaxed(), 1);
        }
        // Headset is the default sink, so its silence shows that the chosen device was used and
        // not the default.
        QVERIFY(heardEnough(other));
        QVERIFY2(other.meanLevel() < silent, qPrintable(QString::number(other.meanLevel())));
    }

    void metersTheMicrophoneInFrames()
    {
        extraAudioDevice sound(defaultPlaybackDevice, device(QString::fromLatin1(pulseAudioProcess::microphoneDescription)));
        sound.open();
        levelPort port;
        port.createPort(QStringLiteral("micTester"), mediaFormatAudio{});
        m_pulse.playTone(toneAmplitude);
        sound.startTransmit(port);
        QTRY_VERIFY_WITH_TIMEOUT(port.level() > audible, peerTimeoutMs);
        QCOMPARE(port.lastCount, 320);
        // The frames come on a thread other than the test's, which is why levelPort locks.
        QVERIFY(port.thread && port.thread != QThread::currentThread());
        m_pulse.playTone(0);
        QTRY_VERIFY_WITH_TIMEOUT(port.level() < silent, peerTimeoutMs);

        // Closing stops the frames at once: none arrives while the microphone goes on.
        sound.close();
        const int frames = port.frameCount();
        // Recording the microphone straight from the server serves as a clock: once it has heard
        // enough, frames would have arrived had the port still been fed.
        pulseRecorder clock;
        QVERIFY(record(clock, QStringLiteral("microphone")));
        QVERIFY(heardEnough(clock));
        QCOMPARE(port.frameCount(), frames);
    }

    void routesACallToItsSoundDevice()
    {
        rtpAudioPeer far;
        audioCall* outgoing = nullptr;
        QVERIFY(callBob(far, outgoing, device(QStringLiteral("Speakers"))));
        pulseRecorder chosen;
        pulseRecorder other;
        QVERIFY(record(chosen, QStringLiteral("speakers.monitor")));
        QVERIFY(record(other, QStringLiteral("headset.monitor")));

        // What the far end says is heard on the chosen device only.
        far.playTone(toneAmplitude);
        QVERIFY(becomesLouderThan(chosen, audible));
        QVERIFY(heardEnough(other));
        QVERIFY2(other.meanLevel() < silent, qPrintable(QString::number(other.meanLevel())));
        // And what the microphone hears reaches the far end.
        m_pulse.playTone(toneAmplitude);
        QTRY_VERIFY_WITH_TIMEOUT(receivedLevel(far) > sent, peerTimeoutMs);
        // Heard at level 0.5 is half as loud; at level 0 nothing at all.
        QVERIFY(heardEnough(chosen));
        // The reference for the levels below. With full at 4000, the recording first has to settle
        // below 3000, which lies midway between full and half, and then stay between 1400 and
        // 2600.
        const double full = chosen.meanLevel();
        outgoing->adjustRxLevel(0.5f);
        QVERIFY(settlesBelow(chosen, 0.75 * full));
        // The recorder's window may still hold some of the louder audio.
        const auto half = [&] { return chosen.meanLevel() / full; };
        QTRY_VERIFY2_WITH_TIMEOUT(half() > 0.35 && half() < 0.65, qPrintable(QString::number(half())),
                                  peerTimeoutMs);
        outgoing->adjustRxLevel(0);
        QVERIFY(becomesSilent(chosen));
        outgoing->hangup();
    }

    void keepsASilencedMicrophoneSilentThroughHoldAndResume()
    {
        rtpAudioPeer far;
        audioCall* outgoing = nullptr;
        QVERIFY(callBob(far, outgoing, defaultPlaybackDevice));
        m_pulse.playTone(toneAmplitude);
        // Shows that the microphone reaches far before it is silenced, so the silence that follows
        // comes from the level and not from a dead path.
        QTRY_VERIFY_WITH_TIMEOUT(receivedLevel(far) > sent, peerTimeoutMs);

        outgoing->adjustTxLevel(0);
        QVERIFY(becomesSilent(far));
        // The resume brings new streams, and the level set on the old ones has to hold for them
        // while the tone still plays.
        QVERIFY(holdAndResume(*outgoing));
        // Read once, not waited for, so sound that leaks right after the resume is caught. A
        // negative value fails too: no reading is not the same as silence.
        const double resumed = receivedLevel(far);
        QVERIFY2(resumed >= 0 && resumed < silent, qPrintable(QString::number(resumed)));

        outgoing->adjustTxLevel(1);
        QTRY_VERIFY_WITH_TIMEOUT(receivedLevel(far) > sent, peerTimeoutMs);
        outgoing->hangup();
    }

    void continuesACallOnTheDefaultWhenItsDeviceGoes()
    {
        QVERIFY2(m_pulse.addSink(QStringLiteral("dock"), QStringLiteral("Dock")), qPrintable(m_pulse.errorString()));
        // Without this the engine does not know the new sink, and device() would give -1.
        m_engine->audDevRefresh();
        rtpAudioPeer far;
        audioCall* outgoing = nullptr;
        QVERIFY(callBob(far, outgoing, device(QStringLiteral("Dock"))));
        pulseRecorder fallback;
        // Headset is the server's default and so where the call should turn up once Dock is gone.
        QVERIFY(record(fallback, QStringLiteral("headset.monitor")));
        far.playTone(toneAmplitude);

        // Unplugged mid-call: the call goes on on the default device, also
        // once its streams start anew.
        QVERIFY(m_pulse.removeSink(QStringLiteral("dock")));
        m_engine->audDevRefresh();
        QVERIFY(holdAndResume(*outgoing));
        QVERIFY(becomesLouderThan(fallback, audible));
        outgoing->hangup();
    }
};

QTEST_GUILESS_MAIN(tst_engineaudio)
#include "tst_engineaudio.moc"
