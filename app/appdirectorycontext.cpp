#include "app/appdirectorycontext.h"

#include "app/application.h"
#include "app/models.h"
#include "backend/services.h"
#include "base/timesource.h"

namespace zuv {

appDirectoryContext::appDirectoryContext(services& core, models& hub)
    : m_core(core)
    , m_hub(hub)
{
}

restAPIManager* appDirectoryContext::rest() const
{
    return m_core.restAPIManager();
}

timeSource* appDirectoryContext::time() const
{
    return timeSource::system();
}

list* appDirectoryContext::profiles() const
{
    return m_hub.profiles();
}

list* appDirectoryContext::colors() const
{
    return m_hub.colors();
}

list* appDirectoryContext::icons() const
{
    return m_hub.icons();
}

void appDirectoryContext::directoryOrderChanged() const
{
    // The grid's rows are built by the contacts grid model, which re-sorts
    // here once it holds rows of its own.
}

void appDirectoryContext::showNotification(const QString& id, const QString& type, int timeout,
                                           const QJsonObject& data) const
{
    if (m_window)
        m_window->showNotification(id, type, timeout, data);
}

QSharedPointer<listItem> appDirectoryContext::ownUserEntry() const
{
    const directoryEntry* own = m_hub.ownUser();
    return own ? m_hub.contactsModel()->contactById(own->id()) : QSharedPointer<listItem>();
}

list* appDirectoryContext::userSchedules() const
{
    return m_hub.profileSchedules();
}

list* appDirectoryContext::routingSchedules() const
{
    return m_hub.routingSchedules();
}

} // namespace zuv
