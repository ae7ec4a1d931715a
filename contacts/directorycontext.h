#pragma once

#include <QJsonObject>
#include <QString>

namespace zuv {

class contact;
class list;
class listItem;
class restAPIManager;
class timeSource;

// What the directory's items and managers use outside themselves: the REST
// layer and the clock below, the directory feature's shared lists, own user
// and selection, and the desktop notifications above, which the directory
// feature implements. The context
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

    // The signed-in user's entry and the selected one; null when none.
    virtual zuv::contact* ownUser() const = 0;
    virtual zuv::listItem* selectedContact() const = 0;
};

} // namespace zuv
