#pragma once

#include "calllistener.h"
#include "bridges/frame/abstractsdkprocess.h"

namespace zuv {

// The EPOS bridge: call commands go to the kit's call-control object, call
// ids as decimal texts; the kit's notifications come back as events, and a
// call action taken on the headset is carried out on the kit like the
// matching command. Every kit call is made on this thread.
class sdkProcess : public abstractSdkProcess
{
    Q_OBJECT

public:
    sdkProcess(int& argc, char** argv, const QString& serverName);

protected:
    void setCallActivate(int callId) override;
    void setCallHold(int callId) override;
    void setCallUnhold(int callId) override;
    void setCallIncoming(int callId) override;
    void setCallOutgoing(int callId) override;
    void setCallMicrophoneMute(int callId) override;
    void setCallMicrophoneUnmute(int callId) override;
    void setCallLocalAnswer(int callId) override;
    void setCallLocalHangup(int callId) override;
    void setCallLocalReject(int callId) override;
    void setCallRemoteAnswer(int callId) override;
    void setCallRemoteHangup(int callId) override;
    void setCallRemoteReject(int callId) override;
    void setTest(int number) override;
    void init() override;
    void finish() override;

private:
    using callOperation = void (dsea::callcontrol::sdk::ICallControl::*)(const std::string&);
    enum currentCall { asItIs, current };

    // One command: the call made current or not, the kit operation (none:
    // null) with the call id as text, then the log line (none: null) that
    // ends in the call id.
    void carryOut(int callId, currentCall makes, callOperation operation, const char* logText);
    void muteKit(int callId, bool muted, const char* logText);

    callListener m_listener;
};

} // namespace zuv
