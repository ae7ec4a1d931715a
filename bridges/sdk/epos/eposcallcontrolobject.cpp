/*
 * Hands call commands on to the one process-wide eposKit and itself remembers only the listener
 * and whether it was started.
 */
#include "eposcallcontrolobject.h"

#include "eposkit.h"

namespace zuv {

eposCallControl::eposCallControl(dsea::callcontrol::sdk::ICallControlListener* listener)
    : m_listener(listener)
{
}

eposCallControl::~eposCallControl()
{
    // Without this the kit would keep its listener pointer beyond this object's life. After an
    // explicit stop the flag is false, so the kit is not stopped twice.
    if (m_started)
        stop();
}

void eposCallControl::start()
{
    m_started = true;
    eposKit::instance().start(m_listener);
}

void eposCallControl::stop()
{
    eposKit::instance().stop();
    m_started = false;
}

void eposCallControl::outgoingCall(const std::string& callId)
{
    eposKit::instance().outgoingCall(callId);
}

void eposCallControl::incomingCall(const std::string& callId)
{
    eposKit::instance().incomingCall(callId);
}

void eposCallControl::callActive(const std::string& callId)
{
    eposKit::instance().callActive(callId);
}

void eposCallControl::hold(const std::string& callId)
{
    eposKit::instance().hold(callId);
}

void eposCallControl::endCall(const std::string& callId)
{
    eposKit::instance().endCall(callId);
}

void eposCallControl::mute(bool muted)
{
    eposKit::instance().mute(muted);
}

} // namespace zuv
