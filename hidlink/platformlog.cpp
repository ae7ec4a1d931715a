// The process-wide log: one record per call, UTC-stamped on standard output,
// or handed to the sink the host set. Records before the layer is
// initialised are dropped.
#include "platform.h"
#include "platformtimers.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {

// Covers prefix, message and terminator together; longer records are cut.
constexpr size_t recordSize = 1024;

struct logState {
    // Recursive: a sink may log again.
    pthread_mutex_t mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
    pthread_once_t once = PTHREAD_ONCE_INIT;
    // Atomic because it is read before the mutex is taken.
    std::atomic<bool> ready{false};
    os_platform_log_sink sink = nullptr;
};

logState logData;

const char* levelName(int level)
{
    static const char* const names[] = {"DEBUG", "INFO", "WARN", "ERROR"};
    return level >= 0 && level <= 3 ? names[level] : "ERROR";
}

// Seeds only the generator of the thread that gets here first; other threads keep their own
// starting state.
void initialiseOnce()
{
    logData.ready.store(true);
    os_platform_seed_random();
}

// The time prefix: month, day, year, time in UTC, thread id and level.
size_t formatPrefix(char* buffer, int level)
{
    // tm counts months from 0 and years from 1900, hence the additions below. Nanoseconds are cut
    // to milliseconds: 45,678,901 prints as 045.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    const int length = snprintf(buffer, recordSize, "%02d-%02d-%04d %02d:%02d:%02d.%03d [%d] [%s] ", utc.tm_mon + 1,
                                utc.tm_mday, utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec,
                                int(now.tv_nsec / 1000000), int(gettid()), levelName(level));
    // A negative length would turn into a huge offset in the caller, so a failed prefix counts as
    // empty.
    return length < 0 ? 0 : size_t(length);
}

} // namespace

int os_platform_vformat(char* buffer, size_t size, const char* format, va_list arguments)
{
    if (!buffer || size == 0 || !format)
        return -1;
    return vsnprintf(buffer, size, format, arguments);
}

int os_platform_format(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = os_platform_vformat(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

void os_platform_init(void)
{
    // Concurrent first callers wait until initialiseOnce has finished; later calls do nothing.
    pthread_once(&logData.once, initialiseOnce);
}

void os_platform_deinit(void)
{
    // Only the timers are stopped. The ready flag and the sink stay, so records are still
    // delivered after this.
    platformStopTimers();
}

void os_platform_log(int level, const char* format, ...)
{
    if (!logData.ready.load() || !format)
        return;
    char record[recordSize];
    va_list arguments;
    va_start(arguments, format);
    // Held across the sink call or the print, so records of different threads do not interleave
    // and the sink cannot be swapped halfway.
    pthread_mutex_lock(&logData.mutex);
    if (logData.sink) {
        os_platform_vformat(record, sizeof record, format, arguments);
        logData.sink(level, record);
    } else {
        const size_t prefix = formatPrefix(record, level);
        // The test keeps the unsigned subtraction below from wrapping.
        if (prefix < sizeof record)
            os_platform_vformat(record + prefix, sizeof record - prefix, format, arguments);
        fprintf(stdout, "%s\n", record);
        fflush(stdout);
    }
    pthread_mutex_unlock(&logData.mutex);
    va_end(arguments);
}

void os_platform_logging_handler(os_platform_log_sink sink)
{
    // A sink set before os_platform_init is ignored.
    if (!logData.ready.load())
        return;
    pthread_mutex_lock(&logData.mutex);
    // Null brings back standard output. Since logging holds the mutex while a sink runs, the old
    // sink is no longer running in another thread once this is done.
    logData.sink = sink;
    pthread_mutex_unlock(&logData.mutex);
}
