/*
 * Makes a clock's shared tick and alarm queue at first use, and holds the machine's clock.
 */
#include "base/timesource.h"

#include "base/alarmqueue.h"
#include "base/secondtick.h"
#include "base/systemtime.h"

namespace zuv {

// Defined here because unique_ptr needs the complete secondTick and alarmQueue to delete them.
timeSource::timeSource() = default;
timeSource::~timeSource() = default;

secondTick* timeSource::second()
{
    if (!m_second)
        m_second = std::make_unique<secondTick>(this);
    return m_second.get();
}

alarmQueue* timeSource::alarms()
{
    if (!m_alarms)
        m_alarms = std::make_unique<alarmQueue>(this);
    return m_alarms.get();
}

timeSource* timeSource::system()
{
    static systemTime machine;
    return &machine;
}

} // namespace zuv
