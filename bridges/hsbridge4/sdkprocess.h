#pragma once

#include "bridges/frame/abstractsdkprocess.h"
#include "hid.h"

#include <set>

namespace zuv {

// The Poly bridge: one Poly headset through hidlink. The program's commands
// become hidlink call and mute states; hidlink's events, which arrive on
// its own threads, are re-posted to this thread and become protocol events.
// Every hidlink call is made on this thread.
class sdkProcess : public abstractSdkProcess
{
    Q_OBJECT

public:
    sdkProcess(int& argc, char** argv, const QString& serverName);
    ~sdkProcess() override;

Q_SIGNALS:
    void sdkEventReceived(int event);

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

private Q_SLOTS:
    void handleSdkEvent(int event);
    void deviceAttached(const QString& serialNumber);
    void deviceDetached(const QString& serialNumber);

private:
    static void eventCallback(int event);

    void logCommand(const char* text, int callId);
    void answerCall(int callId);
    void removeCall(int callId);
    // The headset's state, kept so that a headset plugged in again during a
    // call shows it.
    void setCallState(int state);
    void setMuteState(bool muted);
    void disconnectHeadset();
    void headsetRemoved(const QString& name);

    int m_activeCallId = -1;
    std::set<int> m_callIds;
    bool m_isConnected = false;
    QString m_connectedSerial;
    hid m_hid;
    int m_callState = 0;
    bool m_muted = false;
    // "headsetConnected" went out and no "headsetRemoved" since.
    bool m_announced = false;
};

} // namespace zuv
