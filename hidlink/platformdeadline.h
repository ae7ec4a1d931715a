#pragma once

#include <cstdint>
#include <pthread.h>
#include <ctime>

// Deadlines of timed waits: timeout_ms after a clock's present time.

inline timespec deadlineAfter(timespec now, uint32_t timeoutMs)
{
    now.tv_sec += time_t(timeoutMs / 1000);
    now.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    if (now.tv_nsec >= 1000000000L) {
        now.tv_sec += 1;
        now.tv_nsec -= 1000000000L;
    }
    return now;
}

// The monotonic time timeout_ms from now, for the clock-based waits.
inline timespec platformDeadline(uint32_t timeoutMs)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return deadlineAfter(now, timeoutMs);
}

// A condition variable whose timed waits use the monotonic clock.
inline int initMonotonicCondition(pthread_cond_t* condition)
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    const int result = pthread_cond_init(condition, &attributes);
    pthread_condattr_destroy(&attributes);
    return result;
}
