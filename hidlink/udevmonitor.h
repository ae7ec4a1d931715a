#pragma once

/* Hot-plug of hidraw nodes, as udev announces them: a thread that sleeps in
 * poll() on the monitor's socket and a stop event, so nothing wakes while
 * nothing is plugged. The callback runs on that thread. */

#ifdef __cplusplus
extern "C" {
#endif

enum hid_hotplug_action { HID_HOTPLUG_IGNORED = 0, HID_HOTPLUG_ADDED = 1, HID_HOTPLUG_REMOVED = 2 };

/* node: the device node, "/dev/hidraw3" */
typedef void (*hid_hotplug_callback)(int action, const char* node, void* context);

typedef struct hid_hotplug_monitor hid_hotplug_monitor;

/* Null (logged) when udev cannot be listened to. */
hid_hotplug_monitor* hid_hotplug_start(hid_hotplug_callback callback, void* context);
/* Stops the thread and frees the monitor; not from its own callback. */
void hid_hotplug_stop(hid_hotplug_monitor* monitor);

/* What an event means to the callback: a hidraw node that came or went, or
 * nothing (another subsystem, another action, no node). */
int hid_hotplug_action_of(const char* subsystem, const char* action, const char* node);

#ifdef __cplusplus
}
#endif
