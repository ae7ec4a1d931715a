#pragma once

namespace zuvPref {
class user;
} // namespace zuvPref

class QString;

namespace zuv {

class list;
class listItem;
class listProxy;
class permissions;
class restAPIManager;
class scheduler;
class timeSource;

// What the company's call routing items and managers (switches, sound
// files, opening hours, automations) read: the REST layer, the permissions
// and the clock, the feature's own lists and selections, and the calendar
// and queues beside it. routingFeature implements it; a test hands in its
// own. The context must outlive the items that hold it. A missing service
// (null) reads as "none": no request is sent, nothing is found, added or
// granted.
class routingContext
{
public:
    virtual ~routingContext() = default;

    // A context without any service: no requests, no lists, the system
    // clock, no permission.
    static const routingContext& none();

    virtual zuv::restAPIManager* rest() const = 0;
    // Never null.
    virtual zuv::timeSource* time() const = 0;
    // The signed-in user's permission bits (sound files among them).
    virtual zuv::permissions* acl() const = 0;
    // Where downloaded and generated sounds are kept.
    virtual QString cacheDir() const = 0;

    // The feature's call-flow switches and company sound files, and the sound
    // files that the sound-file manager's search leaves visible (null until
    // that manager exists).
    virtual zuv::list* cfc() const = 0;
    virtual zuv::list* soundFiles() const = 0;
    virtual zuv::listProxy* visibleSoundFiles() const = 0;

    // The opening-hours routings, the one the user opened, the exceptions
    // of the routing that asked last (the scheduler's TBR list) with the one
    // the user opened, and the calendar that draws them.
    virtual zuv::list* timeBasedRoutings() const = 0;
    virtual zuv::listItem* selectedTimeBasedRouting() const = 0;
    virtual zuv::list* routingSchedules() const = 0;
    virtual zuv::listItem* selectedTbrSchedule() const = 0;
    virtual zuv::scheduler* calendar() const = 0;
    // The call queues, which show the opening state of their routing.
    virtual zuv::list* queues() const = 0;

    // The signed-in account's machine-bound preferences (its automations);
    // null while no account is selected.
    virtual zuvPref::user* localPreferences() const = 0;
};

} // namespace zuv
