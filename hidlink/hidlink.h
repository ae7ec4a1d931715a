#pragma once

/* hidlink: call control of USB telephony headsets. A host registers one
 * event handler, connects a headset by its serial number, tells the library
 * its call and mute state, and receives the headset's buttons as events.
 * The handler runs on the connecting thread, the library's platform thread
 * or a headset's receive thread, never with a library lock held.
 * Booleans are one byte (0 false, 1 true). */

#include "hidlinkexport.h"
#include "hidtransport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum call_state {
    STATE_IDLE = 0,
    STATE_INCOMING = 1,
    STATE_OUTGOING = 2,
    STATE_ACTIVE = 3,
    STATE_ACTIVE_AND_INCOMING = 4,
    STATE_ACTIVE_AND_HELD = 5,
    STATE_HELD = 6
} call_state;

typedef enum headset_event {
    EVENT_ANSWER = 0,
    EVENT_TERMINATE = 1,
    EVENT_REJECT = 2,
    EVENT_HOLD = 3,
    EVENT_RESUME = 4,
    EVENT_REDIAL = 5,
    EVENT_FLASH = 6,
    EVENT_MUTE = 7,
    EVENT_UNMUTE = 8,
    EVENT_DISCONNECT = 9,
    EVENT_CONNECT_SUCCESS = 10,
    EVENT_CONNECT_FAILED = 11
} headset_event;

/* The library's own numbers for the headset usages it understands. */
typedef enum usage_id {
    USAGE_TEL_HOOK = 0,
    USAGE_TEL_MUTE = 1,
    USAGE_TEL_FLASH = 2,
    USAGE_TEL_RING = 3,
    USAGE_REDIAL = 4,
    USAGE_REJECT = 5,
    USAGE_HOLD = 6,
    USAGE_CC_DATA = 7,
    USAGE_HID2_EXCLUSIVE = 8,
    USAGE_HID2_TALK_BTN = 9,
    USAGE_HID2_MUTE_REQ = 10,
    USAGE_HID2_MUTE_CHANGED = 11,
    USAGE_HID2_MUTE_FEATURE_REPORT = 12,
    USAGE_HID2_FLASH = 13,
    USAGE_HID2_RING = 14,
    USAGE_HID2_REJECT = 15,
    USAGE_HID2_HOLD = 16,
    USAGE_HID2_ACTIVE_CALL = 17,
    USAGE_HID2_ROUTING = 18,
    USAGE_HID2_EXCLUSIVE_FEATURE_REPORT = 19,
    USAGE_HID_LEGACY_TALK_BTN = 20,
    USAGE_HID_LEGACY_FLASH = 21,
    USAGE_INVALID = 255
} usage_id;

typedef void (*headset_event_handler)(int event);

HIDLINK_EXPORT uint8_t register_event_handler(headset_event_handler handler);
HIDLINK_EXPORT uint8_t connect_headset(const char* serial);
HIDLINK_EXPORT uint8_t connect_bt_headset(const char* address);
HIDLINK_EXPORT uint8_t disconnect_headset(void);
HIDLINK_EXPORT uint8_t set_call_state(int32_t state);
HIDLINK_EXPORT uint8_t set_mute_state(uint8_t muted);

/* Log sinks (levels 0 DEBUG, 1 INFO, 2 WARN, 3 ERROR): the library's log,
 * once it is initialised (null: standard output again); the USB transport's
 * own messages until the first connect takes them into the library's log. */
HIDLINK_EXPORT void os_platform_logging_handler(os_platform_log_sink sink);
HIDLINK_EXPORT void set_logging_handler(os_platform_log_sink sink);

/* The HID device interface is declared in hidtransport.h. */

#ifdef __cplusplus
}
#endif
