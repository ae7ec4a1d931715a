// Recursive timed mutexes, and counting semaphores whose cap is optional so
// that a queue's wake-ups are never refused.
#include "platform.h"
#include "platformdeadline.h"

#include <cerrno>
#include <cstdlib>
#include <pthread.h>

namespace {

// Mutexes wait on the system clock: the monotonic wait has no interceptor in
// ThreadSanitizer, which would then see every unlock as a fault.
timespec realtimeDeadline(uint32_t timeoutMs)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // At 10.7 s a timeout of 1500 ms gives 11 s plus 1,200,000,000 ns, which deadlineAfter carries
    // over to 12.2 s.
    return deadlineAfter(now, timeoutMs);
}

} // namespace

struct os_platform_mutex {
    pthread_mutex_t mutex;
};

// The mutex guards count, which stays between 0 and maximum. 64 bits leave room for a "no cap"
// value above any 32-bit maximum.
struct os_platform_semaphore {
    pthread_mutex_t mutex;
    pthread_cond_t available;
    uint64_t count;
    uint64_t maximum;
};

os_platform_mutex* os_platform_create_mutex(void)
{
    auto* created = static_cast<os_platform_mutex*>(calloc(1, sizeof(os_platform_mutex)));
    if (!created)
        return nullptr;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Lets a thread that holds the mutex lock it again instead of deadlocking on itself.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int result = pthread_mutex_init(&created->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (result != 0) {
        free(created);
        return nullptr;
    }
    return created;
}

// The mutex must be unlocked, with no thread waiting for it.
void os_platform_destroy_mutex(os_platform_mutex* mutex)
{
    if (!mutex)
        return;
    pthread_mutex_destroy(&mutex->mutex);
    free(mutex);
}

// Failures are logged from here without recursion, because the log locks a pthread mutex of its
// own rather than one of these.
int os_platform_lock_mutex(os_platform_mutex* mutex, uint32_t timeout_ms)
{
    if (!mutex) {
        os_platform_log(OS_LOG_ERROR, "Mutex lock error");
        return -2;
    }
    int result = 0;
    if (timeout_ms == OS_PLATFORM_WAIT_FOREVER) {
        result = pthread_mutex_lock(&mutex->mutex);
    } else {
        const timespec deadline = realtimeDeadline(timeout_ms);
        // The deadline is an absolute time. One that has already passed still succeeds if the
        // mutex is free.
        result = pthread_mutex_timedlock(&mutex->mutex, &deadline);
    }
    if (result == 0)
        return 0;
    if (result == ETIMEDOUT) {
        os_platform_log(OS_LOG_ERROR, "Mutex lock timeout");
        return -1;
    }
    os_platform_log(OS_LOG_ERROR, "Mutex lock error");
    return -2;
}

int os_platform_unlock_mutex(os_platform_mutex* mutex)
{
    // A recursive mutex refuses an unlock by a thread that does not own it, which gives -2 here.
    if (!mutex || pthread_mutex_unlock(&mutex->mutex) != 0) {
        os_platform_log(OS_LOG_ERROR, "Mutex release error");
        return -2;
    }
    return 0;
}

os_platform_semaphore* os_platform_create_semaphore(uint32_t initial, uint32_t maximum)
{
    // A maximum of 0 skips this check, so any initial count is accepted without a cap.
    if (maximum != 0 && initial > maximum)
        return nullptr;
    auto* created = static_cast<os_platform_semaphore*>(calloc(1, sizeof(os_platform_semaphore)));
    if (!created)
        return nullptr;
    // The condition is only initialised once the mutex has been.
    const bool made = pthread_mutex_init(&created->mutex, nullptr) == 0
                      && initMonotonicCondition(&created->available) == 0;
    if (!made) {
        free(created);
        return nullptr;
    }
    created->count = initial;
    created->maximum = maximum == 0 ? UINT64_MAX : maximum;
    return created;
}

void os_platform_destroy_semaphore(os_platform_semaphore* semaphore)
{
    if (!semaphore)
        return;
    pthread_cond_destroy(&semaphore->available);
    pthread_mutex_destroy(&semaphore->mutex);
    free(semaphore);
}

// At the cap the count stays as it is and the result is -2, without a log record. One unit is
// added per call, so waking one waiter is enough.
int os_platform_give_semaphore(os_platform_semaphore* semaphore)
{
    if (!semaphore)
        return -2;
    pthread_mutex_lock(&semaphore->mutex);
    const bool full = semaphore->count >= semaphore->maximum;
    if (!full) {
        ++semaphore->count;
        pthread_cond_signal(&semaphore->available);
    }
    pthread_mutex_unlock(&semaphore->mutex);
    return full ? -2 : 0;
}

int os_platform_take_semaphore(os_platform_semaphore* semaphore, uint32_t timeout_ms)
{
    if (!semaphore) {
        os_platform_log(OS_LOG_ERROR, "Semaphore error");
        return -2;
    }
    // Fixed once before the loop, so repeated wake-ups do not lengthen the wait. When waiting
    // forever the value is not used.
    const timespec deadline = platformDeadline(timeout_ms == OS_PLATFORM_WAIT_FOREVER ? 0 : timeout_ms);
    int result = 0;
    pthread_mutex_lock(&semaphore->mutex);
    // Rechecked after each wake-up, since a wait can end spuriously or another thread can take the
    // unit first.
    while (semaphore->count == 0 && result == 0) {
        if (timeout_ms == OS_PLATFORM_WAIT_FOREVER)
            result = pthread_cond_wait(&semaphore->available, &semaphore->mutex);
        else
            result = pthread_cond_clockwait(&semaphore->available, &semaphore->mutex, CLOCK_MONOTONIC, &deadline);
    }
    // The count decides, not the wait's result: a unit given just as the wait timed out is still
    // taken, and the call succeeds.
    if (semaphore->count > 0) {
        --semaphore->count;
        result = 0;
    }
    pthread_mutex_unlock(&semaphore->mutex);
    // Logged after unlocking, so a slow sink does not hold up other users of the semaphore.
    if (result == ETIMEDOUT) {
        os_platform_log(OS_LOG_ERROR, "Semaphore timeout");
        return -1;
    }
    if (result != 0) {
        os_platform_log(OS_LOG_ERROR, "Semaphore error");
        return -2;
    }
    return 0;
}
