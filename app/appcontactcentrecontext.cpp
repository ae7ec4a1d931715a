/*
 * Gives the contact centre its surroundings by forwarding: REST access and preferences to the core
 * services, contacts and search text to the directory feature, queues and web chat sessions to the
 * model hub, notifications and navigation to the main window. It keeps no copies, so a read gives
 * what the owner holds at that moment. The three references are needed from construction on, while
 * the window arrives later through setWindow and is tested before each use.
 */
#include "app/appcontactcentrecontext.h"

#include "app/application.h"
#include "app/models.h"
#include "backend/services.h"
#include "base/timesource.h"
#include "contacts/contact.h"
#include "contacts/directoryfeature.h"
#include "settings/settings.h"

namespace zuv {

appContactCentreContext::appContactCentreContext(services& core, models& hub, directoryFeature& directory)
    : m_core(core)
    , m_hub(hub)
    , m_directory(directory)
{
}

restAPIManager* appContactCentreContext::rest() const
{
    return m_core.restAPIManager();
}

timeSource* appContactCentreContext::time() const
{
    return timeSource::system();
}

contactsModel* appContactCentreContext::directory() const
{
    return m_directory.contactsModel();
}

zuvPref::user* appContactCentreContext::sharedPreferences() const
{
    return m_core.settings()->selectedSharedRecord();
}

contact* appContactCentreContext::ownUser() const
{
    // The feature's pointer is taken as it is, whereas appDirectoryContext::ownUser has to cast
    // the hub's item at run time.
    return m_directory.ownUser();
}

list* appContactCentreContext::queues() const
{
    return m_hub.queues();
}

listProxy* appContactCentreContext::visibleQueues() const
{
    return m_hub.visibleQueues();
}

list* appContactCentreContext::queuesCallers() const
{
    return m_hub.queuesCallers();
}

list* appContactCentreContext::allQueuesHistory() const
{
    return m_hub.allQueuesHistory();
}

list* appContactCentreContext::allQueuesWebchatsHistory() const
{
    return m_hub.allQueuesWebchatsHistory();
}

list* appContactCentreContext::omnigroups() const
{
    return m_hub.omnigroups();
}

QString appContactCentreContext::searchText() const
{
    return m_directory.searchText();
}

listItem* appContactCentreContext::selectedQueue() const
{
    // The raw pointer does not keep the queue alive, unlike the shared one that setSelectedQueue
    // takes.
    return m_hub.selectedQueue();
}

void appContactCentreContext::setSelectedQueue(const QSharedPointer<listItem>& queue) const
{
    // The method is const because the context itself does not change; the hub behind the reference
    // does.
    m_hub.setSelectedQueue(queue);
}

list* appContactCentreContext::webchatSessions() const
{
    return m_hub.webchatSessions();
}

listProxy* appContactCentreContext::reservedWebchatSessions() const
{
    return m_hub.reservedWebchatSessions();
}

listProxy* appContactCentreContext::unreservedWebchatSessions() const
{
    return m_hub.unreservedWebchatSessions();
}

list* appContactCentreContext::webchatSessionHistory() const
{
    return m_hub.webchatSessionHistory();
}

listItem* appContactCentreContext::selectedWebchatSession() const
{
    return m_hub.selectedWebchatSession();
}

void appContactCentreContext::setSelectedWebchatSession(const QSharedPointer<listItem>& session) const
{
    m_hub.setSelectedWebchatSession(session);
}

void appContactCentreContext::unselectWebchatSession(const QSharedPointer<listItem>& session) const
{
    m_hub.unselectWebchatSession(session);
}

listItem* appContactCentreContext::nextWaitingWebchatSession() const
{
    return m_hub.nextWaitingWebchatSession();
}

void appContactCentreContext::setNextWaitingWebchatSession(const QSharedPointer<listItem>& session) const
{
    m_hub.setNextWaitingWebchatSession(session);
}

int appContactCentreContext::unreadWebchatMessagesCount() const
{
    return m_hub.unreadWebchatMessagesCount();
}

void appContactCentreContext::setUnreadWebchatMessagesCount(int count) const
{
    m_hub.setUnreadWebchatMessagesCount(count);
}

void appContactCentreContext::showNotification(const QString& id, const QString& type, int timeout,
                                               const QJsonObject& data) const
{
    // Without a window the request is dropped, not kept for setWindow. An empty id is replaced in
    // application::showNotification by a number counting down from -1 (first "-1", then "-2") that
    // is not reported back, so a caller that means to remove the notification later must pass an
    // id of its own.
    if (m_window)
        m_window->showNotification(id, type, timeout, data);
}

void appContactCentreContext::removeNotification(const QString& id) const
{
    if (m_window)
        m_window->removeNotification(id);
}

void appContactCentreContext::navigateTo(const QString& module, const QJsonObject& initData) const
{
    // The application queues the navigation, so this returns before the module is asked for; code
    // after the call must not count on it being open.
    if (m_window)
        m_window->navigateTo(module, initData);
}

bool appContactCentreContext::isWindowActive() const
{
    return m_window && m_window->isWindowActive();
}

} // namespace zuv
