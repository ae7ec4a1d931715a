// The audio side of the SIP worker and its calls against the fake engine:
// the device list, default and per-call devices, levels and mutes, the
// delayed renegotiation after a device change, tones through the tone player.
#include "sip/account.h"
#include "sip/audiomediaplayer.h"
#include "sip/audiomediaport.h"
#include "sip/call.h"
#include "sip/calltones.h"
#include "sip/sipaudiomutex.h"
#include "sip/sipworker.h"
#include "sip/wavplayer.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"
#include "tests/support/manualclock.h"

#include "sip/engine/engineerror.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace zuv;
using engine::audioDevInfo;
using engine::callState;
using engine::mediaStatus;

namespace {

const QString host = QStringLiteral("sip.example.org");

// "id name flags": i input, o output, I default input, O default output, - not.
QStringList describe(const QJsonArray& list)
{
    QStringList lines;
    for (const auto& value : list) {
        const QJsonObject d = value.toObject();
        // The letters stand in a fixed order: input, output, default input, default output. A
        // plain microphone that is the default input gives "i-I-".
        const QString flags = QString(d[QStringLiteral("isInput")].toBool() ? QLatin1Char('i') : QLatin1Char('-')) +
                              (d[QStringLiteral("isOutput")].toBool() ? QLatin1Char('o') : QLatin1Char('-')) +
                              (d[QStringLiteral("isDefaultInput")].toBool() ? QLatin1Char('I') : QLatin1Char('-')) +
                              (d[QStringLiteral("isDefaultOutput")].toBool() ? QLatin1Char('O') : QLatin1Char('-'));
        // Name and flags go into one arg() call, which replaces both in a single pass; a "%3"
        // inside a device name would otherwise be taken for a placeholder.
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(d[QStringLiteral("id")].toInt())
                         .arg(d[QStringLiteral("name")].toString(), flags));
    }
    return lines;
}

// Four plain devices: 0 and 1 speakers, 2 and 3 microphones.
std::vector<audioDevInfo> plainDevices()
{
    // The position in the list is the device's number. The last two values of each entry are its
    // input and output channels, so 0 and 2 make a speaker, 1 and 0 a microphone.
    return {{0, QStringLiteral("Speakers"), 0, 2},
            {0, QStringLiteral("Headphones"), 0, 2},
            {0, QStringLiteral("Microphone"), 1, 0},
            {0, QStringLiteral("Headset microphone"), 1, 0}};
}

} // namespace

// Lets a test table carry a device list as one column.
Q_DECLARE_METATYPE(std::vector<audioDevInfo>)

class tst_sipaudio : public QObject
{
    Q_OBJECT

private:
    // Owned by the worker; usable from startWorker() until the worker is destroyed.
    fakeEndpoint* m_engine = nullptr;
    // The worker keeps a plain pointer to the clock, so the clock is declared first and destroyed
    // last.
    std::unique_ptr<manualClock> m_clock;
    std::unique_ptr<sipWorker> m_worker;

    // Builds a worker on a fake engine with the given devices and a clock that moves only when a
    // test advances it, then starts it and adds one account to call from. By default the system
    // captures from device 2 and plays on device 0. Tests that need to watch the start itself
    // build their own worker.
    void startWorker(const std::vector<audioDevInfo>& devices = plainDevices(), int capture = 2, int playback = 0)
    {
        auto engine = std::make_unique<fakeEndpoint>();
        // The pointer has to be taken before the engine is moved into the worker.
        m_engine = engine.get();
        m_engine->setAudioDevices(devices, capture, playback);
        m_clock = std::make_unique<manualClock>();
        m_worker = std::make_unique<sipWorker>(handOver(std::move(engine)), engine::endpointConfig{}, engine::tlsSettings{},
                                               std::make_shared<wavPlayer>(), m_clock.get());
        m_worker->init(QStringLiteral("Zuv"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("m"));
        m_worker->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(),
                                QStringLiteral("udp"), 5060);
    }

    // A placed call in slot, answered, its audio agreed; the requests so far forgotten.
    void connectedCall(int slot)
    {
        // The slot is not chosen here but given by the engine, so the caller must pass the next
        // free one. The worker's number for the call is the slot plus 100: slot 0 is call 100.
        m_worker->makeCall(QStringLiteral("200"));
        m_engine->setCallState(slot, callState::confirmed, 200);
        m_engine->setMediaState(slot, mediaStatus::active);
        m_engine->clearRequests();
    }

    // "operation slot argument" of the audio requests and re-INVITEs.
    QStringList audioRequests() const
    {
        // Requests outside this list, such as those of placing a call, are left out, so a test can
        // compare the complete audio sequence in its order.
        static const QStringList audio{"soundDeviceOpen", "setSoundDevice", "txLevel", "rxLevel", "reinvite",
                                       "playerCreate", "playerStart", "playerStop"};
        QStringList lines;
        for (const auto& r : m_engine->requests()) {
            // A request without an argument would end in a blank, which trimmed() removes. Opening
            // a device belongs to no call and shows slot -1.
            if (audio.contains(r.operation))
                lines.append(QStringLiteral("%1 %2 %3").arg(r.operation).arg(r.slot).arg(r.argument).trimmed());
        }
        return lines;
    }

    int reinvites() const { return static_cast<int>(m_engine->requests(QStringLiteral("reinvite")).size()); }

private Q_SLOTS:
    void cleanup()
    {
        // The worker goes first, since it uses the clock and owns the engine; the engine pointer
        // would dangle afterwards and is cleared.
        m_worker.reset();
        m_clock.reset();
        m_engine = nullptr;
    }

    void listsTheDevices_data()
    {
        QTest::addColumn<std::vector<audioDevInfo>>("devices");
        QTest::addColumn<int>("capture");
        QTest::addColumn<int>("playback");
        QTest::addColumn<QStringList>("listed");

        // Devices that are left out still count in the numbering, so the first remaining
        // microphone keeps its number 5. The system's default capture, device 1, is among those
        // left out, and the mark moves to the first input that remains.
        QTest::newRow("Teams in any case and unnamed devices left out; the system's default capture is Teams")
            << std::vector<audioDevInfo>{{0, "Speakers", 0, 2},
                                         {0, "Microsoft Teams Audio", 1, 2},
                                         {0, "TEAMS microphone", 1, 0},
                                         {0, "", 1, 1},
                                         {0, "myteamsdevice", 1, 0},
                                         {0, "Microphone", 1, 0},
                                         {0, "Line in", 2, 0}}
            << 1 << 0 << QStringList{"0 Speakers -o-O", "5 Microphone i-I-", "6 Line in i---"};
        QTest::newRow("the system's default wins over the first")
            << plainDevices() << 3 << 1
            << QStringList{"0 Speakers -o--", "1 Headphones -o-O", "2 Microphone i---", "3 Headset microphone i-I-"};
        QTest::newRow("no capture device: no default input")
            << std::vector<audioDevInfo>{{0, "Speakers", 0, 2}} << -1 << 0 << QStringList{"0 Speakers -o-O"};
        // With -1 for both, the marks go to the first device of each side: 0 for output, 2 for
        // input.
        QTest::newRow("no default known: the first of each side")
            << plainDevices() << -1 << -1
            << QStringList{"0 Speakers -o-O", "1 Headphones -o--", "2 Microphone i-I-", "3 Headset microphone i---"};
        // One default number may serve both sides, and the device then carries all four letters.
        QTest::newRow("a device with both sides is listed once with both marks")
            << std::vector<audioDevInfo>{{0, "Headset", 1, 2}} << 0 << 0 << QStringList{"0 Headset ioIO"};
        QTest::newRow("nothing") << std::vector<audioDevInfo>{} << -1 << -1 << QStringList{};
    }

    void listsTheDevices()
    {
        QFETCH(std::vector<audioDevInfo>, devices);
        QFETCH(int, capture);
        QFETCH(int, playback);
        QFETCH(QStringList, listed);
        startWorker(devices, capture, playback);
        // Connected after the start, which already emitted a list of its own, so the single signal
        // counted below comes from the refresh.
        QSignalSpy lists(m_worker.get(), &sipWorker::audioDevicesListRefreshed);
        m_worker->refreshAudioDevices();
        QCOMPARE(lists.size(), 1);
        QCOMPARE(describe(lists.first().first().toJsonArray()), listed);
    }

    // The list is made at start too; a failed scan reports and emits no list,
    // and leaves the audio lock free.
    void refreshFailureReportsAnError()
    {
        // Built by hand because the spies must be connected before init(), which startWorker()
        // calls itself.
        auto engine = std::make_unique<fakeEndpoint>();
        fakeEndpoint& fake = *engine;
        fake.setAudioDevices(plainDevices(), 2, 0);
        sipWorker worker(handOver(std::move(engine)), {}, {}, std::make_shared<wavPlayer>());
        QSignalSpy lists(&worker, &sipWorker::audioDevicesListRefreshed);
        QSignalSpy errors(&worker, &sipWorker::error);
        worker.init(QStringLiteral("Zuv"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("m"));
        QCOMPARE(lists.size(), 1);

        // The engine throws on the next scan only; the list made by init() above has already
        // succeeded.
        fake.failNext(QStringLiteral("audDevRefresh"),
                      engine::error(420001, QStringLiteral("scan"), QStringLiteral("gone")));
        worker.refreshAudioDevices();
        QCOMPARE(lists.size(), 1);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), (QList<QVariant>{QVariant::fromValue(SipError::AudioDevices), 420001,
                                                  QStringLiteral("scan"), QStringLiteral("gone"), QString()}));
        // The lock has to be given back on the way out of a failed scan too. The test releases it
        // at once, as the tests after it use the same lock.
        QVERIFY(sipAudioMutex().tryLock());
        sipAudioMutex().unlock();
    }

    // A call opens its own device with its levels when its audio is agreed;
    // a later update with the same devices keeps the device and sets the
    // levels again; a held stream is left alone.
    void mediaUpdatesOpenTheCallsDevice()
    {
        startWorker();
        // Set before the call is placed, as a new call starts out with the defaults of that
        // moment.
        m_worker->setDefaultSpeaker(1);
        m_worker->setDefaultMicrophone(3);
        m_worker->setSpeakerDefaultLevel(0.75f);
        m_worker->setMicrophoneDefaultLevel(0.5f);
        m_worker->makeCall(QStringLiteral("200"));
        m_engine->setCallState(0, callState::confirmed, 200);
        m_engine->clearRequests();

        m_engine->setMediaState(0, mediaStatus::active);
        // The device is opened first, then the levels are set, and the call is attached last. The
        // speaker's number comes before the microphone's, so "1 3" is speaker 1 and microphone 3;
        // txLevel is the microphone, rxLevel the speaker.
        QCOMPARE(audioRequests(), (QStringList{"soundDeviceOpen -1 1 3", "txLevel 0 0.5", "rxLevel 0 0.75",
                                               "setSoundDevice 0 1 3"}));
        m_engine->clearRequests();
        m_engine->setMediaState(0, mediaStatus::active);
        // No soundDeviceOpen this time, since the devices have not changed.
        QCOMPARE(audioRequests(), (QStringList{"txLevel 0 0.5", "rxLevel 0 0.75", "setSoundDevice 0 1 3"}));
        m_engine->clearRequests();
        m_engine->setMediaState(0, mediaStatus::localHold);
        QCOMPARE(audioRequests(), QStringList{});
    }

    // A device that cannot be opened leaves the call without one, and the next update tries again.
    void aFailedDeviceIsTriedAgain()
    {
        startWorker();
        m_worker->makeCall(QStringLiteral("200"));
        m_engine->setCallState(0, callState::confirmed, 200);
        // A request that fails is not recorded by the fake engine, so the first attempt leaves no
        // soundDeviceOpen line.
        m_engine->failNext(QStringLiteral("soundDeviceOpen"), engine::error(420003, QStringLiteral("open"), QString()));
        m_engine->setMediaState(0, mediaStatus::active);
        QCOMPARE(m_engine->requests(QStringLiteral("setSoundDevice")).size(), 0);
        m_engine->setMediaState(0, mediaStatus::active);
        // Nothing was cleared since the start, so this is the whole history of both updates: the
        // failed one stopped before it set any level. The numbers -2 for the speaker and -1 for
        // the microphone stand as long as the worker has been given no devices, and the levels are
        // then 1.
        QCOMPARE(audioRequests(), (QStringList{"soundDeviceOpen -1 -2 -1", "txLevel 0 1", "rxLevel 0 1",
                                               "setSoundDevice 0 -2 -1"}));
    }

    // Each row names a slot of the worker, the call it is used on, the requests it should cause
    // and the signal that should confirm them.
    void perCallSlots_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("callId");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QByteArray>("signal");

        QTest::newRow("mute microphone") << QByteArray("muteMicrophone") << 100 << QStringList{"txLevel 0 0"}
                                         << QByteArray(SIGNAL(microphoneMuted(int)));
        // The call was not muted before: unmuting still sends the level and the signal.
        QTest::newRow("unmute microphone") << QByteArray("unmuteMicrophone") << 100 << QStringList{"txLevel 0 1"}
                                           << QByteArray(SIGNAL(microphoneUnmuted(int)));
        QTest::newRow("mute speaker") << QByteArray("muteSpeaker") << 100 << QStringList{"rxLevel 0 0"}
                                      << QByteArray(SIGNAL(speakerMuted(int)));
        QTest::newRow("unmute speaker") << QByteArray("unmuteSpeaker") << 100 << QStringList{"rxLevel 0 1"}
                                        << QByteArray(SIGNAL(speakerUnmuted(int)));
        // Only call 100 exists, so 101 must cause neither a request nor a signal.
        QTest::newRow("unknown call") << QByteArray("muteMicrophone") << 101 << QStringList{}
                                      << QByteArray(SIGNAL(microphoneMuted(int)));
    }

    void perCallSlots()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, callId);
        QFETCH(QStringList, requests);
        QFETCH(QByteArray, signal);
        startWorker();
        connectedCall(0);
        QSignalSpy spy(m_worker.get(), signal.constData());
        // Calls the slot by its name, and returns false if there is none with this signature. The
        // worker lives in the same thread, so the slot has run when the call returns.
        QVERIFY(QMetaObject::invokeMethod(m_worker.get(), slot.constData(), Q_ARG(int, callId)));
        QCOMPARE(audioRequests(), requests);
        // A signal is expected exactly when the engine was asked for something.
        QCOMPARE(spy.size(), requests.isEmpty() ? 0 : 1);
        if (!requests.isEmpty())
            QCOMPARE(spy.first().first().toInt(), callId);
    }

    void levelSlots()
    {
        startWorker();
        connectedCall(0);
        QSignalSpy microphone(m_worker.get(), &sipWorker::microphoneLevelChanged);
        QSignalSpy speaker(m_worker.get(), &sipWorker::speakerLevelChanged);
        m_worker->setMicrophoneLevel(100, 0.25f);
        // Levels above 1 are passed on as they are.
        m_worker->setSpeakerLevel(100, 1.5f);
        // Neither 103 nor 99 belongs to a call, and 99 lies below the first possible number; both
        // are ignored without a signal.
        m_worker->setMicrophoneLevel(103, 0.5f);
        m_worker->setSpeakerLevel(99, 0.5f);
        QCOMPARE(audioRequests(), (QStringList{"txLevel 0 0.25", "rxLevel 0 1.5"}));
        QCOMPARE(microphone.size(), 1);
        QCOMPARE(microphone.first(), (QList<QVariant>{100, 0.25f}));
        QCOMPARE(speaker.size(), 1);
        QCOMPARE(speaker.first(), (QList<QVariant>{100, 1.5f}));

        // The default levels reach every call, without a signal.
        m_worker->makeCall(QStringLiteral("201"));
        m_engine->setCallState(1, callState::confirmed, 200);
        m_engine->setMediaState(1, mediaStatus::active);
        m_engine->clearRequests();
        // Replaces the 0.25 set for call 100 alone as well, and reaches the calls in the order of
        // their slots.
        m_worker->setMicrophoneDefaultLevel(0.5f);
        QCOMPARE(audioRequests(), (QStringList{"txLevel 0 0.5", "txLevel 1 0.5"}));
        QCOMPARE(microphone.size(), 1);
    }

    // A muted side stays silent through hold, resume, a new device and a
    // new default level, until it is unmuted.
    void aMutedCallStaysMuted()
    {
        // Goes through each event that would normally set the levels again, and checks that both
        // sides get 0 each time.
        startWorker();
        m_worker->setMicrophoneDefaultLevel(0.5f);
        m_worker->setSpeakerDefaultLevel(0.75f);
        connectedCall(0);
        m_worker->activateCall(100);
        m_engine->setMediaState(0, mediaStatus::active);
        m_worker->muteMicrophone(100);
        m_worker->muteSpeaker(100);
        m_worker->hold(100);
        m_engine->setMediaState(0, mediaStatus::localHold);
        m_worker->unhold(100);
        m_engine->setMediaState(0, mediaStatus::active);
        m_worker->setMicrophone(100, 3);
        // Lets the delayed re-INVITE for the new microphone go out, so that the media update below
        // is its answer.
        m_clock->advance(250);
        m_engine->setMediaState(0, mediaStatus::active);
        // These two changes fall on a muted call and must send nothing at all.
        m_worker->setMicrophoneDefaultLevel(0.9f);
        m_worker->setSpeakerLevel(100, 0.9f);
        QStringList levels;
        for (const QString& r : audioRequests()) {
            if (r.contains(QLatin1String("Level")))
                levels.append(r);
        }
        // Four pairs: the update before muting, the two mutes, the update after the resume, and
        // the update after the device change. The hold itself and the two level changes at the end
        // add none.
        QCOMPARE(levels, (QStringList{"txLevel 0 0.5", "rxLevel 0 0.75", "txLevel 0 0", "rxLevel 0 0", "txLevel 0 0",
                                      "rxLevel 0 0", "txLevel 0 0", "rxLevel 0 0"}));

        m_engine->clearRequests();
        m_worker->unmuteMicrophone(100);
        m_engine->setMediaState(0, mediaStatus::active);
        // Unmuting sends 1 at once; the next media update brings the 0.5 the call had before it
        // was muted, not the 0.9 asked for in the meantime. The speaker was not unmuted and stays
        // at 0. The device was opened before the requests were cleared, so it is only attached
        // again.
        QCOMPARE(audioRequests(),
                 (QStringList{"txLevel 0 1", "txLevel 0 0.5", "rxLevel 0 0", "setSoundDevice 0 -2 3"}));
    }

    // Two changes within 250 ms make one re-INVITE; while it has no media
    // update yet the next one waits in 250 ms steps.
    void deviceChangesRenegotiateOnce()
    {
        startWorker();
        connectedCall(0);
        m_worker->activateCall(100);
        QCOMPARE(reinvites(), 1); // activation renegotiates at once
        // Answers the re-INVITE of the activation; until then a device change would have to wait
        // behind it.
        m_engine->setMediaState(0, mediaStatus::active);
        m_engine->clearRequests();

        m_worker->setMicrophone(100, 3);
        m_clock->advance(100);
        m_worker->setSpeaker(100, 1);
        // The second change starts the 250 ms afresh. The first was made at 0 ms and the second at
        // 100 ms, so nothing may go out at 349 ms and the re-INVITE is due at 350 ms.
        m_clock->advance(249);
        QCOMPARE(reinvites(), 0);
        m_clock->advance(1);
        QCOMPARE(reinvites(), 1);

        // The re-INVITE just sent has had no media update, so this change keeps waiting: the
        // checks at 250, 500, 750 and 1000 ms all put it off.
        m_worker->setMicrophone(100, 2);
        m_clock->advance(1000);
        QCOMPARE(reinvites(), 1);
        m_engine->setMediaState(0, mediaStatus::active);
        // The media update already opens the newest choice, speaker 1 and microphone 2, although
        // the re-INVITE for that microphone has yet to be sent.
        QVERIFY(audioRequests().contains(QStringLiteral("soundDeviceOpen -1 1 2")));
        // The last check fell on the 1000 ms mark, just before the media update, so the next one
        // comes exactly 250 ms later.
        m_clock->advance(249);
        QCOMPARE(reinvites(), 1);
        m_clock->advance(1);
        QCOMPARE(reinvites(), 2);
        m_clock->advance(10000);
        QCOMPARE(reinvites(), 2);
        // Once nothing is left to negotiate the timer must stop rather than go on checking.
        QCOMPARE(m_clock->armedTimers(), 0);
    }

    void refusedRenegotiation_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("retries");
        // This status means that the request came at the wrong moment, so the worker keeps the
        // change and tries again later.
        QTest::newRow("another INVITE under way: tried again") << engine::error::invalidOperation << 1;
        QTest::newRow("other refusal: given up") << 171001 << 0;
    }

    void refusedRenegotiation()
    {
        QFETCH(int, status);
        QFETCH(int, retries);
        startWorker();
        connectedCall(0);
        m_worker->activateCall(100);
        m_engine->setMediaState(0, mediaStatus::active);
        m_engine->clearRequests();
        // Set after the activation has been settled, so the refusal hits the re-INVITE of the
        // speaker change.
        m_engine->failNext(QStringLiteral("reinvite"), engine::error(status, QStringLiteral("reinvite"), QString()));
        m_worker->setSpeaker(100, 1);
        m_clock->advance(250);
        // The refused attempt is not recorded, so the count is still 0 although the 250 ms are
        // over.
        QCOMPARE(reinvites(), 0);
        m_clock->advance(10000);
        // The failure applies once. A retry therefore succeeds and is counted once, however far
        // the clock runs; without a retry the count stays at 0.
        QCOMPARE(reinvites(), retries);
    }

    // Only the active, answered call renegotiates; the others take the new
    // device at their next media update. New calls start on the new default.
    void defaultDevicesMoveEveryCall()
    {
        startWorker();
        connectedCall(0);
        m_worker->activateCall(100);
        m_engine->setMediaState(0, mediaStatus::active);
        m_worker->makeCall(QStringLiteral("201"));
        // Ringing but not answered, so this call may not be renegotiated when the default changes.
        m_engine->setCallState(1, callState::early, 180);
        m_engine->clearRequests();

        m_worker->setDefaultMicrophone(3);
        m_clock->advance(250);
        QCOMPARE(m_engine->requests(QStringLiteral("reinvite")).size(), 1);
        QCOMPARE(m_engine->requests(QStringLiteral("reinvite")).first().slot, 0);
        m_engine->setCallState(1, callState::confirmed, 200);
        m_engine->setMediaState(1, mediaStatus::active);
        // The second call never sent a re-INVITE for the microphone; it picks up number 3 when its
        // own audio is agreed.
        QVERIFY(audioRequests().contains(QStringLiteral("soundDeviceOpen -1 -2 3")));

        m_worker->makeCall(QStringLiteral("202"));
        m_engine->setCallState(2, callState::confirmed, 200);
        m_engine->clearRequests();
        m_engine->setMediaState(2, mediaStatus::active);
        // The requests were cleared just before the media update, so opening the new default
        // microphone must be the first thing this call does.
        QCOMPARE(audioRequests().first(), QStringLiteral("soundDeviceOpen -1 -2 3"));
        // A call that is not yet answered does not renegotiate on activation.
        m_worker->makeCall(QStringLiteral("203"));
        // Clears the requests of placing the call, so the count after the activation starts from
        // nothing.
        m_engine->clearRequests();
        m_worker->activateCall(103);
        QCOMPARE(reinvites(), 0);
    }

    // Each wrapper of an engine class is also found under the engine class's name.
    void wrappersAnswerTheEngineNames()
    {
        // Uses objects of its own and no worker. The call holds references to the account, the
        // tones and the clock, so they are declared before it and outlive it.
        fakeEndpoint engine;
        manualClock clock;
        callTones silent;
        zuv::worker::account acc(engine);
        zuv::worker::call c(acc, callAudioSetup{}, silent, clock);
        zuv::audioMediaPlayer player;
        zuv::audioMediaPort port;
        // A base class may start at another address than the whole object. The pointer is
        // therefore converted to the engine class first and only then to void*, since a direct
        // conversion could give a different address from the one qt_metacast() has to return.
        QCOMPARE(acc.qt_metacast("zuv::engine::account"), static_cast<void*>(static_cast<engine::account*>(&acc)));
        QCOMPARE(c.qt_metacast("zuv::engine::call"), static_cast<void*>(static_cast<engine::call*>(&c)));
        QCOMPARE(player.qt_metacast("zuv::engine::audioMediaPlayer"),
                 static_cast<void*>(static_cast<engine::audioMediaPlayer*>(&player)));
        QCOMPARE(port.qt_metacast("zuv::engine::audioMediaPort"),
                 static_cast<void*>(static_cast<engine::audioMediaPort*>(&port)));
    }

    void tonesFollowTheCall_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<int>("endCode");
        QTest::addColumn<qint64>("connectedMs");
        QTest::addColumn<QString>("setting");
        // Each expected entry is the argument of a created player: the file, then "loop" or
        // "once".
        QTest::addColumn<QStringList>("played");

        // The 180 starts the looped ring-back and the 486 at the end adds the busy tone. The next
        // rows keep the 180 and change one thing each: the switch, the file, or the final code.
        QTest::newRow("ring-back at 180, busy at 486")
            << true << 486 << qint64(0) << "" << QStringList{"ringing.wav loop", "busy.wav once"};
        QTest::newRow("busy switched off") << true << 486 << qint64(0) << "busy off" << QStringList{"ringing.wav loop"};
        QTest::newRow("busy without a file") << true << 486 << qint64(0) << "busy empty"
                                             << QStringList{"ringing.wav loop"};
        QTest::newRow("declined: no busy") << true << 603 << qint64(0) << "" << QStringList{"ringing.wav loop"};
        // The engine reports 180 for this call as well, but ring-back and busy are for calls the
        // user placed.
        QTest::newRow("received and refused: no tone") << false << 486 << qint64(0) << "" << QStringList{};
        // The call was up for 3000 ms before it ended with 200, so the end is marked by the
        // disconnect tone.
        QTest::newRow("disconnect after a connected call")
            << false << 200 << qint64(3000) << "" << QStringList{"disconnect.wav once"};
    }

    void tonesFollowTheCall()
    {
        QFETCH(bool, outgoing);
        QFETCH(int, endCode);
        QFETCH(qint64, connectedMs);
        QFETCH(QString, setting);
        QFETCH(QStringList, played);
        startWorker();
        m_worker->setRingingToneFile(QStringLiteral("ringing.wav"));
        // The rows can silence the busy tone in two separate ways: by giving no file here, or by
        // the switch two lines below. The file stays set when only the switch is off.
        m_worker->setBusyToneFile(setting == QLatin1String("busy empty") ? QString() : QStringLiteral("busy.wav"));
        m_worker->setDisconnectToneFile(QStringLiteral("disconnect.wav"));
        m_worker->enableBusyTone(setting != QLatin1String("busy off"));
        if (outgoing)
            m_worker->makeCall(QStringLiteral("200"));
        else
            m_engine->incomingCall(QStringLiteral("Ann"), QStringLiteral("sip:300@h"));
        // Sent for both directions, which lets the rows for received calls show that no ring-back
        // is played.
        m_engine->setCallState(0, callState::early, 180);
        // Only a row with a connected time passes through the answered state; the others end
        // straight from ringing.
        if (connectedMs != 0)
            m_engine->setCallState(0, callState::confirmed, 200);
        // The final code and the connected time are all that the worker learns about how the call
        // ended.
        m_engine->setCallState(0, callState::disconnected, endCode, connectedMs);
        QStringList created;
        // Counts the players created, in order. Whether and when they are started or stopped is
        // not compared here.
        for (const auto& r : m_engine->requests(QStringLiteral("playerCreate")))
            created.append(r.argument);
        QCOMPARE(created, played);
    }
};

// Runs with a QCoreApplication: the engine and the clock are fakes, and no display is needed.
QTEST_GUILESS_MAIN(tst_sipaudio)
#include "tst_sipaudio.moc"
