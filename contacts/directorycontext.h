#pragma once

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class contact;
class contactsModel;
class list;
class listItem;
class restAPIManager;
class timeSource;

// What the directory's items and managers use outside themselves: the REST
// layer and the clock below, the directory feature's shared lists, own user,
// selection and grid, its neighbours' dial and unread counters, and the
// desktop notifications above, which the directory feature implements. The context
// must outlive the items that hold it. A missing service (null) reads as
// "none": no request is sent, nothing is found or added.
class directoryContext
{
public:
    virtual ~directoryContext() = default;

    // A context without any service: no requests, no lists, the system
    // clock; nothing is shown.
    static const directoryContext& none();

    virtual zuv::restAPIManager* rest() const = 0;
    // Never null.
    virtual zuv::timeSource* time() const = 0;

    // The hub's lists: the presence profiles of the own user and of every
    // user whose profiles were fetched, the platform's colours and the
    // profile icons.
    virtual zuv::list* profiles() const = 0;
    virtual zuv::list* colors() const = 0;
    virtual zuv::list* icons() const = 0;

    // An entry moved between the favourites and its own folder: the grid
    // sorts and rebuilds its rows.
    virtual void directoryOrderChanged() const = 0;
    virtual void showNotification(const QString& id, const QString& type, int timeout,
                                  const QJsonObject& data) const = 0;

    // The directory manager: the hub's own user and selected entry, its
    // unread counts, and the calls manager's dial.
    // The own user becomes the directory entry with that list id; false
    // when there is none.
    virtual bool setOwnUserById(const QString& listId) const = 0;
    virtual zuv::contact* ownUser() const = 0;
    virtual zuv::listItem* selectedContact() const = 0;
    virtual void fetchUnreadCounts() const = 0;
    // Dials the number on the selected phone device.
    virtual void call(const QString& number) const = 0;

    // The planned-presence scheduler: the hub's schedules that the
    // scheduler last loaded for its entry, and the exceptions of the
    // selected time-based routing, which the routing manager fills.
    virtual zuv::list* userSchedules() const = 0;
    virtual zuv::list* routingSchedules() const = 0;
    // The contact creator: the grid whose directory takes the contacts it
    // stored, and the hub's selection, which takes the contact the form
    // stored so that the views show it.
    virtual zuv::contactsModel* directoryGrid() const = 0;
    virtual void selectContact(const QSharedPointer<zuv::listItem>& entry) const = 0;
};

} // namespace zuv
