#pragma once

/* The device manager: the headsets the core asked for, each with the map of
 * its reports, and one platform thread that does all device work that may
 * block, fed by a task queue. The core speaks to it in usage ids and device
 * handles only. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a connected headset offers, as a sum of these. */
enum connection_flag {
    CONNECTION_TELEPHONY = 1, /* pages 0x08, 0x09, 0x0B */
    CONNECTION_EXCLUSIVE = 2, /* page 0xFFA2 */
    CONNECTION_CC_DATA = 4,   /* page 0xFF1B */
    CONNECTION_LEGACY = 16    /* page 0xFFA0 */
};

typedef void (*platform_connection_callback)(uint32_t handle, uint32_t flags);
typedef void (*platform_input_callback)(uint32_t handle, uint32_t usage, const uint8_t* data, uint16_t size,
                                        uint8_t absolute);
typedef void (*platform_presend_callback)(void* argument);

/* Opens the headset with that serial number (or Bluetooth address) and
 * writes its handle to *handle before any callback can name it; calls the
 * connection callback once before returning. True when it is open with
 * something to control. The callbacks are never called with a lock of the
 * manager held. */
uint8_t platform_connect(platform_connection_callback connection, platform_input_callback input, const char* id,
                         uint8_t use_ble, uint32_t* handle);
/* Queues a value for an output usage, or a read of a feature usage (no data). */
uint8_t platform_send_report(uint32_t handle, uint32_t usage, const uint8_t* data, uint8_t size, uint32_t delay_ms,
                             platform_presend_callback presend, void* argument);
uint8_t platform_reconnect(uint32_t handle);
/* Removes the device on the platform thread, or at once when that is not
 * running; the last removal ends the platform thread. Not to be called with
 * a lock held that the manager's callbacks take. */
uint8_t platform_disconnect(uint32_t handle);

/* The core's log: "[HLNK] text", when the level reaches the threshold. */
/* The table that headsets connected by serial number go through: the USB
 * table unless another is set (null sets the USB table again). */
struct hid_transport;
void platform_use_transport(const struct hid_transport* transport);

void platform_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void platform_set_log_threshold(uint32_t threshold);
uint8_t platform_initialize_if_needed(void);

#ifdef __cplusplus
}
#endif
