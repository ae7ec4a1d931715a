#pragma once

#include "bridges/frame/abstractsdkprocess.h"
#include "callrecord.h"

#include <QList>
#include <QString>

namespace zuv {

// A bridge that keeps the program's calls in the order they were announced,
// each with what the headset should show for it, and pushes the flags of
// the call a command concerns to its headsets. The commands are served
// here, each with its log line; the headset's hook, mute and reject inputs
// act on the active call. A program says how a push reaches its headsets.
class callListProcess : public abstractSdkProcess
{
    Q_OBJECT

public:
    using abstractSdkProcess::abstractSdkProcess;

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

    virtual void pushHeadsetState(bool offHook, bool ringer, bool mute) = 0;

    // The headset's inputs on the active call. False, with nothing done,
    // when the active call has no record.
    bool hookFromHeadset(bool offHook);
    bool muteFromHeadset();
    bool rejectFromHeadset();

    void logCommand(const QString& text, int callId);
    // The record of a call; null when there is none.
    callRecord* findCall(int callId);

private:
    QList<callRecord>::iterator callAt(int callId);
    void answerCall(int callId);
    void setCallMute(int callId, bool mute);
    void pushCall(const callRecord& call);
    void removeCall(int callId);
    // Switches the headset off and forgets the active call, which has a record.
    void endActiveCall();

    int m_activeCallId = -1;
    QList<callRecord> m_calls;
};

} // namespace zuv
