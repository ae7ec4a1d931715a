// One-shot and periodic timers on one timer thread of the library. The
// thread sleeps without a limit while no timer is due, runs each callback
// without holding the timer mutex (so a callback may delete its own timer,
// or any other), and frees a deleted timer's record only once its callback
// has returned.
#include "platform.h"
#include "platformdeadline.h"
#include "platformtimers.h"

#include <cerrno>
#include <cstdlib>
#include <pthread.h>

namespace {

struct timerRecord {
    os_platform_timer handle;
    timespec due;
    uint32_t period;
    os_platform_callback callback;
    void* argument;
    bool armed;
    bool running;
    bool deleted;
    timerRecord* next;
};

struct timerState {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed;
    bool started = false;
    bool stopping = false;
    pthread_t thread{};
    os_platform_timer lastHandle = 0;
    timerRecord* timers = nullptr;
};

timerState timerData;

bool before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timerRecord* earliestArmed()
{
    timerRecord* earliest = nullptr;
    for (timerRecord* timer = timerData.timers; timer; timer = timer->next) {
        if (timer->armed && (!earliest || before(timer->due, earliest->due)))
            earliest = timer;
    }
    return earliest;
}

void unlink(timerRecord* record)
{
    for (timerRecord** link = &timerData.timers; *link; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            return;
        }
    }
}

// Runs one due timer's callback outside the mutex; called with it held.
void fire(timerRecord* timer)
{
    timer->armed = timer->period != 0;
    if (timer->armed)
        timer->due = platformDeadline(timer->period);
    timer->running = true;
    pthread_mutex_unlock(&timerData.mutex);
    timer->callback(timer->argument);
    pthread_mutex_lock(&timerData.mutex);
    timer->running = false;
    if (timer->deleted)
        free(timer);
}

void* timerThread(void*)
{
    pthread_mutex_lock(&timerData.mutex);
    while (!timerData.stopping) {
        timerRecord* next = earliestArmed();
        if (!next) {
            pthread_cond_wait(&timerData.changed, &timerData.mutex);
            continue;
        }
        const timespec due = next->due;
        if (pthread_cond_clockwait(&timerData.changed, &timerData.mutex, CLOCK_MONOTONIC, &due) == ETIMEDOUT) {
            // The list may have changed while waiting: fire what is due now.
            next = earliestArmed();
            if (next && !before(platformDeadline(0), next->due))
                fire(next);
        }
    }
    pthread_mutex_unlock(&timerData.mutex);
    return nullptr;
}

// Called with the mutex held.
bool ensureTimerThread()
{
    if (timerData.started)
        return true;
    initMonotonicCondition(&timerData.changed);
    timerData.stopping = false;
    timerData.started = pthread_create(&timerData.thread, nullptr, timerThread, nullptr) == 0;
    if (!timerData.started)
        pthread_cond_destroy(&timerData.changed);
    return timerData.started;
}

} // namespace

os_platform_timer os_platform_create_timer(uint32_t delay_ms, uint8_t periodic, os_platform_callback callback,
                                           void* argument)
{
    if (!callback)
        return 0;
    auto* record = static_cast<timerRecord*>(calloc(1, sizeof(timerRecord)));
    if (!record) {
        os_platform_log(OS_LOG_ERROR, "Out of memory allocating timer!");
        return 0;
    }
    pthread_mutex_lock(&timerData.mutex);
    if (!ensureTimerThread()) {
        pthread_mutex_unlock(&timerData.mutex);
        free(record);
        os_platform_log(OS_LOG_ERROR, "Create timer error: 0x%x", 0u);
        return 0;
    }
    record->handle = ++timerData.lastHandle;
    record->due = platformDeadline(delay_ms);
    // A periodic timer of period 0 would never let the thread sleep.
    record->period = periodic ? (delay_ms == 0 ? 1 : delay_ms) : 0;
    record->callback = callback;
    record->argument = argument;
    record->armed = true;
    record->next = timerData.timers;
    timerData.timers = record;
    pthread_cond_signal(&timerData.changed);
    pthread_mutex_unlock(&timerData.mutex);
    return record->handle;
}

void os_platform_delete_timer(os_platform_timer timer)
{
    pthread_mutex_lock(&timerData.mutex);
    timerRecord* record = timerData.timers;
    while (record && record->handle != timer)
        record = record->next;
    if (record) {
        unlink(record);
        // A running callback still uses the record: the timer thread frees it.
        if (record->running)
            record->deleted = true;
        else
            free(record);
        pthread_cond_signal(&timerData.changed);
    }
    pthread_mutex_unlock(&timerData.mutex);
}

// Stops the timer thread and forgets every timer; called by the layer's deinit.
void platformStopTimers()
{
    pthread_mutex_lock(&timerData.mutex);
    if (!timerData.started) {
        pthread_mutex_unlock(&timerData.mutex);
        return;
    }
    timerData.stopping = true;
    pthread_cond_signal(&timerData.changed);
    pthread_mutex_unlock(&timerData.mutex);
    pthread_join(timerData.thread, nullptr);
    pthread_mutex_lock(&timerData.mutex);
    while (timerData.timers) {
        timerRecord* next = timerData.timers->next;
        free(timerData.timers);
        timerData.timers = next;
    }
    timerData.started = false;
    pthread_cond_destroy(&timerData.changed);
    pthread_mutex_unlock(&timerData.mutex);
}
