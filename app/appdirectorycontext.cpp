/*
 * Gives the directory its surroundings by forwarding to the core services, the model hub and the
 * dialler. It is tied to the hub in both directions: the constructor registers the context with
 * the hub's contacts model and the destructor withdraws it. The window and the unread counters are
 * set later and tested before each use.
 */
#include "app/appdirectorycontext.h"

#include "app/application.h"
#include "app/models.h"
#include "backend/services.h"
#include "base/timesource.h"
#include "calls/calls.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/messagingcontext.h"
#include "settings/settings.h"

namespace zuv {

appDirectoryContext::appDirectoryContext(services& core, models& hub, calls& dialler)
    : m_core(core)
    , m_hub(hub)
    , m_dialler(dialler)
{
    // The references are bound by now, so the model may call back at once; the window and the
    // counters are still null then, which the methods using them allow for.
    hub.contactsModel()->setContext(this);
    // This link runs from the hub to its model and ends with either of them, not with the context.
    QObject::connect(&hub, &models::searchTextChanged, hub.contactsModel(), &contactsModel::onSearchTextChanged);
}

appDirectoryContext::~appDirectoryContext()
{
    // The hub outlives the context, so its model would otherwise keep a pointer to a destroyed
    // object.
    m_hub.contactsModel()->setContext(nullptr);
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
    m_hub.contactsModel()->sortAndUpdate(false);
}

void appDirectoryContext::showNotification(const QString& id, const QString& type, int timeout,
                                           const QJsonObject& data) const
{
    if (m_window)
        m_window->showNotification(id, type, timeout, data);
}

list* appDirectoryContext::userSchedules() const
{
    return m_hub.profileSchedules();
}

list* appDirectoryContext::routingSchedules() const
{
    return m_hub.routingSchedules();
}

bool appDirectoryContext::setOwnUserById(const QString& listId) const
{
    return m_hub.setOwnUserById(listId);
}

contact* appDirectoryContext::ownUser() const
{
    // Null when the hub has no own user or its item is not a contact.
    return qobject_cast<contact*>(m_hub.ownUser());
}

listItem* appDirectoryContext::selectedContact() const
{
    return m_hub.selectedContact();
}

void appDirectoryContext::fetchUnreadCounts() const
{
    // A request made before the counters are set is not made up for later.
    if (m_counters)
        m_counters->fetchUnreadCounts();
}

void appDirectoryContext::call(const QString& number) const
{
    m_dialler.call(number);
}

zuvPref::user* appDirectoryContext::gridPreferences() const
{
    return m_core.settings()->selectedSharedRecord();
}

QString appDirectoryContext::gridSearchText() const
{
    // Read from the hub, whose searchTextChanged also drives the model, so signal and text have
    // one source.
    return m_hub.searchText();
}

contactsModel* appDirectoryContext::directoryGrid() const
{
    return m_hub.contactsModel();
}

void appDirectoryContext::selectContact(const QSharedPointer<listItem>& entry) const
{
    m_hub.setSelectedContact(entry);
}

} // namespace zuv
