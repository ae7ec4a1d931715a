#pragma once

#include "bridges/frame/abstractsdkprocess.h"
#include "apiworker.h"
#include "callrecord.h"
#include "deviceinfo.h"

#include <QList>
#include <QThread>

namespace zuv {

// The Jabra bridge: keeps the program's calls with what each should show on
// the headset, pushes the current one's state to every attached Jabra
// device through the apiWorker on its own thread, and turns the headset's
// buttons into the protocol's events.
class sdkProcess : public abstractSdkProcess
{
    Q_OBJECT

public:
    sdkProcess(int& argc, char** argv, const QString& serverName);
    // Waits for the worker thread, which ends once the kit has.
    ~sdkProcess() override;

protected:
    void setCallActivate(int callId) override;
    void setCallHold(int callId) override;
    void setCallUnhold(int callId) override;
    void setCallIncoming(int callId) override;
    // An incoming call whose headset does not ring.
    void setCallIncomingSilent(int callId) override;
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
    // Starts the kit on the first connection only.
    void init() override;
    void finish() override;

private Q_SLOTS:
    void deviceAttached(const zuv::deviceInfo& info);
    void deviceRemoved(ushort deviceId);
    void buttonInDataTranslated(ushort deviceId, Jabra_HidInput translatedInData, bool buttonInData);

private:
    void logCommand(const QString& text, int callId);
    callRecord* findCall(int callId);
    void pushHeadsetState(bool offHook, bool ringer, bool mute);
    // One apiWorker slot taking a device and a flag, queued.
    void callWorker(const char* slot, ushort device, bool flag);
    void pushCall(const callRecord& call);
    void answerCall(int callId);
    void muteCall(int callId, bool mute);
    void removeCall(int callId);
    // The headset's buttons for the current call.
    void hookFromHeadset(callRecord& call, bool offHook);
    void muteFromHeadset(callRecord& call);
    // Every flag off on the headset; the call goes.
    void endFromHeadset(const QString& logText);

    QThread m_workerThread;
    // One entry per device attached and not removed since.
    QList<ushort> m_attachedDevices;
    QList<callRecord> m_calls;
    int m_activeCallId = -1;
};

} // namespace zuv
