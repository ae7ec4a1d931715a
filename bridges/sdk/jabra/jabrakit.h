#pragma once

// The Jabra kit's interface as the Jabra bridge uses it: initialising with
// callbacks for attached and removed devices and translated buttons, and
// setting a device's hook, ringer, mute and online state. The kit calls
// back from threads of its own.
//
// Built against a real kit (ZUV_JABRA_SDK_DIR), this includes the kit's
// own header instead; everything below is the project's stand-in.
#ifdef ZUV_JABRA_REAL_KIT
#include ZUV_JABRA_REAL_KIT
#else

#ifdef __cplusplus
#define JABRA_KIT_API extern "C" __attribute__((visibility("default")))
#else
#include <stdbool.h>
#define JABRA_KIT_API __attribute__((visibility("default")))
#endif

typedef enum Jabra_ReturnCode {
    Return_Ok = 0,
    Device_Unknown = 1,
    Not_Initialized = 2,
    Return_ParameterFail = 3
} Jabra_ReturnCode;

// A button as the kit translates it.
typedef enum Jabra_HidInput {
    Undefined = 0,
    OffHook = 1,
    Mute = 2,
    Flash = 3,
    Redial = 4,
    Key0 = 5,
    Key1 = 6,
    Key2 = 7,
    Key3 = 8,
    Key4 = 9,
    Key5 = 10,
    Key6 = 11,
    Key7 = 12,
    Key8 = 13,
    Key9 = 14,
    KeyStar = 15,
    KeyPound = 16,
    KeyClear = 17,
    Online = 18,
    SpeedDial = 19,
    VoiceMail = 20,
    LineBusy = 21,
    RejectCall = 22,
    OutOfRange = 23,
    PseudoOffHook = 24,
    Button1 = 25,
    Button2 = 26,
    Button3 = 27,
    VolumeUp = 28,
    VolumeDown = 29,
    FireAlarm = 30,
    JackConnection = 31,
    QDConnection = 32,
    HeadsetConnection = 33
} Jabra_HidInput;

// Who handles a device's buttons: 2 hands them to the kit's translation.
typedef enum Jabra_HidState {
    HID_STATE_NONE = 0,
    HID_STATE_STANDARD = 1,
    HID_STATE_TRANSLATED = 2
} Jabra_HidState;

// An attached device; the receiver of the attach callback frees it.
typedef struct Jabra_DeviceInfo {
    unsigned short deviceId;
    unsigned short connection;
    unsigned short parentDeviceId;
    bool isDongle;
    unsigned short errorStatus;
} Jabra_DeviceInfo;

typedef struct Jabra_ConfigParams Jabra_ConfigParams;

typedef void (*Jabra_FirstScanDone)(void);
typedef void (*Jabra_DeviceAttached)(Jabra_DeviceInfo deviceInfo);
typedef void (*Jabra_DeviceRemoved)(unsigned short deviceId);
typedef void (*Jabra_ButtonInDataRaw)(unsigned short deviceId, unsigned short usagePage, unsigned short usage,
                                      bool buttonInData);
typedef void (*Jabra_ButtonInDataTranslated)(unsigned short deviceId, Jabra_HidInput translatedInData,
                                             bool buttonInData);

// False when the kit runs already. Callbacks may be null.
JABRA_KIT_API bool Jabra_InitializeV2(Jabra_FirstScanDone firstScanDone, Jabra_DeviceAttached deviceAttached,
                                      Jabra_DeviceRemoved deviceRemoved, Jabra_ButtonInDataRaw buttonInDataRaw,
                                      Jabra_ButtonInDataTranslated buttonInDataTranslated,
                                      bool nonJabraDeviceDetection, Jabra_ConfigParams* configParams);
JABRA_KIT_API bool Jabra_Uninitialize(void);
JABRA_KIT_API Jabra_ReturnCode Jabra_SetSoftphoneReady(bool isReady);
JABRA_KIT_API Jabra_ReturnCode Jabra_SetHidWorkingState(unsigned short deviceId, Jabra_HidState state);
JABRA_KIT_API void Jabra_FreeDeviceInfo(Jabra_DeviceInfo deviceInfo);
JABRA_KIT_API Jabra_ReturnCode Jabra_SetOffHook(unsigned short deviceId, bool offHook);
JABRA_KIT_API Jabra_ReturnCode Jabra_SetRinger(unsigned short deviceId, bool ringer);
JABRA_KIT_API Jabra_ReturnCode Jabra_SetMute(unsigned short deviceId, bool mute);
JABRA_KIT_API Jabra_ReturnCode Jabra_SetOnline(unsigned short deviceId, bool online);
// UTF-8 text the kit keeps; never null.
JABRA_KIT_API const char* Jabra_GetErrorString(unsigned short errorStatus);

#endif
