#pragma once

#include "app/base/timesource.h"
#include "sip/headsettype.h"

#include <QMap>
#include <QObject>
#include <memory>

namespace zuv {

class auth;
class connectionManager;
class headset;
class settings;
class sip;

// Ties the headset bridges to the softphone: call events become headset
// commands, headset buttons become softphone requests, and the user's audio
// preferences choose the enabled families. Until the user has signed in every
// family stays disabled. The call selection and the call-count rule of the
// mute commands belong to the call models above this layer.
class headsetsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isHeadsetConnected READ isHeadsetConnected NOTIFY isHeadsetConnectedChanged)
    Q_PROPERTY(bool isPolySupported READ isPolySupported CONSTANT)

public:
    // directory: where the bridge programs are.
    headsetsManager(settings* settings, connectionManager* connection, auth* login, sip* softphone,
                    const QString& directory, timeSource* time = timeSource::system());
    ~headsetsManager() override;

    bool isHeadsetConnected() const;
    bool isPolySupported() const { return true; }

public Q_SLOTS:
    void localUserSelected();

Q_SIGNALS:
    void isHeadsetConnectedChanged();

private Q_SLOTS:
    void updateHeadsetType();
    void log(const QString& text);
    void error(const QString& text);
    void sipCallHangup(int callId, bool isOutgoing, bool isRejected);
    void sipCallAnswered(int callId, bool isOutgoing);
    void sipCallInitialized(int callId, int accountId, const QString& number);
    void sipCallIncoming(int callId, int accountId, const QString& guid, const QString& channelId,
                         const QString& name, const QString& number);
    void headsetCallOriginated(const QString& number);

private:
    HeadsetType::Enum headsetTypeFromPreferences() const;
    void connectSip();
    void connectHeadset();
    void setAttached(HeadsetType::Enum type, bool attached, const QString& description);
    void hookPreferences();

    settings* m_settings;
    connectionManager* m_connection;
    sip* m_sip;
    std::unique_ptr<headset> m_headset;
    bool m_preferencesHooked = false;
    QMap<HeadsetType::Enum, bool> m_attachedTypes;
};

} // namespace zuv
