#pragma once

#include "hidlink.h"

#include <cstdint>

// The call-control core's one lock, taken by every entry point (host,
// platform and receive threads alike). Events and device removals asked for
// while it is held run in order once the outermost holder on the thread lets
// go, so a handler never runs under the lock and may call the library again.
class coreLock
{
public:
    coreLock();
    ~coreLock();
    coreLock(const coreLock&) = delete;
    coreLock& operator=(const coreLock&) = delete;

    static void deferEvent(headset_event_handler handler, int event);
    static void deferRemoval(uint32_t deviceHandle);
};
