// The kit functions of the stand-in: each is recorded as the tests read it
// back ("Yealink_SetRing(7,true)"), then done on the kit's devices.
#include "yealinkkit.h"
#include "yealinkstandin.h"

namespace {

// Every function below goes through this one instance, so they share its device table and call
// log.
zuv::yealinkStandIn& kit()
{
    return zuv::yealinkStandIn::instance();
}

template<typename... Args>
void record(const char* function, const Args&... args)
{
    kit().devices().record(QString::fromLatin1(function), args...);
}

// Gives 0 when the flag was kept and 1 when no device has the id. The call is recorded either way:
// Yealink_SetRing(7,true) without a device 7 is in the log and returns 1.
int setFlag(const char* function, const char* flag, int deviceId, bool value)
{
    record(function, deviceId, value);
    return kit().devices().set(deviceId, QString::fromLatin1(flag), value) ? 0 : 1;
}

} // namespace

extern "C" {

int Yealink_Initialize(Yealink_FirstScanDoneFunc firstScanDone, Yealink_DeviceAttachedFunc deviceAttached,
                       Yealink_DeviceRemovedFunc deviceRemoved, Yealink_RawInputFunc,
                       Yealink_TranslatedInputFunc translatedInput, const char*)
{
    record("Yealink_Initialize");
    // Four of the callbacks are passed on; the raw input callback and the closing text argument
    // are ignored.
    return kit().initialize({firstScanDone, deviceAttached, deviceRemoved, translatedInput});
}

void Yealink_Uninitialize(void)
{
    record("Yealink_Uninitialize");
    kit().uninitialize();
}

void Yealink_SetStdHidEventsFromYealinkDevices(bool enable)
{
    // Only recorded: no device flag changes, and the same goes for Yealink_SetSoftphoneReady.
    record("Yealink_SetStdHidEventsFromYealinkDevices", enable);
}

void Yealink_SetSoftphoneReady(bool ready)
{
    record("Yealink_SetSoftphoneReady", ready);
}

int Yealink_GetAttachedYealinkDeviceNumber(void)
{
    record("Yealink_GetAttachedYealinkDeviceNumber");
    // state() has one entry per attached device, so its size is the device count.
    return int(kit().devices().state().size());
}

int Yealink_GetAttachedYealinkDevices(int count, Yealink_DeviceInfo* devices)
{
    record("Yealink_GetAttachedYealinkDevices", count);
    // Without an array to fill the answer is 0, though the call is still recorded.
    return devices ? kit().fillDevices(count, devices) : 0;
}

void Yealink_FreeDeviceInfo(Yealink_DeviceInfo* device)
{
    if (!device)
        return;
    // The name must have been allocated with new[]. Clearing the pointer lets the same struct be
    // freed twice, as deleting null does nothing. The struct itself stays the caller's, and this
    // call is not recorded.
    delete[] device->deviceName;
    device->deviceName = nullptr;
}

int Yealink_GetHidWorkingState(int deviceId, int* state)
{
    record("Yealink_GetHidWorkingState", deviceId);
    return kit().hidWorkingState(deviceId, state);
}

int Yealink_SetHidWorkingState(int deviceId, int state)
{
    record("Yealink_SetHidWorkingState", deviceId, state);
    return kit().setHidWorkingState(deviceId, state);
}

int Yealink_SetOffHook(int deviceId, bool offHook)
{
    // "hook" here, like "ringer" and "mute" below, is a flag that kitDevices sets to false on
    // attach, so the control's "state" reply shows the change.
    return setFlag("Yealink_SetOffHook", "hook", deviceId, offHook);
}

int Yealink_SetRing(int deviceId, bool ring)
{
    return setFlag("Yealink_SetRing", "ringer", deviceId, ring);
}

int Yealink_SetMute(int deviceId, bool mute)
{
    return setFlag("Yealink_SetMute", "mute", deviceId, mute);
}

int Yealink_Reboot(int deviceId)
{
    record("Yealink_Reboot", deviceId);
    // Only tells whether the device exists; it stays attached and keeps its flags.
    return kit().devices().contains(deviceId) ? 0 : 1;
}

} // extern "C"
