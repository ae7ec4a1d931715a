#include "messaging/messagingcontext.h"

#include "base/timesource.h"

namespace zuv {

namespace {

class noMessagingContext final : public messagingContext
{
public:
    restAPIManager* rest() const override { return nullptr; }
    timeSource* time() const override { return timeSource::system(); }
    contactsModel* directory() const override { return nullptr; }
    zuvPref::user* sharedPreferences() const override { return nullptr; }
    contact* ownUser() const override { return nullptr; }
    list* chats() const override { return nullptr; }
    listProxy* visibleChats() const override { return nullptr; }
    listItem* selectedChat() const override { return nullptr; }
    void setSelectedChat(const QSharedPointer<listItem>&) const override {}
    QString searchText() const override { return {}; }
    void setUnreadChatMessagesCount(int) const override {}
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void navigateTo(const QString&, const QJsonObject&) const override {}
    bool isWindowActive() const override { return false; }
};

} // namespace

const messagingContext& messagingContext::none()
{
    static const noMessagingContext context;
    return context;
}

} // namespace zuv
