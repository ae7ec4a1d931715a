#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/timesource.h"
#include "routing/routingcontext.h"
#include "settings/user.h"

#include <QSharedPointer>
#include <QString>

// The routing layer's context as a test hands it in: real lists for the
// feature's switches, sound files, routings, exceptions and queues, the
// selections the test sets, and the services the test gives. Set a member
// to null to take that service away.
class testRoutingContext : public zuv::routingContext
{
public:
    zuv::restAPIManager* restManager = nullptr;
    zuv::timeSource* clock = zuv::timeSource::system();
    zuv::permissions* permissionBits = nullptr;
    // Tests point it at a temporary folder.
    QString cacheFolder;
    mutable zuv::list cfcList;
    mutable zuv::list soundFileList;
    zuv::listProxy* visibleSoundFileRows = nullptr;
    mutable zuv::list routingList;
    QSharedPointer<zuv::listItem> routingSelection;
    mutable zuv::list scheduleList;
    QSharedPointer<zuv::listItem> scheduleSelection;
    zuv::scheduler* scheduler = nullptr;
    mutable zuv::list queueList;
    zuvPref::user preferences;
    zuvPref::user* localUser = &preferences;

    zuv::restAPIManager* rest() const override { return restManager; }
    zuv::timeSource* time() const override { return clock; }
    zuv::permissions* acl() const override { return permissionBits; }
    QString cacheDir() const override { return cacheFolder; }
    zuv::list* cfc() const override { return &cfcList; }
    zuv::list* soundFiles() const override { return &soundFileList; }
    zuv::listProxy* visibleSoundFiles() const override { return visibleSoundFileRows; }
    zuv::list* timeBasedRoutings() const override { return &routingList; }
    zuv::listItem* selectedTimeBasedRouting() const override { return routingSelection.data(); }
    zuv::list* routingSchedules() const override { return &scheduleList; }
    zuv::listItem* selectedTbrSchedule() const override { return scheduleSelection.data(); }
    zuv::scheduler* calendar() const override { return scheduler; }
    zuv::list* queues() const override { return &queueList; }
    zuvPref::user* localPreferences() const override { return localUser; }
};
