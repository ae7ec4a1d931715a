#pragma once

namespace zuv {

class list;

// The lists the planned-presence calendar fills beside its cells: the
// schedules it last loaded for its entry, and the exceptions of the
// selected time-based routing, which the routing feature reads. Either may
// be null: nothing is kept there. The directory feature implements it.
class scheduleListsContext
{
public:
    virtual ~scheduleListsContext() = default;

    virtual zuv::list* userSchedules() const = 0;
    virtual zuv::list* routingSchedules() const = 0;
};

} // namespace zuv
