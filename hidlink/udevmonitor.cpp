/*
 * Turns udev's hidraw events into callbacks on a thread of its own. Starting builds the udev
 * context, the netlink monitor and the stop event, and only then the thread, which polls both
 * descriptors and dispatches what the monitor receives. Stopping signals the event, joins the
 * thread and only then frees what the thread was using.
 */
#include "udevmonitor.h"
#include "platform.h"
#include "transportlog.h"

#include <cerrno>
#include <cstring>
#include <libudev.h>
#include <new>
#include <poll.h>
#include <system_error>
#include <thread>

struct hid_hotplug_monitor {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    os_platform_event* stop = nullptr;
    hid_hotplug_callback callback = nullptr;
    void* callbackContext = nullptr;
    std::thread thread;
};

namespace {

// The thread must have been joined or never started: destroying a joinable std::thread ends the
// process.
void freeMonitor(hid_hotplug_monitor* monitor)
{
    udev_monitor_unref(monitor->monitor);
    udev_unref(monitor->context);
    os_platform_destroy_event(monitor->stop);
    delete monitor;
}

void dispatch(hid_hotplug_monitor* monitor)
{
    udev_device* device = udev_monitor_receive_device(monitor->monitor);
    if (!device)
        return;
    const char* node = udev_device_get_devnode(device);
    const int action = hid_hotplug_action_of(udev_device_get_subsystem(device), udev_device_get_action(device), node);
    if (action != HID_HOTPLUG_IGNORED)
        monitor->callback(action, node, monitor->callbackContext);
    // The node string belongs to the device, so the device is released only after the callback has
    // returned; a callback that needs the path later has to copy it.
    udev_device_unref(device);
}

void listen(hid_hotplug_monitor* monitor)
{
    pollfd fds[2] = {{os_platform_event_fd(monitor->stop), POLLIN, 0}, {udev_monitor_get_fd(monitor->monitor), POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            // A signal that interrupts poll() is no failure, so the wait simply starts again.
            if (errno == EINTR)
                continue;
            transport_log(OS_LOG_ERROR, "Hot-plug monitor stopped: %s", strerror(errno));
            return;
        }
        // Stop is looked at first, so it wins over device events that arrived in the same wake-up.
        if (fds[0].revents & POLLIN)
            return;
        if (fds[1].revents & POLLIN)
            dispatch(monitor);
    }
}

bool listening(hid_hotplug_monitor* monitor)
{
    monitor->context = udev_new();
    monitor->monitor = monitor->context ? udev_monitor_new_from_netlink(monitor->context, "udev") : nullptr;
    monitor->stop = os_platform_create_event();
    // The filter goes in before receiving is enabled, so it already holds for the first event.
    return monitor->monitor && monitor->stop
        && udev_monitor_filter_add_match_subsystem_devtype(monitor->monitor, "hidraw", nullptr) >= 0
        && udev_monitor_enable_receiving(monitor->monitor) >= 0;
}

} // namespace

int hid_hotplug_action_of(const char* subsystem, const char* action, const char* node)
{
    // The null tests must come before strcmp(). For "hidraw" with a node, "add" gives
    // HID_HOTPLUG_ADDED, while "change" falls through to HID_HOTPLUG_IGNORED.
    if (!subsystem || !action || !node || !*node || strcmp(subsystem, "hidraw") != 0)
        return HID_HOTPLUG_IGNORED;
    if (strcmp(action, "add") == 0)
        return HID_HOTPLUG_ADDED;
    if (strcmp(action, "remove") == 0)
        return HID_HOTPLUG_REMOVED;
    return HID_HOTPLUG_IGNORED;
}

hid_hotplug_monitor* hid_hotplug_start(hid_hotplug_callback callback, void* context)
{
    if (!callback)
        return nullptr;
    auto* monitor = new (std::nothrow) hid_hotplug_monitor;
    if (!monitor)
        return nullptr;
    monitor->callback = callback;
    monitor->callbackContext = context;
    if (!listening(monitor)) {
        transport_log(OS_LOG_ERROR, "Failed to listen to udev for headsets plugged in or out");
        freeMonitor(monitor);
        return nullptr;
    }
    try {
        // Started last, because the thread reads the monitor's fields at once and without a lock.
        // The constructor throws when no thread can be created; the catch keeps that from leaving
        // a C interface.
        monitor->thread = std::thread(listen, monitor);
    } catch (const std::system_error& error) {
        transport_log(OS_LOG_ERROR, "Failed to create the hot-plug thread: %s", error.what());
        freeMonitor(monitor);
        return nullptr;
    }
    return monitor;
}

void hid_hotplug_stop(hid_hotplug_monitor* monitor)
{
    if (!monitor)
        return;
    os_platform_set_event(monitor->stop);
    monitor->thread.join();
    freeMonitor(monitor);
}
