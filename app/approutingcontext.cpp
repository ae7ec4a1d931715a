/*
 * Gives the routing layer its surroundings by forwarding to the core's services, the model hub's
 * lists and selections, and the calendar. The visible sound files are the exception: that pointer
 * is handed in later through setVisibleSoundFiles() and kept here.
 */
#include "app/approutingcontext.h"

#include "app/models.h"
#include "backend/services.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "settings/settings.h"

namespace zuv {

appRoutingContext::appRoutingContext(services& core, models& hub, zuv::scheduler& calendar)
    : m_core(core)
    , m_hub(hub)
    , m_calendar(calendar)
{
}

restAPIManager* appRoutingContext::rest() const
{
    return m_core.restAPIManager();
}

timeSource* appRoutingContext::time() const
{
    return timeSource::system();
}

permissions* appRoutingContext::acl() const
{
    return m_core.permissions();
}

QString appRoutingContext::cacheDir() const
{
    return utility::cacheDir();
}

list* appRoutingContext::cfc() const
{
    return m_hub.cfc();
}

list* appRoutingContext::soundFiles() const
{
    return m_hub.soundFiles();
}

listProxy* appRoutingContext::visibleSoundFiles() const
{
    // Null until setVisibleSoundFiles() has been called, so early callers must check it. The rows
    // are not owned here.
    return m_visibleSoundFiles;
}

list* appRoutingContext::timeBasedRoutings() const
{
    return m_hub.timeBasedRoutings();
}

listItem* appRoutingContext::selectedTimeBasedRouting() const
{
    return m_hub.selectedTimeBasedRouting();
}

list* appRoutingContext::routingSchedules() const
{
    return m_hub.routingSchedules();
}

listItem* appRoutingContext::selectedTbrSchedule() const
{
    return m_hub.selectedTbrSchedule();
}

scheduler* appRoutingContext::calendar() const
{
    // Backed by a reference, so never null.
    return &m_calendar;
}

list* appRoutingContext::queues() const
{
    return m_hub.queues();
}

zuvPref::user* appRoutingContext::localPreferences() const
{
    // Reads the local record of the selected user, where the messaging context takes the shared
    // one; the two are not interchangeable.
    return m_core.settings()->selectedUserLocal();
}

} // namespace zuv
