// The SIP facade with the fake engine behind its worker, on the facade's own
// SIP thread: requests reach the worker there, the worker's signals come
// back on the GUI thread, the microphone mute guard, the registration state,
// errors, and the end of the engine.
#include "sip/calltones.h"
#include "sip/sip.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"
#include "tests/support/manualclock.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

using namespace zuv;
using engine::callState;

namespace {

// The names of the facade's signals as they are emitted, and the threads
// they are emitted on; its notes go with it.
struct emissionLog : public QObject
{
    explicit emissionLog(sip& facade);

    QStringList names;
    QSet<QThread*> threads;
};

// Notes one signal of the facade in the log under its name.
class signalNote : public QObject
{
    Q_OBJECT

public:
    signalNote(const QString& name, emissionLog& log, QObject* parent)
        : QObject(parent)
        , m_name(name)
        , m_log(log)
    {
    }

public Q_SLOTS:
    void note()
    {
        m_log.names.append(m_name);
        m_log.threads.insert(QThread::currentThread());
    }

private:
    QString m_name;
    emissionLog& m_log;
};

emissionLog::emissionLog(sip& facade)
{
    const QMetaMethod note = signalNote::staticMetaObject.method(signalNote::staticMetaObject.indexOfSlot("note()"));
    const QMetaObject& meta = sip::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        auto* relay = new signalNote(QString::fromLatin1(method.name()), *this, this);
        QObject::connect(&facade, method, relay, note, Qt::DirectConnection);
    }
}

// The tone settings the worker hands on, with the thread each arrived on.
class recordingTones : public callTones
{
public:
    void setFile(tone kind, const QString& file) override { note(QStringLiteral("file %1 %2").arg(name(kind), file)); }
    void setEnabled(tone kind, bool yes) override
    {
        note(QStringLiteral("enabled %1 %2").arg(name(kind), yes ? QStringLiteral("true") : QStringLiteral("false")));
    }

    QList<QPair<QString, QThread*>> settings;

private:
    static QString name(tone kind)
    {
        static const QStringList names = {QStringLiteral("ring"), QStringLiteral("ringing"), QStringLiteral("waiting"),
                                          QStringLiteral("disconnect"), QStringLiteral("busy")};
        return names.at(static_cast<int>(kind));
    }
    void note(const QString& text) { settings.append({text, QThread::currentThread()}); }
};

// A library whose stop hangs until the test lets it go; it notes its end.
class hangingEndpoint : public fakeEndpoint
{
public:
    hangingEndpoint(QSemaphore& release, std::atomic<bool>& gone)
        : m_release(release)
        , m_gone(gone)
    {
    }
    ~hangingEndpoint() override { m_gone = true; }

    void libDestroy() override
    {
        m_release.acquire();
        fakeEndpoint::libDestroy();
    }

private:
    QSemaphore& m_release;
    std::atomic<bool>& m_gone;
};

// A request made of the facade for the live call.
using request = std::function<void(sip&, int callId)>;

const QString host = QStringLiteral("sip.example.org");
const QString caller = QStringLiteral("sip:200@sip.example.org");

} // namespace

Q_DECLARE_METATYPE(request)

class tst_sipfacade : public QObject
{
    Q_OBJECT

private:
    // Owned by the worker, and gone with it when the SIP thread ends: read
    // only on the SIP thread.
    fakeEndpoint* m_engine = nullptr;
    std::shared_ptr<recordingTones> m_tones;
    // Used on the SIP thread only, where the calls' timers live.
    std::unique_ptr<manualClock> m_clock;
    std::unique_ptr<sip> m_sip;
    std::unique_ptr<emissionLog> m_log;
    QThread* m_sipThread = nullptr;
    // Lives on the SIP thread; runs the test's work there.
    QObject* m_probe = nullptr;

    void makeFacade()
    {
        auto engine = std::make_unique<fakeEndpoint>();
        m_engine = engine.get();
        m_engine->setAudioDevices({{0, QStringLiteral("Headset"), 1, 2}}, 0, 0);
        m_tones = std::make_shared<recordingTones>();
        m_clock = std::make_unique<manualClock>();
        engine::endpointConfig folders;
        folders.dataFolder = QStringLiteral("/data");
        m_sip = std::make_unique<sip>(handOver(std::move(engine)), folders, engine::tlsSettings{}, m_tones, m_clock.get());
        m_log = std::make_unique<emissionLog>(*m_sip);
    }

    void initEngine()
    {
        m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("main"));
    }

    // A facade whose engine reported itself started, with the probe on its SIP thread.
    [[nodiscard]] bool start()
    {
        makeFacade();
        QSignalSpy initialized(m_sip.get(), &sip::initialized);
        initEngine();
        if (!initialized.wait(scaledMs(5000)))
            return false;
        // The worker's report of the start came after the engine's start: no race.
        m_sipThread = m_engine->requests(QStringLiteral("libInit")).first().thread;
        m_probe = new QObject;
        m_probe->moveToThread(m_sipThread);
        connect(m_sipThread, &QThread::finished, m_probe, &QObject::deleteLater);
        return true;
    }

    // Runs work on the SIP thread after every request made before, and waits for it.
    template <typename Work>
    void onSipThread(Work work)
    {
        QMetaObject::invokeMethod(m_probe, work, Qt::BlockingQueuedConnection);
    }

    // Everything requested so far has run, and the facade has emitted what
    // the worker reported on the way.
    void settle()
    {
        onSipThread([] {});
        QCoreApplication::processEvents();
    }

    // An account, and an incoming call answered and in conversation; its program id.
    int startCall()
    {
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(),
                             QStringLiteral("udp"), 5060);
        int slot = -1;
        onSipThread([&] { slot = m_engine->incomingCall(QStringLiteral("Bob"), caller); });
        m_sip->answer(slot + 100);
        onSipThread([&] { m_engine->setCallState(slot, callState::confirmed, 200); });
        m_sip->activateCall(slot + 100);
        onSipThread([&] {
            m_engine->setMediaState(slot, engine::mediaStatus::active);
            m_engine->clearRequests();
        });
        settle();
        m_log->names.clear();
        return slot + 100;
    }

    // What the worker did, on which thread: the engine's operations with
    // their argument, and the tone settings.
    QList<QPair<QString, QThread*>> workerSide()
    {
        QList<QPair<QString, QThread*>> done;
        onSipThread([&] {
            for (const auto& r : m_engine->requests())
                done.append({(r.operation + u' ' + r.argument).trimmed(), r.thread});
            done += m_tones->settings;
        });
        return done;
    }

    // The facade's signals seen so far of these names, in order.
    QStringList emitted(const QStringList& names) const
    {
        QStringList seen;
        for (const QString& name : m_log->names) {
            if (names.contains(name))
                seen.append(name);
        }
        return seen;
    }

    // Ends the call of id and lets the other slots take and end a call each,
    // so that the next call gets id again.
    // The id of the new call.
    int reuseId(int callId)
    {
        int slot = -1;
        onSipThread([&] {
            m_engine->setCallState(callId - 100, callState::disconnected);
            for (int other = 1; other < m_engine->maxCalls(); ++other)
                m_engine->setCallState(m_engine->incomingCall(QStringLiteral("Eve"), caller), callState::disconnected);
            slot = m_engine->incomingCall(QStringLiteral("Bob"), caller);
            m_engine->setCallState(slot, callState::confirmed, 200);
            m_engine->setMediaState(slot, engine::mediaStatus::active);
        });
        return slot + 100;
    }

    QList<fakeEndpoint::request> requests()
    {
        QList<fakeEndpoint::request> made;
        onSipThread([&] { made = m_engine->requests(); });
        return made;
    }

    QStringList operations()
    {
        QStringList names;
        for (const auto& r : requests())
            names.append(r.operation);
        return names;
    }

private Q_SLOTS:
    void cleanup()
    {
        // Ends the engine without an aboutToQuit: the destructor must not wait forever.
        m_log.reset();
        m_sip.reset();
        m_clock.reset();
        m_tones.reset();
        m_engine = nullptr;
        m_sipThread = nullptr;
        m_probe = nullptr;
    }

    void requestsRunOnTheSipThread_data()
    {
        QTest::addColumn<request>("ask");
        QTest::addColumn<QString>("done");
        const auto row = [](const char* name, request ask, const char* done) {
            QTest::newRow(name) << ask << QString::fromLatin1(done);
        };
        row("createAccount, same again", [](sip& s, int) {
            s.createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(), QStringLiteral("udp"),
                            5060);
        }, "handleIpChange");
        row("makeCall", [](sip& s, int) { s.makeCall(QStringLiteral("201")); }, "makeCall sip:201@sip.example.org");
        row("hangup", [](sip& s, int id) { s.hangup(id); }, "hangup");
        row("hold", [](sip& s, int id) { s.hold(id); }, "setHold");
        row("unhold", [](sip& s, int id) { s.hold(id); s.unhold(id); }, "reinvite");
        row("transfer", [](sip& s, int id) { s.transfer(id, QStringLiteral("300")); }, "xfer 300");
        row("dtmf", [](sip& s, int id) { s.dtmf(id, QStringLiteral("12#")); }, "dialDtmf 12#");
        row("activateCall", [](sip& s, int id) { s.activateCall(0); s.activateCall(id); }, "reinvite");
        row("refreshAudioDevices", [](sip& s, int) { s.refreshAudioDevices(); }, "audDevRefresh");
        row("setDefaultSpeaker", [](sip& s, int) { s.setDefaultSpeaker(0); }, "reinvite");
        row("setDefaultMicrophone", [](sip& s, int) { s.setDefaultMicrophone(0); }, "reinvite");
        row("setSpeaker", [](sip& s, int id) { s.setSpeaker(id, 0); }, "reinvite");
        row("setMicrophone", [](sip& s, int id) { s.setMicrophone(id, 0); }, "reinvite");
        row("setSpeakerLevel", [](sip& s, int id) { s.setSpeakerLevel(id, 0.5f); }, "rxLevel 0.5");
        row("setMicrophoneLevel", [](sip& s, int id) { s.setMicrophoneLevel(id, 0.5f); }, "txLevel 0.5");
        row("setSpeakerDefaultLevel", [](sip& s, int) { s.setSpeakerDefaultLevel(0.25f); }, "rxLevel 0.25");
        row("setMicrophoneDefaultLevel", [](sip& s, int) { s.setMicrophoneDefaultLevel(0.25f); }, "txLevel 0.25");
        row("muteSpeaker", [](sip& s, int id) { s.muteSpeaker(id); }, "rxLevel 0");
        row("unmuteSpeaker", [](sip& s, int id) { s.muteSpeaker(id); s.unmuteSpeaker(id); }, "rxLevel 1");
        row("muteMicrophone", [](sip& s, int id) { s.muteMicrophone(id); }, "txLevel 0");
        row("unmuteMicrophone", [](sip& s, int id) { s.muteMicrophone(id); s.unmuteMicrophone(id); }, "txLevel 1");
        row("setMicrophoneTesterEnabled", [](sip& s, int) { s.setMicrophoneTesterEnabled(true); }, "portConnect");
        row("setRingToneFile", [](sip& s, int) { s.setRingToneFile(QStringLiteral("a.wav")); }, "file ring a.wav");
        row("setRingingToneFile", [](sip& s, int) { s.setRingingToneFile(QStringLiteral("b.wav")); },
            "file ringing b.wav");
        row("setWaitingToneFile", [](sip& s, int) { s.setWaitingToneFile(QStringLiteral("c.wav")); },
            "file waiting c.wav");
        row("setDisconnectToneFile", [](sip& s, int) { s.setDisconnectToneFile(QStringLiteral("d.wav")); },
            "file disconnect d.wav");
        row("setBusyToneFile", [](sip& s, int) { s.setBusyToneFile(QStringLiteral("e.wav")); }, "file busy e.wav");
        row("enableRingingTone", [](sip& s, int) { s.enableRingingTone(false); }, "enabled ringing false");
        row("enableWaitingTone", [](sip& s, int) { s.enableWaitingTone(false); }, "enabled waiting false");
        row("enableDisconnectTone", [](sip& s, int) { s.enableDisconnectTone(false); }, "enabled disconnect false");
        row("enableBusyTone", [](sip& s, int) { s.enableBusyTone(false); }, "enabled busy false");
        // The engine never plays the ring tone kind: the switch goes on as off.
        row("enableRingTone", [](sip& s, int) { s.enableRingTone(true); }, "enabled ring false");
    }

    // Each request reaches the worker slot of its name, with its arguments,
    // on the SIP thread; nothing of it runs on the caller's thread. Device
    // changes take effect after their delay.
    void requestsRunOnTheSipThread()
    {
        QFETCH(request, ask);
        QFETCH(QString, done);
        QVERIFY(start());
        const int callId = startCall();
        ask(*m_sip, callId);
        onSipThread([&] { m_clock->advance(250); });
        const auto seen = workerSide();
        QStringList texts;
        for (const auto& [text, thread] : seen) {
            texts.append(text);
            QVERIFY2(thread == m_sipThread, qPrintable(text));
        }
        QVERIFY2(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(done); }),
                 qPrintable(texts.join(QStringLiteral(", "))));
    }

    void answerReachesTheIncomingCall()
    {
        QVERIFY(start());
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(), QStringLiteral("udp"),
                             5060);
        int slot = -1;
        onSipThread([&] {
            slot = m_engine->incomingCall(QStringLiteral("Bob"), caller);
            m_engine->clearRequests();
        });
        m_sip->answer(slot + 100);
        const auto made = requests();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().operation, QStringLiteral("answer"));
        QCOMPARE(made.first().param.statusCode, 200);
        QVERIFY(made.first().thread == m_sipThread);
    }

    void microphoneMuteGuard_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("forwarded");
        const QString muted = QStringLiteral("microphoneMuted");
        const QString unmuted = QStringLiteral("microphoneUnmuted");
        QTest::newRow("mute twice forwards once") << QStringList{"mute", "mute"} << QStringList{muted};
        QTest::newRow("unmute of a call never muted forwards nothing") << QStringList{"unmute"} << QStringList{};
        QTest::newRow("unmute twice forwards once")
            << QStringList{"mute", "unmute", "unmute"} << QStringList{muted, unmuted};
        QTest::newRow("a new call with the id of a muted one can be muted")
            << QStringList{"mute", "reuse", "mute"} << QStringList{muted, muted};
        QTest::newRow("a new call with the id of a muted one needs no unmute")
            << QStringList{"mute", "reuse", "unmute"} << QStringList{muted};
    }

    // The facade forwards a microphone mute only when it changes what it
    // asked for the call; a call that ended is forgotten.
    void microphoneMuteGuard()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, forwarded);
        QVERIFY(start());
        int callId = startCall();
        for (const QString& step : steps) {
            if (step == u"mute")
                m_sip->muteMicrophone(callId);
            else if (step == u"unmute")
                m_sip->unmuteMicrophone(callId);
            else
                QCOMPARE(reuseId(callId), callId);
            settle();
        }
        QCOMPARE(emitted({QStringLiteral("microphoneMuted"), QStringLiteral("microphoneUnmuted")}), forwarded);
    }

    // A tour of the engine's reports: each arrives from the facade, on the GUI thread.
    void signalsArriveOnTheGuiThread()
    {
        QVERIFY(start());
        QSignalSpy incoming(m_sip.get(), &sip::callIncoming);
        QSignalSpy errors(m_sip.get(), &sip::error);
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(),
                             QStringLiteral("udp"), 5060);
        onSipThread([&] {
            m_engine->regState(0, 200, 300);
            m_engine->incomingCall(QStringLiteral("Bob"), caller,
                                   {{"X-GUID", QStringLiteral("g1")}, {"X-ChannelID", QStringLiteral("c1")}});
        });
        m_sip->answer(100);
        onSipThread([&] { m_engine->setCallState(0, callState::confirmed, 200); });
        m_sip->makeCall(QStringLiteral("201"));
        onSipThread([&] { m_engine->setCallState(1, callState::disconnected, 486); });
        m_sip->makeCall(QStringLiteral("not a number"));
        onSipThread([&] { m_engine->setMediaState(0, engine::mediaStatus::active); });
        m_sip->setSpeakerLevel(100, 0.5f);
        m_sip->setMicrophoneLevel(100, 0.5f);
        m_sip->muteSpeaker(100);
        m_sip->unmuteSpeaker(100);
        m_sip->muteMicrophone(100);
        m_sip->unmuteMicrophone(100);
        m_sip->refreshAudioDevices();
        m_sip->setMicrophoneTesterEnabled(true);
        // Frames come from a media thread of their own.
        onSipThread([&] { std::thread([&] { m_engine->frame({1000, -1000}); }).join(); });
        settle();
        QTRY_VERIFY(m_log->names.contains(QStringLiteral("voiceStrengthLevelChanged")));

        const QStringList expected = {
            QStringLiteral("initialized"),       QStringLiteral("accountCreated"),
            QStringLiteral("registrationStateChanged"), QStringLiteral("callIncoming"),
            QStringLiteral("callAnswered"),      QStringLiteral("callInitialized"),
            QStringLiteral("callEnded"),         QStringLiteral("callHangup"),
            QStringLiteral("error"),
            QStringLiteral("speakerLevelChanged"), QStringLiteral("microphoneLevelChanged"),
            QStringLiteral("speakerMuted"),      QStringLiteral("speakerUnmuted"),
            QStringLiteral("microphoneMuted"),   QStringLiteral("microphoneUnmuted"),
            QStringLiteral("audioDevicesListRefreshed")};
        for (const QString& name : expected)
            QVERIFY2(m_log->names.contains(name), qPrintable(name + QStringLiteral(" missing from ") + m_log->names.join(u' ')));
        QCOMPARE(m_log->threads, QSet<QThread*>{QThread::currentThread()});
        QCOMPARE(incoming.first().mid(0, 4), (QVariantList{100, 0, QStringLiteral("g1"), QStringLiteral("c1")}));
        QCOMPARE(errors.first().first().value<SipError::Enum>(), SipError::MakeCall);
    }

    // The worker reports every change; the facade's property follows, and
    // signals only when the state really changed.
    void registrationState()
    {
        QVERIFY(start());
        QSignalSpy changed(m_sip.get(), &sip::registrationStateChanged);
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(),
                             QStringLiteral("udp"), 5060);
        onSipThread([&] {
            m_engine->regState(0, 200, 300);
            m_engine->regState(0, 200, 300);
        });
        settle();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Registered);
        QCOMPARE(m_sip->property("registrationState").value<SipRegistrationState::Enum>(),
                 SipRegistrationState::Registered);

        onSipThread([&] { m_engine->regState(0, 401, 0); });
        settle();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Unregistered);
    }

    void errorsArriveWithTheirCodes_data()
    {
        QTest::addColumn<request>("ask");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<SipError::Enum>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown transport")
            << request([](sip& s, int) {
                   s.createAccount(host, QStringLiteral("a"), QStringLiteral("p"), QString(), QStringLiteral("sctp"), 5060);
               })
            << QString() << SipError::Account << 0 << QStringLiteral("Invalid transport") << QString();
        QTest::newRow("account refused")
            << request([](sip& s, int) {
                   s.createAccount(QStringLiteral("other.example.org"), QStringLiteral("a"), QStringLiteral("p"),
                                   QString(), QStringLiteral("udp"), 5060);
               })
            << QStringLiteral("accountModify") << SipError::Account << 171039 << QStringLiteral("account")
            << QStringLiteral("refused");
        QTest::newRow("device list refused")
            << request([](sip& s, int) { s.refreshAudioDevices(); }) << QStringLiteral("audDevRefresh")
            << SipError::AudioDevices << 171039 << QStringLiteral("audio devices") << QStringLiteral("refused");
        QTest::newRow("microphone refused")
            << request([](sip& s, int) { s.setMicrophoneTesterEnabled(true); }) << QStringLiteral("soundDeviceOpen")
            << SipError::Microphone << 171039 << QStringLiteral("sound device") << QStringLiteral("refused");
        QTest::newRow("call refused")
            << request([](sip& s, int) { s.makeCall(QStringLiteral("201")); }) << QStringLiteral("makeCall")
            << SipError::MakeCall << 171039 << QStringLiteral("make call") << QStringLiteral("refused");
    }

    // The code tells the failing area; status, title and reason are the
    // engine's, and the data text is always empty.
    void errorsArriveWithTheirCodes()
    {
        QFETCH(request, ask);
        QFETCH(QString, failing);
        QFETCH(SipError::Enum, code);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, reason);
        QVERIFY(start());
        const int callId = startCall();
        QSignalSpy errors(m_sip.get(), &sip::error);
        if (!failing.isEmpty())
            onSipThread([&] { m_engine->failNext(failing, engine::error(status, title, reason)); });
        ask(*m_sip, callId);
        settle();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().at(0).value<SipError::Enum>(), code);
        QCOMPARE(errors.first().at(1).toInt(), status);
        QCOMPARE(errors.first().at(2).toString(), title);
        QCOMPARE(errors.first().at(3).toString(), reason);
        QCOMPARE(errors.first().at(4).toString(), QString());
    }

    // Device lists in turn: "both" sides, "none", only "capture", only
    // "playback"; after each refresh, the microphone errors so far and
    // whether devices are missing.
    void aMissingDeviceSideIsReportedOnce_data()
    {
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<QList<bool>>("missing");
        QTest::newRow("no sound server, refreshed again and again")
            << QStringList{"none", "none", "none"} << QList<int>{1, 1, 1} << QList<bool>{true, true, true};
        QTest::newRow("devices come back and go again")
            << QStringList{"both", "none", "both", "none"} << QList<int>{0, 1, 1, 2}
            << QList<bool>{false, true, false, true};
        QTest::newRow("playback goes, then capture too")
            << QStringList{"capture", "none", "capture"} << QList<int>{1, 2, 2} << QList<bool>{true, true, true};
    }

    void aMissingDeviceSideIsReportedOnce()
    {
        QFETCH(QStringList, lists);
        QFETCH(QList<int>, errors);
        QFETCH(QList<bool>, missing);
        const QMap<QString, std::vector<engine::audioDevInfo>> devices{
            {QStringLiteral("both"), {{0, QStringLiteral("Headset"), 1, 2}}},
            {QStringLiteral("none"), {}},
            {QStringLiteral("capture"), {{0, QStringLiteral("Microphone"), 1, 0}}},
            {QStringLiteral("playback"), {{0, QStringLiteral("Speaker"), 0, 2}}}};
        QVERIFY(start());
        QSignalSpy reported(m_sip.get(), &sip::error);
        QSignalSpy changed(m_sip.get(), &sip::audioDevicesMissingChanged);
        for (int i = 0; i < lists.size(); ++i) {
            const auto list = devices.value(lists.at(i));
            onSipThread([&] { m_engine->setAudioDevices(list, list.empty() ? -1 : 0, list.empty() ? -1 : 0); });
            m_sip->refreshAudioDevices();
            settle();
            QCOMPARE(reported.size(), errors.at(i));
            QCOMPARE(m_sip->audioDevicesMissing(), missing.at(i));
        }
        for (const QVariantList& error : std::as_const(reported))
            QCOMPARE(error.first().value<SipError::Enum>(), SipError::Microphone);
        int flips = 0;
        for (int i = 0; i < missing.size(); ++i)
            flips += missing.at(i) != (i > 0 && missing.at(i - 1));
        QCOMPARE(changed.size(), flips);
    }

    void aFailedStartIsReported()
    {
        makeFacade();
        QSignalSpy errors(m_sip.get(), &sip::error);
        m_engine->failNext(QStringLiteral("libStart"), engine::error(7, QStringLiteral("start"), QStringLiteral("no")));
        initEngine();
        QVERIFY(errors.wait(scaledMs(5000)));
        QCOMPARE(errors.first().at(0).value<SipError::Enum>(), SipError::Init);
        QVERIFY(!m_sip->isInitialized());
    }

    // A second init would move a worker that is no longer the GUI thread's
    // and start the engine twice.
    void initTwiceIsRefused()
    {
        QVERIFY(start());
        initEngine();
        settle();
        QCOMPARE(operations().count(QStringLiteral("libInit")), 1);
        QCOMPARE(m_log->names.count(QStringLiteral("initialized")), 1);
        QVERIFY(m_sip->isInitialized());
    }

    // The application's end runs the worker's shutdown on the SIP thread,
    // whose end ends the thread; later requests go nowhere.
    void aboutToQuitEndsTheEngine()
    {
        QVERIFY(start());
        settle();
        m_log->names.clear();
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QTRY_VERIFY(m_sipThread->isFinished());
        m_sip->makeCall(QStringLiteral("not a number"));
        initEngine();
        QCoreApplication::processEvents();
        QCOMPARE(m_log->names, QStringList());
    }

    // A library that does not stop holds the facade's end for a bounded
    // time only: the SIP thread is neither killed nor destroyed under the
    // engine, and the engine and the thread go once the library returns.
    void aStuckEngineIsLeftToEndOnItsOwn()
    {
        QSemaphore release;
        std::atomic<bool> gone = false;
        auto engine = std::make_unique<hangingEndpoint>(release, gone);
        hangingEndpoint* stuck = engine.get();
        auto facade = std::make_unique<sip>(handOver(std::move(engine)), engine::endpointConfig{});
        QSignalSpy initialized(facade.get(), &sip::initialized);
        facade->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("main"));
        QVERIFY(initialized.wait());
        const QPointer<QThread> sipThread = stuck->requests(QStringLiteral("libInit")).first().thread;

        facade.reset();
        QVERIFY(!sipThread.isNull());
        QVERIFY(sipThread->isRunning());
        QVERIFY(!gone);

        release.release();
        QTRY_VERIFY(sipThread.isNull());
        QVERIFY(gone);
    }
};

QTEST_GUILESS_MAIN(tst_sipfacade)
#include "tst_sipfacade.moc"
