#include "app/appmessagingcontext.h"

#include "app/application.h"
#include "app/models.h"
#include "backend/services.h"
#include "base/timesource.h"
#include "contacts/contact.h"
#include "settings/settings.h"

namespace zuv {

appMessagingContext::appMessagingContext(services& core, models& hub)
    : m_core(core)
    , m_hub(hub)
{
}

restAPIManager* appMessagingContext::rest() const
{
    return m_core.restAPIManager();
}

timeSource* appMessagingContext::time() const
{
    return timeSource::system();
}

contactsModel* appMessagingContext::directory() const
{
    return m_hub.contactsModel();
}

zuvPref::user* appMessagingContext::sharedPreferences() const
{
    return m_core.settings()->selectedSharedRecord();
}

contact* appMessagingContext::ownUser() const
{
    return qobject_cast<contact*>(m_hub.ownUser());
}

list* appMessagingContext::chats() const
{
    return m_hub.chats();
}

listProxy* appMessagingContext::visibleChats() const
{
    return m_hub.visibleChats();
}

listItem* appMessagingContext::selectedChat() const
{
    return m_hub.selectedChat();
}

void appMessagingContext::setSelectedChat(const QSharedPointer<listItem>& chat) const
{
    m_hub.setSelectedChat(chat);
}

QString appMessagingContext::searchText() const
{
    return m_hub.searchText();
}

void appMessagingContext::setUnreadChatMessagesCount(int count) const
{
    m_hub.setUnreadChatMessagesCount(count);
}

void appMessagingContext::showNotification(const QString& id, const QString& type, int timeout,
                                           const QJsonObject& data) const
{
    if (m_window)
        m_window->showNotification(id, type, timeout, data);
}

void appMessagingContext::removeNotification(const QString& id) const
{
    if (m_window)
        m_window->removeNotification(id);
}

void appMessagingContext::navigateTo(const QString& module, const QJsonObject& initData) const
{
    if (m_window)
        m_window->navigateTo(module, initData);
}

bool appMessagingContext::isWindowActive() const
{
    return m_window && m_window->isWindowActive();
}

} // namespace zuv
