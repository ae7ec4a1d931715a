// Threads: a generic start and a join bounded at 30 s, and the library's one
// platform thread, which reports that it runs before its starter goes on.
#include "platform.h"
#include "platformdeadline.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <pthread.h>

struct os_platform_thread {
    pthread_t thread;
    pthread_mutex_t mutex;
    pthread_cond_t ended;
    os_platform_callback function;
    void* argument;
    bool finished;
    // The joiner gave up: the thread frees the record itself.
    bool abandoned;
};

namespace {

constexpr uint32_t joinTimeoutMs = 30000;
constexpr uint32_t readyTimeoutMs = 5000;

void freeThreadRecord(os_platform_thread* record)
{
    pthread_cond_destroy(&record->ended);
    pthread_mutex_destroy(&record->mutex);
    free(record);
}

void* threadTrampoline(void* argument)
{
    auto* record = static_cast<os_platform_thread*>(argument);
    record->function(record->argument);
    pthread_mutex_lock(&record->mutex);
    record->finished = true;
    const bool abandoned = record->abandoned;
    pthread_cond_signal(&record->ended);
    pthread_mutex_unlock(&record->mutex);
    if (abandoned)
        freeThreadRecord(record);
    return nullptr;
}

struct platformThreadState {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    os_platform_thread* thread = nullptr;
    os_platform_event* ready = nullptr;
    os_platform_callback entry = nullptr;
    void* argument = nullptr;
    std::atomic<bool> stop{false};
};

platformThreadState platformThread;

// The platform thread's body: takes its entry (before its starter can go
// on), says it runs, then runs the entry unless its starter has given up on
// it.
void platformTrampoline(void* argument)
{
    auto* ready = static_cast<os_platform_event*>(argument);
    pthread_mutex_lock(&platformThread.mutex);
    const os_platform_callback entry = platformThread.entry;
    void* entryArgument = platformThread.argument;
    pthread_mutex_unlock(&platformThread.mutex);
    os_platform_set_event(ready);
    if (entry && !platformThread.stop.load())
        entry(entryArgument);
}

} // namespace

os_platform_thread* os_platform_start_thread(os_platform_callback function, void* argument)
{
    if (!function)
        return nullptr;
    auto* record = static_cast<os_platform_thread*>(calloc(1, sizeof(os_platform_thread)));
    if (!record)
        return nullptr;
    pthread_mutex_init(&record->mutex, nullptr);
    initMonotonicCondition(&record->ended);
    record->function = function;
    record->argument = argument;
    if (pthread_create(&record->thread, nullptr, threadTrampoline, record) != 0) {
        freeThreadRecord(record);
        return nullptr;
    }
    return record;
}

int os_platform_join_thread(os_platform_thread* thread)
{
    if (!thread)
        return -2;
    const timespec deadline = platformDeadline(joinTimeoutMs);
    pthread_mutex_lock(&thread->mutex);
    int result = 0;
    while (!thread->finished && result != ETIMEDOUT)
        result = pthread_cond_clockwait(&thread->ended, &thread->mutex, CLOCK_MONOTONIC, &deadline);
    const bool finished = thread->finished;
    if (!finished) {
        // Under the mutex: the thread cannot free its record before this.
        thread->abandoned = true;
        pthread_detach(thread->thread);
    }
    pthread_mutex_unlock(&thread->mutex);
    if (!finished) {
        os_platform_log(OS_LOG_ERROR, "Thread wait timeout");
        return -1;
    }
    pthread_join(thread->thread, nullptr);
    freeThreadRecord(thread);
    return 0;
}

uint8_t os_platform_start_platform_thread(os_platform_callback entry, void* argument)
{
    pthread_mutex_lock(&platformThread.mutex);
    if (platformThread.thread) {
        pthread_mutex_unlock(&platformThread.mutex);
        os_platform_log(OS_LOG_ERROR, "Already have a platform thread.");
        return 0;
    }
    os_platform_event* ready = os_platform_create_event();
    if (!ready) {
        pthread_mutex_unlock(&platformThread.mutex);
        os_platform_log(OS_LOG_ERROR, "Failed to create thread ready event");
        return 0;
    }
    platformThread.entry = entry;
    platformThread.argument = argument;
    platformThread.stop.store(false);
    platformThread.thread = os_platform_start_thread(platformTrampoline, ready);
    if (!platformThread.thread) {
        os_platform_destroy_event(ready);
        pthread_mutex_unlock(&platformThread.mutex);
        return 0;
    }
    platformThread.ready = ready;
    pthread_mutex_unlock(&platformThread.mutex);
    if (os_platform_wait_events(&ready, 1, 0, readyTimeoutMs) == 0)
        return 1;
    os_platform_log(OS_LOG_ERROR, "Thread startup timeout or failed");
    // A late thread sees the flag and ends without running the entry; it is
    // joined by the next join.
    platformThread.stop.store(true);
    return 0;
}

void os_platform_join_platform_thread(void)
{
    pthread_mutex_lock(&platformThread.mutex);
    os_platform_thread* thread = platformThread.thread;
    os_platform_event* ready = platformThread.ready;
    const bool self = thread && pthread_equal(thread->thread, pthread_self());
    // Entry, argument and stop flag stay: a thread that started late still
    // reads them, and the next start sets them anew.
    platformThread.thread = nullptr;
    platformThread.ready = nullptr;
    pthread_mutex_unlock(&platformThread.mutex);
    if (!thread)
        return;
    if (self) {
        // The thread ends itself: nothing waits for it, it frees its record.
        pthread_mutex_lock(&thread->mutex);
        thread->abandoned = true;
        pthread_mutex_unlock(&thread->mutex);
        pthread_detach(thread->thread);
    } else {
        pthread_join(thread->thread, nullptr);
        freeThreadRecord(thread);
    }
    os_platform_destroy_event(ready);
}

uint8_t os_platform_platform_thread_exists(void)
{
    pthread_mutex_lock(&platformThread.mutex);
    const bool exists = platformThread.thread != nullptr;
    pthread_mutex_unlock(&platformThread.mutex);
    return exists ? 1 : 0;
}
