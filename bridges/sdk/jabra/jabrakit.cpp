// The stand-in kit's C functions: each hands over to the one jabraStandIn.
#include "jabrakit.h"
#include "jabrastandin.h"

using zuv::jabraStandIn;

// The config parameters are ignored; the other arguments go on unchanged.
bool Jabra_InitializeV2(Jabra_FirstScanDone firstScanDone, Jabra_DeviceAttached deviceAttached,
                        Jabra_DeviceRemoved deviceRemoved, Jabra_ButtonInDataRaw buttonInDataRaw,
                        Jabra_ButtonInDataTranslated buttonInDataTranslated, bool nonJabraDeviceDetection,
                        Jabra_ConfigParams*)
{
    return jabraStandIn::instance().initialize(firstScanDone, deviceAttached, deviceRemoved, buttonInDataRaw,
                                               buttonInDataTranslated, nonJabraDeviceDetection);
}

// False when the kit is not running, so a second call in a row changes nothing but the record.
bool Jabra_Uninitialize(void)
{
    return jabraStandIn::instance().uninitialize();
}

// The ready state is only recorded; the return code tells whether the kit runs.
Jabra_ReturnCode Jabra_SetSoftphoneReady(bool isReady)
{
    return jabraStandIn::instance().setSoftphoneReady(isReady);
}

Jabra_ReturnCode Jabra_SetHidWorkingState(unsigned short deviceId, Jabra_HidState state)
{
    return jabraStandIn::instance().setHidWorkingState(deviceId, state);
}

// Only leaves a record: the structure is passed by value and holds no pointers.
void Jabra_FreeDeviceInfo(Jabra_DeviceInfo deviceInfo)
{
    jabraStandIn::instance().freeDeviceInfo(deviceInfo);
}

// The flag setters share setFlag. The first text names the call in the record, the second the
// device state: offHook true for device 3 sets its "hook" to true.
Jabra_ReturnCode Jabra_SetOffHook(unsigned short deviceId, bool offHook)
{
    return jabraStandIn::instance().setFlag("SetOffHook", "hook", deviceId, offHook);
}

Jabra_ReturnCode Jabra_SetRinger(unsigned short deviceId, bool ringer)
{
    return jabraStandIn::instance().setFlag("SetRinger", "ringer", deviceId, ringer);
}

Jabra_ReturnCode Jabra_SetMute(unsigned short deviceId, bool mute)
{
    return jabraStandIn::instance().setFlag("SetMute", "mute", deviceId, mute);
}

Jabra_ReturnCode Jabra_SetOnline(unsigned short deviceId, bool online)
{
    return jabraStandIn::instance().setFlag("SetOnline", "online", deviceId, online);
}

// Points to a string literal, so it stays valid and must not be freed.
const char* Jabra_GetErrorString(unsigned short errorStatus)
{
    return jabraStandIn::instance().errorString(errorStatus);
}
