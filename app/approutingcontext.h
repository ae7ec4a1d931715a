#pragma once

#include "routing/routingcontext.h"

namespace zuv {

class models;
class services;

// The routing layer's context as the program builds it: the services
// below, the model hub's lists and selections and the calendar.
class appRoutingContext final : public routingContext
{
public:
    // core, hub and calendar must outlive the context.
    appRoutingContext(services& core, models& hub, zuv::scheduler& calendar);

    // The sound-file manager's visible rows, once it exists.
    void setVisibleSoundFiles(listProxy* rows) { m_visibleSoundFiles = rows; }

    restAPIManager* rest() const override;
    timeSource* time() const override;
    permissions* acl() const override;
    QString cacheDir() const override;
    list* cfc() const override;
    list* soundFiles() const override;
    listProxy* visibleSoundFiles() const override;
    list* timeBasedRoutings() const override;
    listItem* selectedTimeBasedRouting() const override;
    list* routingSchedules() const override;
    listItem* selectedTbrSchedule() const override;
    zuv::scheduler* calendar() const override;
    list* queues() const override;
    zuvPref::user* localPreferences() const override;

private:
    services& m_core;
    models& m_hub;
    zuv::scheduler& m_calendar;
    listProxy* m_visibleSoundFiles = nullptr;
};

} // namespace zuv
