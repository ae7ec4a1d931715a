#include "app/startuptrace.h"

#include "base/logger.h"

#include <QElapsedTimer>

#include <ctime>
#include <mutex>
#include <pthread.h>
#include <utility>

namespace zuv {

namespace {

constexpr auto traceModule = "startupTrace";

// Started as the program is loaded, before main.
const QElapsedTimer traceClock = [] {
    QElapsedTimer clock;
    clock.start();
    return clock;
}();

qint64 cpuMs(clockid_t clock)
{
    timespec used{};
    if (clock_gettime(clock, &used) != 0)
        return -1;
    return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

} // namespace

bool startupTrace::enabled()
{
    static const bool on = qEnvironmentVariableIntValue("ZUV_STARTUP_TRACE") == 1;
    return on;
}

void startupTrace::mark(const char* name)
{
    if (!enabled())
        return;
    static std::mutex order;
    static qint64 lastMs = 0;
    // The thread of the first mark (the entry's, the GUI thread): on a busy
    // machine its processor time tells what the wall clock cannot.
    static const clockid_t guiThreadClock = [] {
        clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
        pthread_getcpuclockid(pthread_self(), &clock);
        return clock;
    }();
    const std::lock_guard lock(order);
    const qint64 nowMs = traceClock.elapsed();
    const qint64 stepMs = nowMs - std::exchange(lastMs, nowMs);
    logger::instance()->info(
        traceModule, QString::fromLatin1(name),
        QStringLiteral("%1 ms since load, %2 ms since the mark before, monotonic %3 ms, processor %4 ms "
                       "(GUI thread %5 ms)")
            .arg(nowMs)
            .arg(stepMs)
            .arg(traceClock.msecsSinceReference() + nowMs)
            .arg(cpuMs(CLOCK_PROCESS_CPUTIME_ID))
            .arg(cpuMs(guiThreadClock)));
}

} // namespace zuv
