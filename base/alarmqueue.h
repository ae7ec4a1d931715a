#pragma once

#include <QHash>

#include <functional>
#include <map>
#include <memory>

namespace zuv {

class timeSource;
class timer;

// Many owners' alarms on one timer of a clock: a thousand entries that each
// wait for a moment of their own cost one armed timer, not a thousand that
// the event loop keeps in order. An owner has at most one alarm; it runs
// once, at or after its moment, on the thread that made the queue (the
// GUI's). An owner cancels its alarm before it goes.
class alarmQueue
{
public:
    explicit alarmQueue(timeSource* time);
    ~alarmQueue();
    alarmQueue(const alarmQueue&) = delete;
    alarmQueue& operator=(const alarmQueue&) = delete;

    // Sets the owner's alarm to atMs (ms since the epoch), in place of one
    // it had.
    void set(const void* owner, qint64 atMs, const std::function<void()>& onDue);
    void cancel(const void* owner);
    bool isSet(const void* owner) const { return m_alarms.contains(owner); }

private:
    using order = std::multimap<qint64, const void*>;
    struct alarm
    {
        order::iterator at;
        std::function<void()> onDue;
    };

    void arm();
    void onElapsed();

    timeSource* m_time;
    std::unique_ptr<timer> m_timer;
    order m_order;
    QHash<const void*, alarm> m_alarms;
    // The moment the timer waits for while it runs.
    qint64 m_armedForMs = 0;
    // Due alarms are running: the timer is armed once they are done.
    bool m_firing = false;
};

} // namespace zuv
