#include "base/alarmqueue.h"

#include "base/timer.h"
#include "base/timesource.h"

#include <algorithm>

namespace zuv {

namespace {

// Far alarms re-arm now and then instead of in one interval that an int of
// ms would not hold.
constexpr qint64 longestArmMs = 3600000;

} // namespace

alarmQueue::alarmQueue(timeSource* time)
    : m_time(time)
    , m_timer(time->createTimer())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &timer::timeout, m_timer.get(), [this] { onElapsed(); });
}

alarmQueue::~alarmQueue() = default;

void alarmQueue::set(const void* owner, qint64 atMs, const std::function<void()>& onDue)
{
    const auto found = m_alarms.find(owner);
    if (found != m_alarms.end()) {
        m_order.erase(found->at);
        found->at = m_order.emplace(atMs, owner);
        found->onDue = onDue;
    } else {
        m_alarms.insert(owner, {m_order.emplace(atMs, owner), onDue});
    }
    arm();
}

void alarmQueue::cancel(const void* owner)
{
    const auto found = m_alarms.constFind(owner);
    if (found == m_alarms.cend())
        return;
    m_order.erase(found->at);
    m_alarms.erase(found);
    arm();
}

// The timer waits for the earliest alarm; it is armed again only when that
// one changes.
void alarmQueue::arm()
{
    if (m_firing)
        return;
    if (m_order.empty()) {
        m_timer->stop();
        return;
    }
    const qint64 earliestMs = m_order.begin()->first;
    if (m_timer->isActive() && m_armedForMs == earliestMs)
        return;
    m_armedForMs = earliestMs;
    m_timer->start(int(std::clamp(earliestMs - m_time->now().toMSecsSinceEpoch(), qint64(0), longestArmMs)));
}

// An alarm may set or cancel others as it runs: each due one is taken out
// before it runs.
void alarmQueue::onElapsed()
{
    const qint64 nowMs = m_time->now().toMSecsSinceEpoch();
    m_firing = true;
    while (!m_order.empty() && m_order.begin()->first <= nowMs) {
        const void* owner = m_order.begin()->second;
        m_order.erase(m_order.begin());
        const std::function<void()> onDue = m_alarms.take(owner).onDue;
        onDue();
    }
    m_firing = false;
    arm();
}

} // namespace zuv
