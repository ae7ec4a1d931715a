#pragma once

#include "bridges/frame/abstractsdkprocess.h"
#include "apiworker.h"
#include "callrecord.h"

#include <QList>
#include <QThread>

namespace zuv {

// hsbridge3: the bridge for one Yealink headset at a time. It keeps the
// main program's calls with what each should show on the headset, pushes
// the active call's flags to the device in use through the apiWorker, and
// turns the headset's inputs, a number dialled on its keypad among them,
// into protocol events.
class sdkProcess : public abstractSdkProcess
{
    Q_OBJECT

public:
    sdkProcess(int& argc, char** argv, const QString& serverName);
    ~sdkProcess() override;

public Q_SLOTS:
    void buttonPressed(int translatedInData, bool buttonInData, const QString& number);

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
    void logCommand(const char* text, int callId);
    QList<callRecord>::iterator callAt(int callId);
    callRecord* findCall(int callId);
    void answerCall(int callId);
    void setCallMute(int callId, bool mute);
    void pushHeadsetState(bool offHook, bool ringer, bool mute);
    void pushCall(const callRecord& call);
    void removeCall(int callId);
    void hookInput(bool pressed, const QString& number);
    void muteInput();
    void rejectInput();
    // Switches the headset off and forgets the active call; it must have a record.
    void endActiveCall();
    static QString inputName(int input);

    QThread m_workerThread;
    int m_activeCallId = -1;
    QList<callRecord> m_calls;
};

} // namespace zuv
