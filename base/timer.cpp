/*
 * Keeps a timer's state and leaves the waiting to the subclass's arm() and disarm().
 */
#include "base/timer.h"

namespace zuv {

timer::~timer() = default;

void timer::setInterval(int ms)
{
    m_interval = ms;
    if (m_active)
        start();
}

void timer::start()
{
    m_active = true;
    arm(m_interval);
}

void timer::start(int ms)
{
    m_interval = ms;
    start();
}

void timer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    disarm();
}

void timer::elapsed()
{
    if (!m_active)
        return;
    // State is settled before timeout goes out, so a receiver's start() or stop() has the last
    // word.
    if (m_singleShot)
        m_active = false;
    else
        arm(m_interval);
    Q_EMIT timeout();
}

} // namespace zuv
