#pragma once

#include "jabrakit.h"

#include "bridges/sdk/kitcontrol/kitdriver.h"
#include "bridges/sdk/kitcontrol/kitstandin.h"

#include <mutex>

namespace zuv {

// The stand-in Jabra kit behind jabrakit.h: keeps what the bridge set per
// device and turns the control's operations into the kit's callbacks, which
// run on the kit's own thread. One for the process, kept until it ends.
class jabraStandIn : public kitDriver
{
public:
    static jabraStandIn& instance();

    bool initialize(Jabra_FirstScanDone firstScanDone, Jabra_DeviceAttached deviceAttached,
                    Jabra_DeviceRemoved deviceRemoved, Jabra_ButtonInDataRaw buttonInDataRaw,
                    Jabra_ButtonInDataTranslated buttonInDataTranslated, bool nonJabraDeviceDetection);
    bool uninitialize();
    Jabra_ReturnCode setSoftphoneReady(bool isReady);
    Jabra_ReturnCode setHidWorkingState(unsigned short deviceId, Jabra_HidState state);
    void freeDeviceInfo(const Jabra_DeviceInfo& deviceInfo);
    // function: the kit call's name for the record; flag: the device's state it sets.
    Jabra_ReturnCode setFlag(const char* function, const char* flag, unsigned short deviceId, bool value);
    const char* errorString(unsigned short errorStatus);

    QString attached(int id, const QJsonObject& command) override;
    QString detached(int id) override;
    // "answer" and "hangup" are the hook going off and on; "mute", "reject",
    // "online", "flash" and "redial" their inputs; "input" sends the number
    // in "input" as it is.
    QString press(int id, const QString& button, bool value, const QJsonObject& command) override;
    QString key(int id, const QString& key) override;

private:
    jabraStandIn();

    struct callbacks
    {
        Jabra_FirstScanDone firstScanDone = nullptr;
        Jabra_DeviceAttached deviceAttached = nullptr;
        Jabra_DeviceRemoved deviceRemoved = nullptr;
        Jabra_ButtonInDataTranslated buttonInDataTranslated = nullptr;
    };
    callbacks current() const;
    Jabra_ReturnCode deviceCall(unsigned short deviceId) const;
    void announce(const Jabra_DeviceInfo& deviceInfo);
    QString translated(int id, int input, bool pressed);

    mutable std::mutex m_mutex;
    callbacks m_callbacks;
    kitStandIn m_kit;
};

} // namespace zuv
