/*
 * Calls the given function once a second while switched on, and remembers the starting state so
 * that it can be brought back.
 */
#include "tests/fakeplatform/wallclockticker.h"

wallClockTicker::wallClockTicker(std::function<void()> tick, QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, std::move(tick));
}

void wallClockTicker::setOn(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void wallClockTicker::startWith(bool on)
{
    m_onAtStart = on;
    setOn(on);
}
