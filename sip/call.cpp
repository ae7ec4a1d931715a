/*
 * Drives one call from two sides: engine callbacks report changes of state and media, and control
 * requests go down to the engine. State changes choose the tones and emit answered() or ended();
 * media changes open the sound device and apply the gains. A new device index is only stored and,
 * on the active call, starts a timer; reconfigure() then sends a re-INVITE, and the media update
 * that follows opens the device. m_reinvitePending holds back a second such re-INVITE until that
 * update.
 */
#include "sip/call.h"

#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "sip/account.h"
#include "sip/calltones.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"
#include "sip/sipaudiomutex.h"

namespace zuv::worker {

using engine::callInfo;
using engine::callRole;
using engine::callState;
using engine::mediaStatus;

namespace {

// Time for further device changes to arrive before the media is renegotiated.
constexpr int reconfigureDelayMs = 250;
// Temporarily Unavailable: what a phone answers when nobody picks up.
constexpr int noAnswerStatus = 480;

} // namespace

call::call(account& acc, const callAudioSetup& setup, callTones& tones, timeSource& time)
    : engine::call(acc, setup.slot)
    , m_setup(setup)
    , m_tones(tones)
    , m_time(time)
{
}

call::~call() = default;

callAudioSetup call::setup() const
{
    // The copy is made under the lock, so both device indexes belong to the same moment and
    // callers use them without holding the mutex.
    QMutexLocker lock(&m_deviceMutex);
    return m_setup;
}

void call::warn(const QString& text) const
{
    logger::instance()->warning(logger::classModule(this), text);
}

void call::onCallState()
{
    try {
        const callAudioSetup devices = setup();
        const callInfo info = getInfo();
        const bool isOutgoing = info.role == callRole::caller;
        switch (info.state) {
        // A 180 starts the ring-back only for a placed call; on a received call it is this side
        // that rings, so no tone is played here.
        case callState::early:
            if (info.lastStatusCode == 180 && isOutgoing)
                m_tones.playRinging(devices.speakerDevice, devices.microphoneDevice);
            else if (info.lastStatusCode == 183)
                m_tones.stopAll(); // the far end's early media replaces our ring-back
            break;
        case callState::confirmed:
            m_tones.stopAll();
            Q_EMIT answered(isOutgoing);
            break;
        case callState::disconnected:
            onDisconnected(info, isOutgoing, devices);
            break;
        default:
            break;
        }
    } catch (const engine::error& e) {
        warn(QStringLiteral("call error: %1 %2").arg(e.title(), e.reason()));
    }
}

void call::onDisconnected(const callInfo& info, bool isOutgoing, const callAudioSetup& devices)
{
    // The looped ring-back may still be playing, so it is stopped before a disconnect or busy tone
    // starts.
    m_tones.stopAll();
    // The duration decides whether the call ever connected. With 35000 ms the disconnect tone
    // plays and rejected is false; with 0 ms and status 486 on a placed call the busy tone plays
    // and rejected is true.
    if (info.connectDurationMs != 0) {
        m_tones.playDisconnect(devices.speakerDevice, devices.microphoneDevice);
        Q_EMIT ended(isOutgoing, false, info.endReason, info.lastStatusCode, info.lastReason);
        return;
    }
    // Every call that never connected counts as rejected; only a caller refused as busy hears it.
    if (isOutgoing && info.lastStatusCode == 486)
        m_tones.playBusy(devices.speakerDevice, devices.microphoneDevice);
    Q_EMIT ended(isOutgoing, true, info.endReason, info.lastStatusCode, info.lastReason);
}

void call::answerWith(const engine::callOpParam& param)
{
    try {
        engine::call::answer(param);
    } catch (const engine::error& e) {
        warn(QStringLiteral("answer error: %1").arg(e.reason()));
    }
}

void call::answer()
{
    try {
        // The error thrown for a placed call is caught below, so the caller sees only a log entry
        // and the ring timer keeps running.
        if (getInfo().role != callRole::callee)
            throw engine::error(0, QStringLiteral("answer error"), QStringLiteral("not an incoming call"));
        engine::call::answer(engine::callOpParam{200, {}, false});
        // Answered here: the engine may report it connected only later.
        if (m_ringTimer)
            m_ringTimer->stop();
    } catch (const engine::error& e) {
        warn(QStringLiteral("answer error: %1").arg(e.reason()));
    }
}

void call::hangup()
{
    try {
        engine::call::hangup();
    } catch (const engine::error& e) {
        warn(QStringLiteral("hangup error: %1").arg(e.reason()));
    }
}

void call::setHold(bool hold)
{
    if (hold == m_held)
        return;
    try {
        if (getInfo().state != callState::confirmed)
            return;
        if (hold)
            engine::call::setHold();
        else
            reinvite(engine::callOpParam{0, {}, true});
        // Reached only when the engine call did not throw, so after a failure the same request can
        // be made again instead of being dropped by the first check.
        m_held = hold;
    } catch (const engine::error& e) {
        warn(QStringLiteral("call hold/unhold error: %1 reason: %2").arg(e.title(), e.reason()));
    }
}

void call::dtmf(const QString& digits)
{
    try {
        dialDtmf(digits);
    } catch (const engine::error& e) {
        warn(QStringLiteral("dtmf error: %1").arg(e.reason()));
    }
}

void call::xfer(const QString& number)
{
    try {
        engine::call::xfer(number);
    } catch (const engine::error& e) {
        warn(QStringLiteral("transfer to: %1 error: %2").arg(number, e.reason()));
    }
}

void call::onCallMediaState()
{
    // Cleared before anything below can fail or return; left set, it would make reconfigure()
    // reschedule itself every 250 ms without sending anything.
    m_reinvitePending = false;
    try {
        const callAudioSetup devices = setup();
        // The device is reopened only when there is none or an index differs. Opened with speaker
        // -2 and microphone -1, a setup of 3 and -1 reopens it, while a hold or resume with
        // unchanged indexes keeps it.
        if (!m_soundDevice || m_openedSpeakerDevice != devices.speakerDevice ||
            m_openedMicrophoneDevice != devices.microphoneDevice)
            openSoundDevice(devices);
        if (!m_soundDevice || !m_soundDevice->isOpened())
            return;
        // The gains are set again on each update with an active stream, and a mute flag wins over
        // the level: a level of 0.8 on a muted side gives 0.0. Capturing devices by reference is
        // fine because the operation runs before processAudioMedia() returns.
        processAudioMedia([this, &devices] {
            adjustTxLevel(m_microphoneMuted ? 0.0f : devices.microphoneLevel);
            adjustRxLevel(m_speakerMuted ? 0.0f : devices.speakerLevel);
            setSoundDevice(*m_soundDevice);
        });
    } catch (const engine::error& e) {
        warn(QStringLiteral("call media state error: %1").arg(e.reason()));
    }
}

void call::openSoundDevice(const callAudioSetup& devices)
{
    QMutexLocker audio(&sipAudioMutex());
    // The old device goes first: a failed opening leaves none, so the next
    // media update tries again.
    m_soundDevice.reset();
    // Kept in a local pointer until open() succeeds. If it throws, m_soundDevice stays null and
    // the error ends up in the handler of onCallMediaState().
    auto device = std::make_shared<engine::extraAudioDevice>(devices.speakerDevice, devices.microphoneDevice);
    device->open();
    m_soundDevice = device;
    m_openedSpeakerDevice = devices.speakerDevice;
    m_openedMicrophoneDevice = devices.microphoneDevice;
}

void call::processAudioMedia(const std::function<void()>& operation)
{
    try {
        // The engine gives a call one audio stream; held or not agreed yet, it is left alone.
        if (getInfo().media == mediaStatus::active)
            operation();
    } catch (const engine::error& e) {
        warn(QStringLiteral("processAudioMedia error: %1").arg(e.reason()));
    }
}

void call::applyGain(side which, float level)
{
    processAudioMedia([this, which, level] {
        if (which == side::microphone)
            adjustTxLevel(level);
        else
            adjustRxLevel(level);
    });
}

void call::setMicrophoneLevel(float level)
{
    if (!m_microphoneMuted)
        applyGain(side::microphone, level);
}

void call::setSpeakerLevel(float level)
{
    if (!m_speakerMuted)
        applyGain(side::speaker, level);
}

// The flag is stored even when no stream is active and applyGain() does nothing; the next media
// update reads it and silences the side then.
void call::setMuted(side which, bool muted)
{
    (which == side::microphone ? m_microphoneMuted : m_speakerMuted) = muted;
    applyGain(which, muted ? 0.0f : 1.0f);
}

void call::muteMicrophone()
{
    setMuted(side::microphone, true);
}

void call::unmuteMicrophone()
{
    setMuted(side::microphone, false);
}

void call::muteSpeaker()
{
    setMuted(side::speaker, true);
}

void call::unmuteSpeaker()
{
    setMuted(side::speaker, false);
}

void call::setMicrophoneDevice(int deviceId)
{
    setDevice(&callAudioSetup::microphoneDevice, deviceId);
}

void call::setSpeakerDevice(int deviceId)
{
    setDevice(&callAudioSetup::speakerDevice, deviceId);
}

void call::setDevice(int callAudioSetup::*device, int deviceId)
{
    {
        // Held only to compare and store, and released before the timer is touched. Choosing the
        // index already set returns here and causes no renegotiation.
        QMutexLocker lock(&m_deviceMutex);
        if (m_setup.*device == deviceId)
            return;
        m_setup.*device = deviceId;
    }
    if (m_active)
        scheduleReconfigure();
}

void call::scheduleReconfigure()
{
    if (!m_reconfigureTimer) {
        m_reconfigureTimer = m_time.createTimer();
        m_reconfigureTimer->setSingleShot(true);
        connect(m_reconfigureTimer.get(), &timer::timeout, this, &call::reconfigure);
    }
    // Each change starts the wait again: changes at 0 ms and 100 ms lead to one reconfigure() at
    // about 350 ms.
    m_reconfigureTimer->start(reconfigureDelayMs);
}

void call::reconfigure()
{
    // The call may have lost its active role during the wait, and setActive(false) also comes
    // through here; neither may send a re-INVITE.
    if (!m_active)
        return;
    try {
        if (getInfo().state != callState::confirmed)
            return;
        if (m_reinvitePending) {
            scheduleReconfigure();
            return;
        }
        // Set before the request goes out, so that a media update arriving meanwhile can clear it
        // without being overwritten afterwards.
        m_reinvitePending = true;
        reinvite();
    } catch (const engine::error& e) {
        // A failed request brings no media update to clear the flag, so it is cleared here;
        // otherwise the retry would find it set and never send.
        m_reinvitePending = false;
        warn(QStringLiteral("audio reconfigure error: %1").arg(e.reason()));
        // Another INVITE transaction of the call is under way: try again later.
        if (e.status() == engine::error::invalidOperation)
            scheduleReconfigure();
    }
}

void call::setActive(bool active)
{
    // The exchange stores the value and yields the old one in a single step, so repeating
    // setActive(true) renegotiates only once.
    if (m_active.exchange(active) != active)
        reconfigure();
}

void call::refuseUnansweredAfter(int ms)
{
    // A second call replaces the timer, and the earlier wait is dropped with it.
    m_ringTimer = m_time.createTimer();
    m_ringTimer->setSingleShot(true);
    connect(m_ringTimer.get(), &timer::timeout, this, &call::ringTimedOut);
    m_ringTimer->start(ms);
}

void call::ringTimedOut()
{
    try {
        // The call may have been answered or ended by the time the timer fires, so the engine is
        // asked for the current state, and only a call still incoming or early is refused.
        const callState state = getInfo().state;
        if (state != callState::incoming && state != callState::early)
            return;
        logger::instance()->info(logger::classModule(this), QStringLiteral("unanswered call refused"),
                                 QStringLiteral("call %1: the ring time is over").arg(programId()));
        engine::call::hangup(engine::callOpParam{noAnswerStatus, {}, false});
    } catch (const engine::error& e) {
        warn(QStringLiteral("ring time-out error: %1").arg(e.reason()));
    }
}

} // namespace zuv::worker
