/*
 * Keeps armed timers in a shared list beside an elapsed count, and runs their callbacks from
 * advance() or fireNext() as a test moves that count on. Both pick the entry with the earliest due
 * time through nextIndex(), with the arming order breaking ties. The clock owns the state and the
 * timers hold it weakly, so arming or disarming after the clock is gone does nothing.
 */
#include "tests/support/manualclock.h"

#include "base/timer.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <limits>

// The clock's state, shared with its timers so that they can tell when the
// clock is gone.
struct manualClock::schedule
{
    struct entry
    {
        zuv::timer* owner;
        qint64 due;
        // Arming order, so that timers due at the same moment fire in it.
        quint64 sequence;
        std::function<void()> fire;
    };

    QDateTime start;
    qint64 elapsedMs = 0;
    quint64 nextSequence = 0;
    QList<entry> armed;

    void remove(const zuv::timer* owner)
    {
        armed.removeIf([owner](const entry& e) { return e.owner == owner; });
    }

    qsizetype nextIndex() const
    {
        qsizetype best = -1;
        for (qsizetype i = 0; i < armed.size(); ++i) {
            if (best < 0 || armed.at(i).due < armed.at(best).due
                || (armed.at(i).due == armed.at(best).due && armed.at(i).sequence < armed.at(best).sequence))
                best = i;
        }
        return best;
    }
};

namespace {

class manualTimer : public zuv::timer
{
public:
    explicit manualTimer(std::weak_ptr<manualClock::schedule> schedule)
        : m_schedule(std::move(schedule))
    {
    }
    ~manualTimer() override { disarm(); }

protected:
    void arm(int ms) override
    {
        const auto schedule = m_schedule.lock();
        if (!schedule)
            return;
        // Re-arming replaces the timer's earlier entry, so a timer is listed at most once.
        schedule->remove(this);
        schedule->armed.append({this, schedule->elapsedMs + std::max(ms, 0), schedule->nextSequence++,
                                [this] { elapsed(); }});
    }
    void disarm() override
    {
        if (const auto schedule = m_schedule.lock())
            schedule->remove(this);
    }

private:
    std::weak_ptr<manualClock::schedule> m_schedule;
};

} // namespace

manualClock::manualClock(const QDateTime& start)
    : m_schedule(std::make_shared<schedule>())
{
    m_schedule->start = start;
}

manualClock::~manualClock() = default;

QDateTime manualClock::now() const
{
    return m_schedule->start.addMSecs(m_schedule->elapsedMs);
}

std::unique_ptr<zuv::timer> manualClock::createTimer()
{
    return std::make_unique<manualTimer>(m_schedule);
}

void manualClock::advance(qint64 ms)
{
    // Fixed before anything fires, while each callback runs at its own due time. From 0,
    // advance(100) fires a timer that re-arms itself for 40 ms at 40 and 80, leaves it due at 120
    // and ends at 100.
    const qint64 target = m_schedule->elapsedMs + ms;
    for (;;) {
        const qsizetype next = m_schedule->nextIndex();
        if (next < 0 || m_schedule->armed.at(next).due > target)
            break;
        fireNext();
    }
    m_schedule->elapsedMs = target;
}

bool manualClock::fireNext()
{
    const qsizetype next = m_schedule->nextIndex();
    if (next < 0)
        return false;
    // Taken out as a copy before it fires, because the callback may arm or disarm timers and so
    // change the list.
    const schedule::entry due = m_schedule->armed.takeAt(next);
    m_schedule->elapsedMs = std::max(m_schedule->elapsedMs, due.due);
    due.fire();
    return true;
}

qint64 manualClock::untilNext() const
{
    const qsizetype next = m_schedule->nextIndex();
    return next < 0 ? -1 : m_schedule->armed.at(next).due - m_schedule->elapsedMs;
}

int manualClock::armedTimers() const
{
    return int(m_schedule->armed.size());
}
