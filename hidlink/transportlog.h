#pragma once

/* The USB HID transport's own log sink: its messages go there, or nowhere
 * while no sink is set. */

#include "hidlinkexport.h"
#include "platform.h"

#ifdef __cplusplus
extern "C" {
#endif

HIDLINK_EXPORT void set_logging_handler(os_platform_log_sink sink);
void transport_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* Formats one message to sink; nothing when the sink or the format is null.
 * Each transport table keeps a sink of its own. */
void transport_vlog_to(os_platform_log_sink sink, int level, const char* format, va_list arguments);

#ifdef __cplusplus
}
#endif
