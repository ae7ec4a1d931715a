#include "base/timesource.h"

#include "base/systemtime.h"

namespace zuv {

timeSource::~timeSource() = default;

timeSource* timeSource::system()
{
    static systemTime machine;
    return &machine;
}

} // namespace zuv
