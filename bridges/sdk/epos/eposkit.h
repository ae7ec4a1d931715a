#pragma once

#include "eposcallcontrol.h"
#include "bridges/sdk/kitcontrol/kitdriver.h"
#include "bridges/sdk/kitcontrol/kitstandin.h"

#include <QMap>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace zuv {

// The stand-in kit, one per process: the calls the application announced,
// the mute state and the started listener, on top of the shared stand-in
// (devices, call record, callback thread, control). The application's
// calls and the control's orders arrive on different threads; one lock
// guards what is the kit's own. Every headset shows the same state, as the
// kit drives them all alike.
class eposKit : public kitDriver
{
public:
    static eposKit& instance();

    // What the application called.
    void created(const dsea::callcontrol::sdk::ApplicationInfo& application);
    void start(dsea::callcontrol::sdk::ICallControlListener* listener);
    void stop();
    void outgoingCall(const std::string& callId);
    void incomingCall(const std::string& callId);
    void callActive(const std::string& callId);
    void hold(const std::string& callId);
    void endCall(const std::string& callId);
    void mute(bool muted);

    // The control's orders, as EPOS notifications.
    QString attached(int id, const QJsonObject& command) override;
    QString detached(int id) override;
    // "answer", "reject", "hangup", "hold", "resume", "mute" (toggles),
    // "offhook" and "redial" (with the optional "text" the kit passes on).
    QString press(int id, const QString& button, bool value, const QJsonObject& command) override;
    QString key(int id, const QString& key) override;

private:
    enum class callState { ringing, active, held };
    struct call
    {
        QString id;
        callState state;
    };
    using listenerCall = std::function<void(dsea::callcontrol::sdk::ICallControlListener&)>;

    eposKit();

    void setCall(const std::string& callId, std::optional<callState> state);
    qsizetype findCall(callState state) const;
    // Moves the first call in from to to (none ends it) and tells the listener.
    QString changeCall(callState from, const QString& missing,
                       void (dsea::callcontrol::sdk::ICallControlListener::*notification)(const std::string&),
                       std::optional<callState> to);
    // Shows the calls and the mute state on every headset.
    void showState();
    void notify(listenerCall notification);
    void announce(const QString& name, bool attached);

    kitStandIn m_standIn;
    std::mutex m_mutex;
    dsea::callcontrol::sdk::ICallControlListener* m_listener = nullptr;
    QMap<int, QString> m_names;
    QList<call> m_calls;
    bool m_muted = false;
};

} // namespace zuv
