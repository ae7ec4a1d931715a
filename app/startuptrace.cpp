#include "app/startuptrace.h"

#include "base/logger.h"

#include <QElapsedTimer>

#include <mutex>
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
    const std::lock_guard lock(order);
    const qint64 nowMs = traceClock.elapsed();
    const qint64 stepMs = nowMs - std::exchange(lastMs, nowMs);
    logger::instance()->info(traceModule, QString::fromLatin1(name),
                             QStringLiteral("%1 ms since load, %2 ms since the mark before, monotonic %3 ms")
                                 .arg(nowMs)
                                 .arg(stepMs)
                                 .arg(traceClock.msecsSinceReference() + nowMs));
}

} // namespace zuv
