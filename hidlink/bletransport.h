#pragma once

/* The Bluetooth transport table ("BLE"). This build carries no radio I/O:
 * it opens any address, describes every device with the call-control data
 * report alone, refuses every usage, and reports a send of call-control data
 * as a lost device, so a Bluetooth connect always ends failed. */

#include "hidtransport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BLE_ADDRESS_MAX_LENGTH 17

extern const hid_transport ble_hid_transport;

#ifdef __cplusplus
}
#endif
