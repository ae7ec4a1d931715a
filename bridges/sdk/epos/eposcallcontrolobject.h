#pragma once

#include "eposcallcontrol.h"

namespace zuv {

// The call-control object the stand-in's instance hands out: passes every
// call to the kit, which reaches the listener while this object is started.
class eposCallControl : public dsea::callcontrol::sdk::ICallControl
{
public:
    explicit eposCallControl(dsea::callcontrol::sdk::ICallControlListener* listener);
    ~eposCallControl() override;
    eposCallControl(const eposCallControl&) = delete;
    eposCallControl& operator=(const eposCallControl&) = delete;

    void start() override;
    void stop() override;
    void outgoingCall(const std::string& callId) override;
    void incomingCall(const std::string& callId) override;
    void callActive(const std::string& callId) override;
    void hold(const std::string& callId) override;
    void endCall(const std::string& callId) override;
    void mute(bool muted) override;

private:
    dsea::callcontrol::sdk::ICallControlListener* m_listener;
    bool m_started = false;
};

} // namespace zuv
