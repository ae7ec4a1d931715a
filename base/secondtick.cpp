/*
 * Drives a shared tick from a single-shot timer that is armed afresh for each second of the given
 * clock. Listeners hang on the tick signal, and the hash keeps their connections so that each is
 * held once. A change of listeners or visibility ends in follow(), which decides whether the timer
 * runs.
 */
#include "base/secondtick.h"

#include "base/timer.h"
#include "base/timesource.h"

namespace zuv {

secondTick::secondTick(timeSource* time)
    : m_time(time)
    , m_timer(time->createTimer())
{
    m_timer->setSingleShot(true);
    // A coarse timer may fire tens of ms off the second it was armed for.
    m_timer->setPrecise(true);
    connect(m_timer.get(), &timer::timeout, this, &secondTick::onElapsed);
}

secondTick::~secondTick() = default;

void secondTick::listen(QObject* listener, const std::function<void()>& onTick)
{
    if (!listener || m_listeners.contains(listener))
        return;
    listening made;
    made.onTick = connect(this, &secondTick::tick, listener, onTick);
    made.gone = connect(listener, &QObject::destroyed, this, [this, listener] { forget(listener); });
    m_listeners.insert(listener, made);
    follow();
}

void secondTick::ignore(QObject* listener)
{
    const auto found = m_listeners.constFind(listener);
    if (found == m_listeners.cend())
        return;
    // Dropping the destroyed connection too keeps a later listen() by the same object from ending
    // up with two.
    disconnect(found->onTick);
    disconnect(found->gone);
    forget(listener);
}

bool secondTick::isListening(const QObject* listener) const
{
    return m_listeners.contains(const_cast<QObject*>(listener));
}

void secondTick::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    // What was counted meanwhile shows at once.
    if (shown && !m_listeners.isEmpty())
        Q_EMIT tick();
    follow();
}

bool secondTick::isTicking() const
{
    return m_timer->isActive();
}

void secondTick::forget(QObject* listener)
{
    m_listeners.remove(listener);
    follow();
}

void secondTick::follow()
{
    const bool wanted = m_shown && !m_listeners.isEmpty();
    if (!wanted)
        m_timer->stop();
    else if (!m_timer->isActive())
        armForNextSecond();
}

void secondTick::armForNextSecond()
{
    // The wait is 1 to 1000 ms: 750 at .250, and a full 1000 at exactly .000.
    m_timer->start(1000 - m_time->now().time().msec());
}

void secondTick::onElapsed()
{
    // Fired early, before the second it waits for: waits on for it.
    if (m_time->now().time().msec() < 500)
        Q_EMIT tick();
    // A single-shot timer does not run on by itself. Fired at .998 it gave no tick and now waits 2
    // ms; fired at .003 it ticked and waits 997.
    follow();
}

} // namespace zuv
