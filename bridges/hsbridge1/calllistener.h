#pragma once

#include "bridges/sdk/epos/eposcallcontrol.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace zuv {

// Holds the EPOS kit's instance and call-control object, and turns the
// kit's notifications, which arrive on the kit's own thread, into signals
// (queued to the bridge's thread by their connections). The kit's own log
// messages are dropped.
class callListener : public QObject,
                     public dsea::callcontrol::sdk::ILogger,
                     public dsea::callcontrol::sdk::ICallControlListener
{
    Q_OBJECT

public:
    callListener();
    ~callListener() override;

    // A fresh instance and call-control object, started; false when the kit
    // gave none.
    bool connectKit();
    void releaseKit();

    // Null while no kit is connected.
    dsea::callcontrol::sdk::ICallControl* callControl() const;
    // The call the headset's mute belongs to; read and written on both threads.
    int activeCallId() const;
    void setActiveCallId(int callId);

    // The call id as the bridge hands it to the kit.
    static std::string callIdText(int callId);

    void log(const std::string& message) override;

    void onLoginStatusChanged(int status) override;
    void onDeviceAvailable(const dsea::callcontrol::sdk::Device& device) override;
    void onDeviceUnavailable(const dsea::callcontrol::sdk::Device& device) override;
    void onDeviceConnected(const dsea::callcontrol::sdk::Device& device) override;
    void onDeviceDisconnected(const dsea::callcontrol::sdk::Device& device) override;
    void onCallAccepted(const std::string& callId) override;
    void onCallHeld(const std::string& callId) override;
    void onCallResumed(const std::string& callId) override;
    void onCallEnded(const std::string& callId) override;
    void onCallRejected(const std::string& callId) override;
    void onMuteChanged(bool muted) override;
    void onOffHook(const std::string& text) override;
    void onRedial(const std::string& text) override;

Q_SIGNALS:
    void sendCallHold(int callId);
    void sendCallUnhold(int callId);
    void sendCallDisconnected(int callId);
    void sendCallAccepted(int callId);
    void sendCallRejected(int callId);
    void sendCallMuted(int callId);
    void sendCallUnmuted(int callId);
    void sendLog(QString text);
    void sendError(QString text);
    void sendHeadsetConnected(QString name);
    void sendHeadsetRemoved(QString name);
    void sendHeadsetAvailable(QString name);

private:
    // The kit's call id as a number; an id that is not a whole number in
    // range is reported as an error and gives none.
    std::optional<int> callNumber(const std::string& callId);

    std::atomic<int> m_activeCallId{0};
    std::unique_ptr<dsea::callcontrol::sdk::ICallControlInstance> m_kitInstance;
    std::shared_ptr<dsea::callcontrol::sdk::ICallControl> m_callControl;
};

} // namespace zuv
