#include "routing/routingcontext.h"

#include "base/timesource.h"

#include <QString>

namespace zuv {

namespace {

class noRoutingContext final : public routingContext
{
public:
    restAPIManager* rest() const override { return nullptr; }
    timeSource* time() const override { return timeSource::system(); }
    permissions* acl() const override { return nullptr; }
    QString cacheDir() const override { return {}; }
    list* cfc() const override { return nullptr; }
    list* soundFiles() const override { return nullptr; }
    listProxy* visibleSoundFiles() const override { return nullptr; }
    list* timeBasedRoutings() const override { return nullptr; }
    listItem* selectedTimeBasedRouting() const override { return nullptr; }
    list* routingSchedules() const override { return nullptr; }
    listItem* selectedTbrSchedule() const override { return nullptr; }
    scheduler* calendar() const override { return nullptr; }
    list* queues() const override { return nullptr; }
    zuvPref::user* localPreferences() const override { return nullptr; }
};

} // namespace

const routingContext& routingContext::none()
{
    static const noRoutingContext context;
    return context;
}

} // namespace zuv
