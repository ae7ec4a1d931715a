#pragma once

#include <cstdint>
#include <ctime>

// The monotonic time timeout_ms from now, for the clock-based waits.
inline timespec platformDeadline(uint32_t timeoutMs)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    now.tv_sec += time_t(timeoutMs / 1000);
    now.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    if (now.tv_nsec >= 1000000000L) {
        now.tv_sec += 1;
        now.tv_nsec -= 1000000000L;
    }
    return now;
}
