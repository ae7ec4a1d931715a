#pragma once

#include "base/sipcallend.h"
#include "base/siperror.h"
#include "base/sipregistrationstate.h"
#include "base/timesource.h"
#include "base/workerthread.h"
#include "sip/engine/endpointconfig.h"
#include "sip/engine/endpointfactory.h"

#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace zuv {

class callTones;
class sipWorker;

// The one door into the softphone engine, on the GUI thread. It owns the SIP
// thread and the worker that runs there: every request is queued to the
// worker slot of the same name, and the worker's signals come back queued and
// are emitted again here. Program call ids and device indexes are the
// worker's.
//
// The engine starts with init() and ends on the application's aboutToQuit
// (or, at the latest, in the destructor); requests after that are dropped.
class sip : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SipRegistrationState::Enum registrationState READ registrationState NOTIFY registrationStateChanged)
    // The engine's last device list has no capture or no playback device:
    // calls would be silent. A view made later learns of it here.
    Q_PROPERTY(bool audioDevicesMissing READ audioDevicesMissing NOTIFY audioDevicesMissingChanged)

public:
    // endpoints: makes the SIP library the worker drives, on the SIP thread
    // as the engine starts; folders: its data and plugin folders; tls: how a
    // TLS transport checks the server; tones: the call-progress tones (silent
    // when null); time: the clock of the calls' device changes. All go to
    // the worker.
    sip(engine::endpointFactory endpoints, const engine::endpointConfig& folders,
        const engine::tlsSettings& tls = {}, std::shared_ptr<callTones> tones = nullptr,
        timeSource* time = timeSource::system(), QObject* parent = nullptr);
    // Ends the engine when that has not happened yet and waits for the SIP
    // thread, at most stopWaitMs; a thread that takes longer is left to end
    // on its own (see workerThread).
    ~sip() override;

    // Longer than the library takes to stop with an unanswered
    // unregistration and calls to end.
    static constexpr int stopWaitMs = 10000;

    SipRegistrationState::Enum registrationState() const { return m_registrationState; }
    // Whether init() started the engine's thread (the engine may still fail).
    bool isStarted() const { return m_thread.isStarted(); }
    // Whether the engine reported itself started.
    bool isInitialized() const { return m_initialized; }
    bool audioDevicesMissing() const { return m_captureMissing || m_playbackMissing; }
    // True once while devices are missing: the view that tells the user takes
    // the notice, and a view made later (another dashboard) does not tell again.
    Q_INVOKABLE bool takeAudioDevicesNotice();

public Q_SLOTS:
    // Starts the SIP thread and the engine on it; once only.
    void init(const QString& branding, const QString& appVersion, const QString& versionBuild,
              const QString& versionBranch);
    void createAccount(const QString& host, const QString& username, const QString& password, const QString& srtp,
                       const QString& transport, int port);
    void setMicrophoneTesterEnabled(bool enabled);
    void activateCall(int callId);
    void makeCall(const QString& number);
    void refreshAudioDevices();
    void answer(int callId);
    void hangup(int callId);
    void hold(int callId);
    void unhold(int callId);
    void transfer(int callId, const QString& number);
    void dtmf(int callId, const QString& digits);
    void setDefaultSpeaker(int deviceId);
    void setDefaultMicrophone(int deviceId);
    void setSpeaker(int callId, int deviceId);
    void setMicrophone(int callId, int deviceId);
    void setSpeakerLevel(int callId, float level);
    void setMicrophoneLevel(int callId, float level);
    void setSpeakerDefaultLevel(float level);
    void setMicrophoneDefaultLevel(float level);
    void muteSpeaker(int callId);
    void unmuteSpeaker(int callId);
    // Forwarded only when this facade has not muted the call yet.
    void muteMicrophone(int callId);
    // Forwarded only when this facade muted the call.
    void unmuteMicrophone(int callId);
    void setDisconnectToneFile(const QString& file);
    void setRingToneFile(const QString& file);
    void setRingingToneFile(const QString& file);
    void setWaitingToneFile(const QString& file);
    void setBusyToneFile(const QString& file);
    void enableDisconnectTone(bool yes);
    void enableRingingTone(bool yes);
    void enableWaitingTone(bool yes);
    void enableBusyTone(bool yes);
    // The engine never plays its ring tone (the call item rings), so the
    // switch always goes to the worker as off.
    void enableRingTone(bool yes);

Q_SIGNALS:
    void error(zuv::SipError::Enum code, int status, const QString& title, const QString& reason,
               const QString& data);
    void speakerLevelChanged(int callId, float level);
    void microphoneLevelChanged(int callId, float level);
    void speakerMuted(int callId);
    void speakerUnmuted(int callId);
    void microphoneMuted(int callId);
    void microphoneUnmuted(int callId);
    void voiceStrengthLevelChanged(float level);
    void audioDevicesListRefreshed(const QJsonArray& audioDevices);
    void initialized();
    void accountCreated();
    void registrationStateChanged();
    void callInitialized(int callId, int accountId, const QString& number);
    void callAnswered(int callId, bool isOutgoing);
    void callHangup(int callId, bool isOutgoing, bool isRejected);
    // Just before callHangup: who or what ended the call, its last SIP
    // status and that status's phrase (the far end's words, untrusted).
    void callEnded(int callId, zuv::SipCallEnd::Enum reason, int status, const QString& phrase);
    void audioDevicesMissingChanged();
    // dialogCallId: the INVITE's Call-ID, which names the call where the
    // platform lists it without X-GUID.
    void callIncoming(int callId, int accountId, const QString& guid, const QString& channelId, const QString& name,
                      const QString& number, const QString& dialogCallId);

private:
    void relayWorkerSignals();
    void workerInitialized();
    void workerRegistrationStateChanged(SipRegistrationState::Enum state);
    void workerCallHangup(int callId, bool isOutgoing, bool isRejected);
    // Relays the list; a side newly without any device is reported once as
    // a microphone error, until a device of that side comes back.
    void workerAudioDevicesRefreshed(const QJsonArray& audioDevices);
    // Queues the worker's shutdown once; no request goes to the worker after it.
    void stop();
    // Queues slot with args to the worker, unless the engine is being stopped.
    template <typename... Params, typename... Args>
    void queue(void (sipWorker::*slot)(Params...), Args... args);

    QSet<int> m_mutedCalls;
    // Deleted on the SIP thread as that thread ends (by m_thread when the
    // thread never started).
    sipWorker* m_worker;
    workerThread m_thread;
    bool m_initialized = false;
    bool m_captureMissing = false;
    bool m_playbackMissing = false;
    bool m_audioDevicesNoticeTaken = false;
    SipRegistrationState::Enum m_registrationState = SipRegistrationState::Unregistered;
    bool m_stopping = false;
};

} // namespace zuv
