#pragma once

#include "bridges/calllist/calllistprocess.h"
#include "bridges/calllist/kitworkerthread.h"
#include "apiworker.h"
#include "deviceinfo.h"

#include <QList>

namespace zuv {

// The Jabra bridge: pushes the current call's state to every attached Jabra
// device through the apiWorker on its own thread, and turns the headset's
// buttons into the protocol's events.
class sdkProcess : public callListProcess
{
    Q_OBJECT

public:
    sdkProcess(int& argc, char** argv, const QString& serverName);

protected:
    // An incoming call whose headset does not ring.
    void setCallIncomingSilent(int callId) override;
    // Starts the kit on the first connection only.
    void init() override;
    void finish() override;
    void pushHeadsetState(bool offHook, bool ringer, bool mute) override;

private Q_SLOTS:
    void deviceAttached(const zuv::deviceInfo& info);
    void deviceRemoved(ushort deviceId);
    void buttonInDataTranslated(ushort deviceId, Jabra_HidInput translatedInData, bool buttonInData);

private:
    // One apiWorker slot taking a device and a flag, queued.
    void callWorker(const char* slot, ushort device, bool flag);

    // Ends once the kit has; the process waits for it.
    kitWorkerThread m_workerThread;
    // One entry per device attached and not removed since.
    QList<ushort> m_attachedDevices;
};

} // namespace zuv
