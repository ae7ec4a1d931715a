#pragma once

#include "base/sipcallend.h"
#include "base/siperror.h"
#include "base/sipregistrationstate.h"
#include "base/timesource.h"
#include "sip/callaudiosetup.h"
#include "sip/engine/accountconfig.h"
#include "sip/engine/callinfo.h"
#include "sip/engine/endpointconfig.h"
#include "sip/engine/endpointfactory.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace zuv {

namespace engine {
class endpoint;
class error;
}

namespace worker {
class account;
class call;
}
class callTones;
class microphoneTester;

// The softphone engine proper: the SIP endpoint, the one account, the live
// calls. It lives on the SIP thread and is reached through queued calls
// (each slot asserts that in debug builds); the engine delivers every
// callback on that thread too, so the worker needs no lock.
//
// A call's program id is its engine slot + 100 (100 to 103); it travels in
// the INVITE header X-PJSIP-CallId. An incoming call rings for a minute at
// most: then it is refused (480) and its slot is free again.
class sipWorker : public QObject
{
    Q_OBJECT

public:
    // endpoints: makes the endpoint at the first init, on the SIP thread;
    // folders: the engine's data and plugin folders; tls: how TLS checks the
    // server; tones: the call-progress tones (silent when null); time: the
    // clock of the calls' device-change delay.
    sipWorker(engine::endpointFactory endpoints, const engine::endpointConfig& folders,
              const engine::tlsSettings& tls = {}, std::shared_ptr<callTones> tones = nullptr,
              timeSource* time = timeSource::system());
    ~sipWorker() override;

    SipRegistrationState::Enum registrationState() const { return m_registrationState; }
    // The program ids of the live calls, oldest first.
    QList<int> callIds() const;

public Q_SLOTS:
    // Makes the endpoint when there is none yet and starts the library. A
    // failure, the endpoint's making included, is reported as SipError::Init
    // and leaves the worker without an account: later requests are refused
    // or ignored.
    void init(const QString& branding, const QString& appVersion, const QString& versionBuild,
              const QString& versionBranch);
    void createAccount(const QString& host, const QString& username, const QString& password, const QString& srtp,
                       const QString& transport, int port);
    void shutdown();

    void makeCall(const QString& number);
    void answer(int callId);
    void hangup(int callId);
    void hold(int callId);
    void unhold(int callId);
    void transfer(int callId, const QString& number);
    void dtmf(int callId, const QString& digits);
    void activateCall(int callId);

    // Audio devices and levels. Device ids are indexes of the last device
    // list; -1 and -2 are the system's default capture and playback devices.
    void refreshAudioDevices();
    void setDefaultMicrophone(int deviceId);
    void setDefaultSpeaker(int deviceId);
    void setMicrophone(int callId, int deviceId);
    void setSpeaker(int callId, int deviceId);
    void setMicrophoneDefaultLevel(float level);
    void setSpeakerDefaultLevel(float level);
    void setMicrophoneLevel(int callId, float level);
    void setSpeakerLevel(int callId, float level);
    void muteMicrophone(int callId);
    void unmuteMicrophone(int callId);
    void muteSpeaker(int callId);
    void unmuteSpeaker(int callId);
    void setMicrophoneTesterEnabled(bool enable);

    // Tone files and switches, kept by the tone player.
    void setRingToneFile(const QString& file);
    void setRingingToneFile(const QString& file);
    void setWaitingToneFile(const QString& file);
    void setDisconnectToneFile(const QString& file);
    void setBusyToneFile(const QString& file);
    void enableRingTone(bool yes);
    void enableRingingTone(bool yes);
    void enableWaitingTone(bool yes);
    void enableDisconnectTone(bool yes);
    void enableBusyTone(bool yes);

Q_SIGNALS:
    void initialized();
    void accountCreated();
    void accountModified();
    void registrationStateChanged(SipRegistrationState::Enum state);
    void error(zuv::SipError::Enum code, int status, const QString& title, const QString& reason,
               const QString& data);
    void finished();
    void callInitialized(int callId, int accountId, const QString& number);
    // dialogCallId: the INVITE's Call-ID, which names the call where the
    // platform lists it without X-GUID.
    void callIncoming(int callId, int accountId, const QString& guid, const QString& channelId, const QString& name,
                      const QString& number, const QString& dialogCallId);
    void callAnswered(int callId, bool isOutgoing);
    void callHangup(int callId, bool isOutgoing, bool isRejected);
    // Just before callHangup: who or what ended the call, its last SIP
    // status and that status's phrase (the far end's words, untrusted).
    void callEnded(int callId, zuv::SipCallEnd::Enum reason, int status, const QString& phrase);

    void audioDevicesListRefreshed(const QJsonArray& audioDevices);
    void microphoneLevelChanged(int callId, float level);
    void speakerLevelChanged(int callId, float level);
    void microphoneMuted(int callId);
    void microphoneUnmuted(int callId);
    void speakerMuted(int callId);
    void speakerUnmuted(int callId);
    // The microphone tester's level, 0 to 1.
    void voiceStrengthLevelChanged(float level);

private Q_SLOTS:
    void registrationStarted(bool renew);
    void registrationStateReported(int status, int code, uint expiration);

private:
    struct accountParameters
    {
        QString host;
        QString username;
        QString password;
        QString srtp;
        QString transport;
        int port = 0;
        bool operator==(const accountParameters&) const = default;
    };

    void incomingCall(const engine::incomingCallParam& param);
    void reportCallEnd(int callId, bool isOutgoing, bool rejected, SipCallEnd::Enum reason, int status,
                       const QString& phrase);
    void applyAccount(const accountParameters& parameters);
    engine::accountConfig accountConfigFor(const accountParameters& parameters) const;
    // A call object on slot (-1: the next free one), in the list when it got a slot.
    std::shared_ptr<worker::call> newCall(int slot);
    std::shared_ptr<worker::call> findCall(int callId) const;
    void setRegistrationState(SipRegistrationState::Enum state);
    void reportError(SipError::Enum code, const engine::error& e);
    void logDebug(const QString& text) const;
    void logWarning(const QString& text) const;
    int accountId() const;
    // Runs operation on the call with this program id; false when there is none.
    bool withCall(int callId, const std::function<void(worker::call&)>& operation) const;
    // Runs operation on every call, outside any iteration of the list.
    void forEachCall(const std::function<void(worker::call&)>& operation) const;
    void logDebugFor(const char* slot, int callId) const;
    // The endpoint, made on first use; throws engine::error when it cannot be.
    engine::endpoint& madeEndpoint();

    callAudioSetup m_defaults;
    engine::endpointFactory m_endpoints;
    // Null until the first init made it.
    std::unique_ptr<engine::endpoint> m_endpoint;
    engine::endpointConfig m_folders;
    engine::tlsSettings m_tls;
    std::shared_ptr<callTones> m_tones;
    timeSource* m_time;
    microphoneTester* m_tester = nullptr;
    std::unique_ptr<worker::account> m_account;
    QList<std::shared_ptr<worker::call>> m_calls;
    QSet<QString> m_transports;
    SipRegistrationState::Enum m_registrationState = SipRegistrationState::Unregistered;
    accountParameters m_stored;
    bool m_started = false;
};

} // namespace zuv
