/*
 * Passes requests from the GUI thread to the SIP worker and brings the worker's signals back, both
 * through queued calls, so neither side waits for the other. Most requests are plain forwards;
 * muting, registration, missing devices and startup also keep state here, which only the GUI
 * thread touches. The worker's thread starts in init, and stopping queues one last shutdown, after
 * which the queue helper drops everything. Destruction waits for the thread for a limited time.
 */
#include "sip/sip.h"

#include "base/logger.h"
#include "sip/calltones.h"
#include "sip/sipworker.h"

#include <QCoreApplication>
#include <QThread>

namespace zuv {

// The worker is created before the thread wrapper that receives it, which relies on the member
// order in the class. The application object is expected to exist already, since its quit signal
// is connected here.
sip::sip(engine::endpointFactory endpoints, const engine::endpointConfig& folders, const engine::tlsSettings& tls,
         std::shared_ptr<callTones> tones, timeSource* time, QObject* parent)
    : QObject(parent)
    , m_worker(new sipWorker(std::move(endpoints), folders, tls, std::move(tones), time))
    // The engine goes on the thread it ran on.
    , m_thread(m_worker, QStringLiteral("SIP"))
{
    relayWorkerSignals();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &sip::stop);
    // To the thread object itself, which outlives this facade when the thread is left running.
    connect(m_worker, &sipWorker::finished, m_thread.thread(), &QThread::quit, Qt::DirectConnection);
    // Queued, so the flag behind isInitialized is written on the GUI thread and not on the
    // worker's.
    connect(m_worker, &sipWorker::initialized, this, &sip::workerInitialized, Qt::QueuedConnection);
}

// Without an aboutToQuit (an application object that never ran its loop)
// nobody else would have ended the engine. The SIP thread is never
// terminated: stopped in the middle of a library call it would leave the
// library's locks taken and its sockets and sound devices half closed, so a
// thread that does not end in time is left to end on its own.
sip::~sip()
{
    // Does nothing more when aboutToQuit has already queued the shutdown; only the wait below
    // remains, at most 10 seconds.
    stop();
    m_thread.wait(stopWaitMs);
}

void sip::relayWorkerSignals()
{
    // Queued calls from one thread to one receiver arrive in the order they were emitted, so
    // callEnded still comes ahead of callHangup here.
    constexpr auto queued = Qt::QueuedConnection;
    connect(m_worker, &sipWorker::error, this, &sip::error, queued);
    connect(m_worker, &sipWorker::callInitialized, this, &sip::callInitialized, queued);
    connect(m_worker, &sipWorker::callAnswered, this, &sip::callAnswered, queued);
    connect(m_worker, &sipWorker::callEnded, this, &sip::callEnded, queued);
    // This signal, the registration state and the device list go through methods of this class
    // instead of straight to a signal, because each updates state kept here first.
    connect(m_worker, &sipWorker::callHangup, this, &sip::workerCallHangup, queued);
    connect(m_worker, &sipWorker::accountCreated, this, &sip::accountCreated, queued);
    connect(m_worker, &sipWorker::registrationStateChanged, this, &sip::workerRegistrationStateChanged, queued);
    connect(m_worker, &sipWorker::callIncoming, this, &sip::callIncoming, queued);
    connect(m_worker, &sipWorker::audioDevicesListRefreshed, this, &sip::workerAudioDevicesRefreshed, queued);
    connect(m_worker, &sipWorker::speakerLevelChanged, this, &sip::speakerLevelChanged, queued);
    connect(m_worker, &sipWorker::speakerMuted, this, &sip::speakerMuted, queued);
    connect(m_worker, &sipWorker::speakerUnmuted, this, &sip::speakerUnmuted, queued);
    connect(m_worker, &sipWorker::microphoneLevelChanged, this, &sip::microphoneLevelChanged, queued);
    connect(m_worker, &sipWorker::voiceStrengthLevelChanged, this, &sip::voiceStrengthLevelChanged, queued);
    connect(m_worker, &sipWorker::microphoneMuted, this, &sip::microphoneMuted, queued);
    connect(m_worker, &sipWorker::microphoneUnmuted, this, &sip::microphoneUnmuted, queued);
}

// Params and Args are deduced separately: a slot may take const QString& while the argument is
// deduced as a QString. The lambda captures the arguments by value, so they outlive the caller's
// variables until the worker runs. Only stopping is checked, so a request made before init is
// posted too, ahead of the worker's own init.
template <typename... Params, typename... Args>
void sip::queue(void (sipWorker::*slot)(Params...), Args... args)
{
    if (m_stopping)
        return;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, slot, args...] { (worker->*slot)(args...); }, Qt::QueuedConnection);
}

void sip::init(const QString& branding, const QString& appVersion, const QString& versionBuild,
               const QString& versionBranch)
{
    // Also refuses to start after stop, even if the thread never ran.
    if (m_thread.isStarted() || m_stopping) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("init ignored - engine started before"));
        return;
    }
    m_thread.start();
    queue(&sipWorker::init, branding, appVersion, versionBuild, versionBranch);
}

void sip::stop()
{
    // The shutdown has to be queued before the flag is set, because queue drops everything once it
    // is. A thread that never started gets no shutdown, but the flag still blocks a later init.
    if (m_thread.isStarted() && !m_stopping)
        queue(&sipWorker::shutdown);
    m_stopping = true;
}

void sip::workerInitialized()
{
    // Set before the signal, so a listener that asks isInitialized already gets true.
    m_initialized = true;
    Q_EMIT initialized();
}

void sip::workerRegistrationStateChanged(SipRegistrationState::Enum state)
{
    // A repeated state is not signalled. The state begins as Unregistered, so a first report of
    // Unregistered is silent as well.
    if (state == m_registrationState)
        return;
    m_registrationState = state;
    Q_EMIT registrationStateChanged();
}

// Ids come back with later calls, which start unmuted and must be mutable.
void sip::workerCallHangup(int callId, bool isOutgoing, bool isRejected)
{
    m_mutedCalls.remove(callId);
    Q_EMIT callHangup(callId, isOutgoing, isRejected);
}

void sip::workerAudioDevicesRefreshed(const QJsonArray& audioDevices)
{
    // Both start as false, so an empty list counts as having neither kind of device.
    bool capture = false;
    bool playback = false;
    for (const QJsonValue& device : audioDevices) {
        capture = capture || device[QLatin1String("isInput")].toBool();
        playback = playback || device[QLatin1String("isOutput")].toBool();
    }
    // Read before the two flags are overwritten, to be compared with the new value further down.
    const bool wasMissing = audioDevicesMissing();
    // Each side is compared with its previous flag. If the first list has only an output, capture
    // is newly missing and is reported; the same list again reports nothing; an empty list after
    // that reports once more, because playback has now gone too.
    const bool newlyMissing = (!capture && !m_captureMissing) || (!playback && !m_playbackMissing);
    m_captureMissing = !capture;
    m_playbackMissing = !playback;
    if (newlyMissing) {
        // A new loss makes the notice available again, even if an earlier one was taken.
        m_audioDevicesNoticeTaken = false;
        // The text names everything missing now, not only the side that was just lost.
        const QString reason = !capture && !playback ? QStringLiteral("no capture and no playback device")
            : !capture                               ? QStringLiteral("no capture device")
                                                     : QStringLiteral("no playback device");
        Q_EMIT error(SipError::Microphone, 0, QStringLiteral("Audio devices"), reason, QString());
    }
    // Signals only when the combined answer flips: losing the second side while the first is
    // already missing changes nothing here.
    if (audioDevicesMissing() != wasMissing)
        Q_EMIT audioDevicesMissingChanged();
    // Goes out last, so listeners to the list already see the updated missing state.
    Q_EMIT audioDevicesListRefreshed(audioDevices);
}

bool sip::takeAudioDevicesNotice()
{
    // Taking the notice marks it for all views, so a second call returns false until a new loss
    // clears the mark.
    if (!audioDevicesMissing() || m_audioDevicesNoticeTaken)
        return false;
    m_audioDevicesNoticeTaken = true;
    return true;
}

void sip::createAccount(const QString& host, const QString& username, const QString& password, const QString& srtp,
                        const QString& transport, int port)
{
    queue(&sipWorker::createAccount, host, username, password, srtp, transport, port);
}

// Like the other plain forwards, this returns before the worker has acted, and the call id is not
// checked here.
void sip::activateCall(int callId)
{
    queue(&sipWorker::activateCall, callId);
}

// No call id can be returned, because the worker handles the request later on its own thread.
void sip::makeCall(const QString& number)
{
    queue(&sipWorker::makeCall, number);
}

void sip::answer(int callId)
{
    queue(&sipWorker::answer, callId);
}

void sip::hangup(int callId)
{
    queue(&sipWorker::hangup, callId);
}

void sip::hold(int callId)
{
    queue(&sipWorker::hold, callId);
}

void sip::unhold(int callId)
{
    queue(&sipWorker::unhold, callId);
}

void sip::transfer(int callId, const QString& number)
{
    queue(&sipWorker::transfer, callId, number);
}

void sip::dtmf(int callId, const QString& digits)
{
    queue(&sipWorker::dtmf, callId, digits);
}

void sip::setMicrophoneTesterEnabled(bool enabled)
{
    queue(&sipWorker::setMicrophoneTesterEnabled, enabled);
}

void sip::refreshAudioDevices()
{
    queue(&sipWorker::refreshAudioDevices);
}

void sip::setDefaultSpeaker(int deviceId)
{
    queue(&sipWorker::setDefaultSpeaker, deviceId);
}

void sip::setDefaultMicrophone(int deviceId)
{
    queue(&sipWorker::setDefaultMicrophone, deviceId);
}

void sip::setSpeaker(int callId, int deviceId)
{
    queue(&sipWorker::setSpeaker, callId, deviceId);
}

void sip::setMicrophone(int callId, int deviceId)
{
    queue(&sipWorker::setMicrophone, callId, deviceId);
}

void sip::setSpeakerLevel(int callId, float level)
{
    queue(&sipWorker::setSpeakerLevel, callId, level);
}

void sip::setMicrophoneLevel(int callId, float level)
{
    queue(&sipWorker::setMicrophoneLevel, callId, level);
}

void sip::setSpeakerDefaultLevel(float level)
{
    queue(&sipWorker::setSpeakerDefaultLevel, level);
}

void sip::setMicrophoneDefaultLevel(float level)
{
    queue(&sipWorker::setMicrophoneDefaultLevel, level);
}

void sip::muteSpeaker(int callId)
{
    queue(&sipWorker::muteSpeaker, callId);
}

void sip::unmuteSpeaker(int callId)
{
    queue(&sipWorker::unmuteSpeaker, callId);
}

// The call is marked when the request is queued, not when the worker confirms it, so two quick
// calls for the same id send one request.
void sip::muteMicrophone(int callId)
{
    if (m_mutedCalls.contains(callId))
        return;
    m_mutedCalls.insert(callId);
    queue(&sipWorker::muteMicrophone, callId);
}

void sip::unmuteMicrophone(int callId)
{
    // remove returns false for an id that is not marked, which covers a second unmute and a call
    // that has hung up since.
    if (!m_mutedCalls.remove(callId))
        return;
    queue(&sipWorker::unmuteMicrophone, callId);
}

void sip::setDisconnectToneFile(const QString& file)
{
    queue(&sipWorker::setDisconnectToneFile, file);
}

void sip::setRingToneFile(const QString& file)
{
    queue(&sipWorker::setRingToneFile, file);
}

void sip::setRingingToneFile(const QString& file)
{
    queue(&sipWorker::setRingingToneFile, file);
}

void sip::setWaitingToneFile(const QString& file)
{
    queue(&sipWorker::setWaitingToneFile, file);
}

void sip::setBusyToneFile(const QString& file)
{
    queue(&sipWorker::setBusyToneFile, file);
}

void sip::enableDisconnectTone(bool yes)
{
    queue(&sipWorker::enableDisconnectTone, yes);
}

void sip::enableRingingTone(bool yes)
{
    queue(&sipWorker::enableRingingTone, yes);
}

void sip::enableWaitingTone(bool yes)
{
    queue(&sipWorker::enableWaitingTone, yes);
}

void sip::enableBusyTone(bool yes)
{
    queue(&sipWorker::enableBusyTone, yes);
}

// The parameter is unnamed because its value is not used: enableRingTone(true) sends false as
// well.
void sip::enableRingTone(bool)
{
    queue(&sipWorker::enableRingTone, false);
}

} // namespace zuv
