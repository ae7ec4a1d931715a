/*
 * Hands out one shared systemTime, built on the first call; callers must not delete it.
 */
#include "app/base/timesource.h"

#include "app/base/systemtime.h"

namespace zuv {

timeSource::~timeSource() = default;

timeSource* timeSource::system()
{
    static systemTime machine;
    return &machine;
}

} // namespace zuv
