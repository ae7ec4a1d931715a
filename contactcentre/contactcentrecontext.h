#pragma once

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class contact;
class contactsModel;
class list;
class listItem;
class listProxy;
class restAPIManager;
class timeSource;

// What the contact centre's items and managers use outside their layer: the
// REST layer, the clock and the directory below it, and the model hub's
// shared lists, selection, desktop notifications and navigation above it,
// which the composition root implements. The context must outlive the items
// that hold it. A missing service (null) reads as "none": no request is
// sent, nothing is found, added or shown.
class contactCentreContext
{
public:
    virtual ~contactCentreContext() = default;

    // A context without any service: no requests, no lists, the system
    // clock; nothing is shown.
    static const contactCentreContext& none();

    virtual zuv::restAPIManager* rest() const = 0;
    // Never null.
    virtual zuv::timeSource* time() const = 0;
    // The company directory: look-ups by list id and number, and the
    // member-selection popup.
    virtual zuv::contactsModel* directory() const = 0;
    // The selected account's shared preferences (stored queue order,
    // notification switches); null while no account is selected.
    virtual zuvPref::user* sharedPreferences() const = 0;
    // The signed-in user's directory entry; null until the directory has it.
    virtual zuv::contact* ownUser() const = 0;

    // The hub's lists: every queue in display order, the callers waiting in
    // any queue, the call and web chat history of all queues together, the
    // omnichannel groups with a web chat channel.
    virtual zuv::list* queues() const = 0;
    virtual zuv::listProxy* visibleQueues() const = 0;
    virtual zuv::list* queuesCallers() const = 0;
    virtual zuv::list* allQueuesHistory() const = 0;
    virtual zuv::list* allQueuesWebchatsHistory() const = 0;
    virtual zuv::list* omnigroups() const = 0;
    virtual QString searchText() const = 0;
    virtual zuv::listItem* selectedQueue() const = 0;
    virtual void setSelectedQueue(const QSharedPointer<zuv::listItem>& queue) const = 0;

    // The main window's desktop notifications and module navigation.
    virtual void showNotification(const QString& id, const QString& type, int timeout,
                                  const QJsonObject& data) const = 0;
    virtual void removeNotification(const QString& id) const = 0;
    virtual void navigateTo(const QString& module, const QJsonObject& initData) const = 0;
};

} // namespace zuv
