#pragma once

// The Yealink USB kit's interface as the Yealink bridge uses it: the
// functions, records and callbacks it calls. The kit calls back from
// threads of its own.
//
// Built against a real kit (ZUV_YEALINK_SDK_DIR), this includes the kit's
// own header instead; everything below is the project's stand-in.
#ifdef ZUV_YEALINK_REAL_KIT
#include ZUV_YEALINK_REAL_KIT
#else

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define YEALINK_API __attribute__((visibility("default")))

// The translated inputs a headset reports.
typedef enum Yealink_HidInput {
    Yealink_Undefined = 0,
    Yealink_OffHook = 1,
    Yealink_Mute = 2,
    Yealink_Flash = 3,
    Yealink_Hold = 4,
    Yealink_Redial = 5,
    Yealink_Line = 6,
    Yealink_SpeakerPhone = 7,
    Yealink_Send = 8,
    Yealink_Reject = 9,
    Yealink_SpeedDial = 10,
    Yealink_VoiceMail = 11,
    Yealink_LedRinger = 12,
    Yealink_LineBusyTone = 13,
    Yealink_Key0 = 14,
    Yealink_Key9 = 23,
    Yealink_KeyStar = 24,
    Yealink_KeyPound = 25,
    Yealink_KeyDelete = 26,
    Yealink_KeyVolumeUp = 27,
    Yealink_KeyVolumeDown = 28,
    Yealink_KeyFastForward = 29,
    Yealink_KeyRewind = 30,
    Yealink_KeyScanNextTrack = 31,
    Yealink_KeyScanPreviousTrack = 32,
    Yealink_KeyStop = 33,
    Yealink_KeyPlayPause = 34
} Yealink_HidInput;

// One attached device. The kit fills the record; Yealink_FreeDeviceInfo
// releases what the kit allocated inside it.
typedef struct Yealink_DeviceInfo {
    int deviceId;
    char* deviceName;
} Yealink_DeviceInfo;

typedef void (*Yealink_FirstScanDoneFunc)(void);
typedef void (*Yealink_DeviceAttachedFunc)(Yealink_DeviceInfo* device);
typedef void (*Yealink_DeviceRemovedFunc)(int deviceId);
typedef void (*Yealink_RawInputFunc)(int deviceId, const unsigned char* data, int length);
typedef void (*Yealink_TranslatedInputFunc)(int deviceId, Yealink_HidInput input, bool pressed);

// Starts the kit. The callbacks come on the kit's own threads; any may be
// null. Returns 0 on success.
YEALINK_API int Yealink_Initialize(Yealink_FirstScanDoneFunc firstScanDone,
                                   Yealink_DeviceAttachedFunc deviceAttached,
                                   Yealink_DeviceRemovedFunc deviceRemoved,
                                   Yealink_RawInputFunc rawInput,
                                   Yealink_TranslatedInputFunc translatedInput,
                                   const char* configuration);
YEALINK_API void Yealink_Uninitialize(void);

YEALINK_API void Yealink_SetStdHidEventsFromYealinkDevices(bool enable);
YEALINK_API void Yealink_SetSoftphoneReady(bool ready);

YEALINK_API int Yealink_GetAttachedYealinkDeviceNumber(void);
// Fills at most count records; returns how many it filled.
YEALINK_API int Yealink_GetAttachedYealinkDevices(int count, Yealink_DeviceInfo* devices);
YEALINK_API void Yealink_FreeDeviceInfo(Yealink_DeviceInfo* device);

// Both return 0 on success.
YEALINK_API int Yealink_GetHidWorkingState(int deviceId, int* state);
YEALINK_API int Yealink_SetHidWorkingState(int deviceId, int state);

YEALINK_API int Yealink_SetOffHook(int deviceId, bool offHook);
YEALINK_API int Yealink_SetRing(int deviceId, bool ring);
YEALINK_API int Yealink_SetMute(int deviceId, bool mute);
YEALINK_API int Yealink_Reboot(int deviceId);

#ifdef __cplusplus
}
#endif

#endif // ZUV_YEALINK_REAL_KIT
