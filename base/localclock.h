#pragma once

#include <QDateTime>

namespace zuv {

// Local wall-clock time of instants, as QDateTime::toLocalTime tells it, at a
// fraction of its cost: Qt 6.4 asks the C library for every conversion, and
// the C library looks at the zone file again each time (TZ unset), which
// costs more than the rest of reading a platform record. The offset from UTC
// is kept for the span between the zone's changes around the instant last
// converted, each end checked against the C library, and taken afresh after
// a second, so a change of the machine's zone shows within a second.
class localClock
{
public:
    // when as local time, with the offset from UTC in force at that instant
    // (so date(), time() and the instant are toLocalTime()'s); invalid stays
    // invalid.
    static QDateTime toLocal(const QDateTime& when);
};

} // namespace zuv
