#pragma once

#include "base/timesource.h"
#include "sip/headsettype.h"

#include <QMap>
#include <QObject>
#include <memory>

namespace zuv {

class auth;
class callSelection;
class connectionManager;
class headset;
class list;
class settings;
class sip;

// Ties the headset bridges to the softphone: call events become headset
// commands, headset buttons become softphone requests, and the user's audio
// preferences choose the enabled families. Until the user has signed in every
// family stays disabled. The calls come from the layer above: the selected
// call, whose SIP call the headsets activate, and the list of calls, whose
// count gates the mute commands.
class headsetsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isHeadsetConnected READ isHeadsetConnected NOTIFY isHeadsetConnectedChanged)
    Q_PROPERTY(bool isPolySupported READ isPolySupported CONSTANT)

public:
    // selectedCall: the call selected now, which must outlive the manager;
    // calls: every call; directory: where the bridge programs are.
    headsetsManager(settings* settings, connectionManager* connection, auth* login, sip* softphone,
                    const callSelection& selectedCall, list* calls, const QString& directory,
                    timeSource* time = timeSource::system());
    ~headsetsManager() override;

    bool isHeadsetConnected() const;
    bool isPolySupported() const { return true; }

    // Starts the headset bridges; the program does so once its window is on
    // the screen, so that they do not compete with its first frame.
    void startBridges();

public Q_SLOTS:
    void localUserSelected();
    // Tells the headsets which call is in front.
    void selectedCallChanged();

Q_SIGNALS:
    void isHeadsetConnectedChanged();

private Q_SLOTS:
    void updateHeadsetType();
    void selectedCallDataChanged();
    void log(const QString& text);
    void error(const QString& text);
    void sipMicrophoneMuted(int callId);
    void sipMicrophoneUnmuted(int callId);
    void sipCallHangup(int callId, bool isOutgoing, bool isRejected);
    void sipCallAnswered(int callId, bool isOutgoing);
    void sipCallInitialized(int callId, int accountId, const QString& number);
    void sipCallIncoming(int callId, int accountId, const QString& guid, const QString& channelId,
                         const QString& name, const QString& number);
    void headsetCallOriginated(zuv::HeadsetType::Enum headsetType, const QString& number);

private:
    HeadsetType::Enum headsetTypeFromPreferences() const;
    void connectSip();
    void connectHeadset();
    void setAttached(HeadsetType::Enum type, bool attached, const QString& description);
    void hookPreferences();
    bool isDialingFamily(HeadsetType::Enum type) const;
    // Sends "callActivate" for the selected call once it has a SIP call
    // that was not activated last.
    void activateSelectedCall();

    settings* m_settings;
    connectionManager* m_connection;
    sip* m_sip;
    const callSelection& m_selectedCall;
    list* m_calls;
    std::unique_ptr<headset> m_headset;
    bool m_preferencesHooked = false;
    int m_lastActivatedCallId = -1;
    // The choice last handed to the client: none until sign-in.
    HeadsetType::Enum m_enabledType = HeadsetType::None;
    QMap<HeadsetType::Enum, bool> m_attachedTypes;
};

} // namespace zuv
