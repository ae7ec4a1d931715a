#include "contactcentre/contactcentrecontext.h"

#include "base/timesource.h"

namespace zuv {

namespace {

class noContactCentreContext final : public contactCentreContext
{
public:
    restAPIManager* rest() const override { return nullptr; }
    timeSource* time() const override { return timeSource::system(); }
    contactsModel* directory() const override { return nullptr; }
    zuvPref::user* sharedPreferences() const override { return nullptr; }
    contact* ownUser() const override { return nullptr; }
    list* queues() const override { return nullptr; }
    listProxy* visibleQueues() const override { return nullptr; }
    list* queuesCallers() const override { return nullptr; }
    list* allQueuesHistory() const override { return nullptr; }
    list* allQueuesWebchatsHistory() const override { return nullptr; }
    list* omnigroups() const override { return nullptr; }
    QString searchText() const override { return {}; }
    listItem* selectedQueue() const override { return nullptr; }
    void setSelectedQueue(const QSharedPointer<listItem>&) const override {}
    list* webchatSessions() const override { return nullptr; }
    listProxy* reservedWebchatSessions() const override { return nullptr; }
    listProxy* unreservedWebchatSessions() const override { return nullptr; }
    list* webchatSessionHistory() const override { return nullptr; }
    listItem* selectedWebchatSession() const override { return nullptr; }
    void setSelectedWebchatSession(const QSharedPointer<listItem>&) const override {}
    void unselectWebchatSession(const QSharedPointer<listItem>&) const override {}
    listItem* nextWaitingWebchatSession() const override { return nullptr; }
    void setNextWaitingWebchatSession(const QSharedPointer<listItem>&) const override {}
    int unreadWebchatMessagesCount() const override { return 0; }
    void setUnreadWebchatMessagesCount(int) const override {}
    zuv::webchatSessions* webchatSessionsManager() const override { return nullptr; }
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void navigateTo(const QString&, const QJsonObject&) const override {}
    bool isWindowActive() const override { return false; }
};

} // namespace

const contactCentreContext& contactCentreContext::none()
{
    static const noContactCentreContext context;
    return context;
}

} // namespace zuv
