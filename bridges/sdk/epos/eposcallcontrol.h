#pragma once

// The EPOS call-control kit as hsbridge1 uses it: an instance made for the
// application hands out one call-control object; the kit reports devices,
// call actions taken on the headset and the mute button to a listener, on
// a thread of its own. Call ids are texts of the application's choosing,
// reported back as they were given.
//
// Built against a real kit (ZUV_EPOS_SDK_DIR), this includes the kit's own
// header instead; everything below is the project's stand-in.
#ifdef ZUV_EPOS_REAL_KIT
#include ZUV_EPOS_REAL_KIT
#else

#include <memory>
#include <string>

namespace dsea::callcontrol::sdk {

// Who the kit serves.
struct ApplicationInfo
{
    std::string name;
    std::string company;
    std::string version;
};

// A headset as the kit reports it.
struct Device
{
    std::string name;
};

class ILogger
{
public:
    virtual ~ILogger() = default;
    virtual void log(const std::string& message) = 0;
};

class ICallControlListener
{
public:
    virtual ~ICallControlListener() = default;
    virtual void onLoginStatusChanged(int status) = 0;
    virtual void onDeviceAvailable(const Device& device) = 0;
    virtual void onDeviceUnavailable(const Device& device) = 0;
    virtual void onDeviceConnected(const Device& device) = 0;
    virtual void onDeviceDisconnected(const Device& device) = 0;
    virtual void onCallAccepted(const std::string& callId) = 0;
    virtual void onCallHeld(const std::string& callId) = 0;
    virtual void onCallResumed(const std::string& callId) = 0;
    virtual void onCallEnded(const std::string& callId) = 0;
    virtual void onCallRejected(const std::string& callId) = 0;
    virtual void onMuteChanged(bool muted) = 0;
    virtual void onOffHook(const std::string& text) = 0;
    virtual void onRedial(const std::string& text) = 0;
};

// Drives the devices; the listener hears of nothing before start and of
// nothing after stop has returned.
class ICallControl
{
public:
    virtual ~ICallControl() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void outgoingCall(const std::string& callId) = 0;
    virtual void incomingCall(const std::string& callId) = 0;
    virtual void callActive(const std::string& callId) = 0;
    virtual void hold(const std::string& callId) = 0;
    virtual void endCall(const std::string& callId) = 0;
    virtual void mute(bool muted) = 0;
};

class ICallControlInstance
{
public:
    virtual ~ICallControlInstance() = default;
    virtual std::shared_ptr<ICallControl> getCallControl() = 0;
};

// The caller owns the instance and deletes it; listener and logger must
// outlive it. reserved is null.
__attribute__((visibility("default"))) ICallControlInstance*
CreateCallControlInstance(const ApplicationInfo& application, ICallControlListener* listener, ILogger* logger,
                          void* reserved);

} // namespace dsea::callcontrol::sdk

#endif
