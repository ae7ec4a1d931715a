// Memory, time measurement and per-thread random numbers.
#include "platform.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr int64_t counterFrequency = 1000000000;

// rand() shares one state between threads; each thread draws from its own.
thread_local unsigned int randomState = 1;

} // namespace

void* os_platform_calloc(size_t count, size_t size)
{
    return calloc(count, size);
}

void os_platform_free(void* pointer)
{
    free(pointer);
}

int64_t os_platform_performance_counter(void)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * counterFrequency + now.tv_nsec;
}

int64_t os_platform_elapsed_ms(int64_t start, int64_t end)
{
    return end == 0 ? -1 : (end - start) * 1000 / counterFrequency;
}

int64_t os_platform_elapsed_us(int64_t start, int64_t end)
{
    return end == 0 ? -1 : (end - start) * 1000000 / counterFrequency;
}

void os_platform_seed_random(void)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The system time in 100-ns units, low 32 bits.
    const uint64_t ticks = uint64_t(now.tv_sec) * 10000000u + uint64_t(now.tv_nsec) / 100u;
    randomState = static_cast<unsigned int>(ticks & 0xFFFFFFFFu);
}

int os_platform_random(void)
{
    return rand_r(&randomState);
}
