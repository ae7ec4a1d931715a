#include "base/timesource.h"

#include "base/secondtick.h"
#include "base/systemtime.h"

namespace zuv {

timeSource::timeSource() = default;
timeSource::~timeSource() = default;

secondTick* timeSource::second()
{
    if (!m_second)
        m_second = std::make_unique<secondTick>(this);
    return m_second.get();
}

timeSource* timeSource::system()
{
    static systemTime machine;
    return &machine;
}

} // namespace zuv
