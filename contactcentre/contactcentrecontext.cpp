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
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void navigateTo(const QString&, const QJsonObject&) const override {}
};

} // namespace

const contactCentreContext& contactCentreContext::none()
{
    static const noContactCentreContext context;
    return context;
}

} // namespace zuv
