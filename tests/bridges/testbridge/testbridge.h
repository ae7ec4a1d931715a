#pragma once

#include "bridges/frame/abstractsdkprocess.h"

// A bridge program for the frame's tests: it answers every operation the
// frame calls with a "log" event naming it and its argument ("setCallHold
// 105", "init"), so a test reads on its own connection what was asked, in
// order. "test" with everyEventsNumber also sends every event of the
// protocol once. Before any client it sends a log line, which the frame
// must drop.
class testBridge : public zuv::abstractSdkProcess
{
    Q_OBJECT

public:
    static constexpr int everyEventsNumber = 99;

    testBridge(int& argc, char** argv, const QString& serverName);

protected:
    void setCallActivate(int callId) override { record("setCallActivate", callId); }
    void setCallHold(int callId) override { record("setCallHold", callId); }
    void setCallUnhold(int callId) override { record("setCallUnhold", callId); }
    void setCallIncoming(int callId) override { record("setCallIncoming", callId); }
    void setCallOutgoing(int callId) override { record("setCallOutgoing", callId); }
    void setCallMicrophoneMute(int callId) override { record("setCallMicrophoneMute", callId); }
    void setCallMicrophoneUnmute(int callId) override { record("setCallMicrophoneUnmute", callId); }
    void setCallLocalAnswer(int callId) override { record("setCallLocalAnswer", callId); }
    void setCallLocalHangup(int callId) override { record("setCallLocalHangup", callId); }
    void setCallLocalReject(int callId) override { record("setCallLocalReject", callId); }
    void setCallRemoteAnswer(int callId) override { record("setCallRemoteAnswer", callId); }
    void setCallRemoteHangup(int callId) override { record("setCallRemoteHangup", callId); }
    void setCallRemoteReject(int callId) override { record("setCallRemoteReject", callId); }
    void setTest(int number) override;
    void init() override;
    void finish() override;

private:
    void record(const char* operation, int argument);
    void sendEveryEvent();
};
