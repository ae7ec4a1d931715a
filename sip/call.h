#pragma once

#include "sip/callaudiosetup.h"
#include "sip/engine/call.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace zuv {

namespace engine {
class extraAudioDevice;
}

class callTones;
class timeSource;
class timer;

namespace worker {

class account;

// One SIP call of the worker: plays the call-progress tone of each state,
// reports the call answered and ended, connects its audio to a sound device
// of its own with its levels, and carries out the worker's call-control
// requests. Lives on the SIP thread; no engine error leaves it, each
// operation logs its own failure.
//
// A muted microphone or speaker stays muted through every later media
// update (hold, resume, device change) until it is unmuted.
class call : public QObject, public zuv::engine::call
{
    Q_OBJECT

public:
    // time: the clock of the device-change delay.
    call(account& acc, const callAudioSetup& setup, callTones& tones, timeSource& time);
    ~call() override;

    // The program's id of the call: its slot + 100; 99 when it got no slot.
    int programId() const { return getId() + 100; }
    callAudioSetup setup() const;
    bool isHeld() const { return m_held; }
    bool isActiveCall() const { return m_active; }

    // Answers with the status code of param (180 rings, 200 accepts).
    void answerWith(const engine::callOpParam& param);
    // Accepts a received call with 200; a placed call is refused.
    void answer();
    void hangup();
    // Holds or resumes a confirmed call; held changes only when the engine took the request.
    void setHold(bool hold);
    void dtmf(const QString& digits);
    // Blind transfer.
    void xfer(const QString& number);
    // The call whose audio is live; a change renegotiates the media at once.
    void setActive(bool active);
    // A received call still ringing after ms (answered by nobody, cancelled
    // by nobody) is refused with 480, so that it frees its slot.
    void refuseUnansweredAfter(int ms);

    // The active call renegotiates its media 250 ms after the last change;
    // any other call takes the device at its next media update.
    void setMicrophoneDevice(int deviceId);
    void setSpeakerDevice(int deviceId);
    // The gain of the live audio (1.0 unchanged); a muted side stays silent.
    void setMicrophoneLevel(float level);
    void setSpeakerLevel(float level);
    // Unmuting restores the gain 1.0.
    void muteMicrophone();
    void unmuteMicrophone();
    void muteSpeaker();
    void unmuteSpeaker();

Q_SIGNALS:
    void answered(bool isOutgoing);
    // reason: who or what ended it; status and phrase: the call's last SIP
    // status and its phrase.
    void ended(bool isOutgoing, bool rejected, zuv::SipCallEnd::Enum reason, int status, const QString& phrase);

protected:
    void onCallState() override;
    void onCallMediaState() override;

private:
    enum class side { microphone, speaker };

    void warn(const QString& text) const;
    void onDisconnected(const engine::callInfo& info, bool isOutgoing, const callAudioSetup& devices);
    // Runs operation when the call's audio stream is active.
    void processAudioMedia(const std::function<void()>& operation);
    void openSoundDevice(const callAudioSetup& devices);
    void applyGain(side which, float level);
    void setDevice(int callAudioSetup::*device, int deviceId);
    void setMuted(side which, bool muted);
    void scheduleReconfigure();
    void reconfigure();
    void ringTimedOut();

    callAudioSetup m_setup;
    callTones& m_tones;
    timeSource& m_time;
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_microphoneMuted{false};
    std::atomic<bool> m_speakerMuted{false};
    std::shared_ptr<engine::extraAudioDevice> m_soundDevice;
    int m_openedSpeakerDevice = -1;
    int m_openedMicrophoneDevice = -1;
    // Guards the devices of m_setup.
    mutable QMutex m_deviceMutex;
    std::unique_ptr<timer> m_reconfigureTimer;
    std::unique_ptr<timer> m_ringTimer;
    // A re-INVITE for new devices went out and its media update has not come.
    std::atomic<bool> m_reinvitePending{false};
};

} // namespace worker
} // namespace zuv
