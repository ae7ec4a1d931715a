#pragma once

/* What the report functions need of an opened device. */

#include "hidtransport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The handle's collections, null for a null handle. */
hid_collection* hid_handle_collections(hid_handle* handle);
/* The open node of a collection of the handle, or -1. */
int hid_handle_node_fd(hid_handle* handle, const hid_collection* collection);

#ifdef __cplusplus
}
#endif
