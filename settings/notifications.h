#pragma once

#include "settings/settingsitem.h"

namespace zuvPref {

// The account's switches for desktop notifications and sounds; those of the
// roaming record take effect. Each switch is a bool property whose name is
// also its settings-file key, defaults to true and has its own change signal
// (dataChanged is emitted only at the end of parseFromJSON).
class notifications : public zuvPref::settingsItem
{
    Q_OBJECT
    // A new personal voicemail.
    Q_PROPERTY(bool newVoicemail READ newVoicemail WRITE setNewVoicemail NOTIFY newVoicemailChanged)
    // A new shared voicemail.
    Q_PROPERTY(bool newSharedVoicemail READ newSharedVoicemail WRITE setNewSharedVoicemail NOTIFY newSharedVoicemailChanged)
    // A new recording.
    Q_PROPERTY(bool newRecording READ newRecording WRITE setNewRecording NOTIFY newRecordingChanged)
    // A new caller in a queue the user is a member of.
    Q_PROPERTY(bool newCallInQueue READ newCallInQueue WRITE setNewCallInQueue NOTIFY newCallInQueueChanged)
    // An incoming call.
    Q_PROPERTY(bool incomingCall READ incomingCall WRITE setIncomingCall NOTIFY incomingCallChanged)
    // A missed call.
    Q_PROPERTY(bool missedCall READ missedCall WRITE setMissedCall NOTIFY missedCallChanged)
    // A chat message received.
    Q_PROPERTY(bool newChatMessage READ newChatMessage WRITE setNewChatMessage NOTIFY newChatMessageChanged)
    // A live-chat message received (stored; no notification reads it yet).
    Q_PROPERTY(bool newWebchatMessage READ newWebchatMessage WRITE setNewWebchatMessage NOTIFY newWebchatMessageChanged)
    // A new live chat in a queue (stored; no notification reads it yet).
    Q_PROPERTY(bool newWebchatQueueSession READ newWebchatQueueSession WRITE setNewWebchatQueueSession NOTIFY newWebchatQueueSessionChanged)
    // Callers waiting beyond the service-level time in the user's queues.
    Q_PROPERTY(bool callersWaiting READ callersWaiting WRITE setCallersWaiting NOTIFY callersWaitingChanged)
    // The sound on a new chat or live-chat message.
    Q_PROPERTY(bool playSoundOnNewChatMessage READ playSoundOnNewChatMessage WRITE setPlaySoundOnNewChatMessage NOTIFY playSoundOnNewChatMessageChanged)
    // Tray messages about a new input, output or ring device.
    Q_PROPERTY(bool audioDevicesChanges READ audioDevicesChanges WRITE setAudioDevicesChanges NOTIFY audioDevicesChangesChanged)

public:
    notifications() = default;

    bool newVoicemail() const { return m_newVoicemail; }
    void setNewVoicemail(bool value);
    bool newSharedVoicemail() const { return m_newSharedVoicemail; }
    void setNewSharedVoicemail(bool value);
    bool newRecording() const { return m_newRecording; }
    void setNewRecording(bool value);
    bool newCallInQueue() const { return m_newCallInQueue; }
    void setNewCallInQueue(bool value);
    bool incomingCall() const { return m_incomingCall; }
    void setIncomingCall(bool value);
    bool missedCall() const { return m_missedCall; }
    void setMissedCall(bool value);
    bool newChatMessage() const { return m_newChatMessage; }
    void setNewChatMessage(bool value);
    bool newWebchatMessage() const { return m_newWebchatMessage; }
    void setNewWebchatMessage(bool value);
    bool newWebchatQueueSession() const { return m_newWebchatQueueSession; }
    void setNewWebchatQueueSession(bool value);
    bool callersWaiting() const { return m_callersWaiting; }
    void setCallersWaiting(bool value);
    bool playSoundOnNewChatMessage() const { return m_playSoundOnNewChatMessage; }
    void setPlaySoundOnNewChatMessage(bool value);
    bool audioDevicesChanges() const { return m_audioDevicesChanges; }
    void setAudioDevicesChanges(bool value);

    // Reads the switches present, without their change signals.
    bool parseFromJSON(const QJsonObject& object) override;
    // The twelve switches as JSON booleans.
    QJsonObject toJSON() const override;

Q_SIGNALS:
    void newVoicemailChanged();
    void newSharedVoicemailChanged();
    void newRecordingChanged();
    void newCallInQueueChanged();
    void incomingCallChanged();
    void missedCallChanged();
    void newChatMessageChanged();
    void newWebchatMessageChanged();
    void newWebchatQueueSessionChanged();
    void callersWaitingChanged();
    void playSoundOnNewChatMessageChanged();
    void audioDevicesChangesChanged();

private:
    bool m_newVoicemail = true;
    bool m_newSharedVoicemail = true;
    bool m_newRecording = true;
    bool m_newCallInQueue = true;
    bool m_incomingCall = true;
    bool m_missedCall = true;
    bool m_newChatMessage = true;
    bool m_newWebchatMessage = true;
    bool m_newWebchatQueueSession = true;
    bool m_callersWaiting = true;
    bool m_playSoundOnNewChatMessage = true;
    bool m_audioDevicesChanges = true;
};

} // namespace zuvPref
