#pragma once

/* The call-control core: application contexts and the headsets they hold,
 * the mode each headset is driven in (plain telephony, exclusive, or shared
 * through application IDs), the host's call and mute state turned into the
 * headset's outputs, and the headset's buttons and messages turned into
 * events. Every entry point is safe on any thread; events reach the handler
 * with no lock held. */

#include "hidlink.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define APP_CONTEXT_API 0xFFFFFFFFu

enum device_mode { MODE_NONE = 0, MODE_TELEPHONY = 1, MODE_EXCLUSIVE = 2, MODE_REPLICANT = 4 };
enum connection_state { CONNECTION_CONNECTING = 1, CONNECTION_CONNECTED = 2, CONNECTION_FAILED = 3 };

typedef struct app_context app_context;

/* APP_CONTEXT_API: the one context of the exported interface (made on first
 * use); 0: a new context with a random id; anything else: null. */
app_context* get_app_context(uint32_t id);
app_context* find_app_context(uint32_t id);
uint8_t release_app_context(app_context* context);
uint32_t app_context_id(const app_context* context);
void app_context_set_handler(app_context* context, headset_event_handler handler);

uint8_t headset_connect(app_context* context, const char* id, uint8_t use_ble);
uint8_t headset_disconnect(app_context* context);
uint8_t core_set_call_state(uint32_t application_id, int32_t state);
uint8_t core_set_mute_state(uint32_t application_id, uint8_t muted);
const char* call_state_name(int32_t state);

#ifdef __cplusplus
}
#endif
