#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/timesource.h"
#include "contacts/contact.h"
#include "contacts/contactformcontext.h"
#include "contacts/contactsgridcontext.h"
#include "contacts/directorycontext.h"
#include "contacts/directorymanagercontext.h"
#include "contacts/schedulelistscontext.h"
#include "tests/support/shownnotification.h"

#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The directory's contexts (its items', its grid's and its managers') as a
// test hands them in: real lists for the feature's profiles, colours and
// icons, the clock and REST manager the test sets, and a record of what
// the items asked of the layers above.
class directoryContextDouble : public zuv::directoryContext,
                               public zuv::contactsGridContext,
                               public zuv::contactFormContext,
                               public zuv::directoryManagerContext,
                               public zuv::scheduleListsContext
{
public:
    using notification = shownNotification;

    zuv::restAPIManager* restManager = nullptr;
    zuv::timeSource* clock = zuv::timeSource::system();
    mutable zuv::list profileList;
    mutable zuv::list colorList;
    mutable zuv::list iconList;
    mutable int orderChanges = 0;
    mutable QList<notification> notifications;
    mutable zuv::list userScheduleList;
    mutable zuv::list routingScheduleList;
    // Contacts grid.
    zuvPref::user* preferences = nullptr;
    QString searchText;

    zuv::restAPIManager* rest() const override { return restManager; }
    zuv::timeSource* time() const override { return clock; }
    zuv::list* profiles() const override { return &profileList; }
    zuv::list* colors() const override { return &colorList; }
    zuv::list* icons() const override { return &iconList; }
    void directoryOrderChanged() const override { ++orderChanges; }
    void showNotification(const QString& id, const QString& type, int timeout,
                          const QJsonObject& data) const override
    {
        notifications.append({id, type, timeout, data});
    }
    zuv::list* userSchedules() const override { return &userScheduleList; }
    zuv::list* routingSchedules() const override { return &routingScheduleList; }

    // The directory manager's: the own user is looked up in the directory
    // the test sets; the rest is recorded.
    zuv::list* directory = nullptr;
    mutable QSharedPointer<zuv::contact> ownUserEntry;
    mutable zuv::listItem* selectedEntry = nullptr;
    mutable int unreadFetches = 0;
    mutable QStringList dialled;

    bool setOwnUserById(const QString& listId) const override
    {
        ownUserEntry = directory ? directory->getById(listId).objectCast<zuv::contact>() : nullptr;
        return !ownUserEntry.isNull();
    }
    zuv::contact* ownUser() const override { return ownUserEntry.data(); }
    zuv::listItem* selectedContact() const override { return selectedEntry; }
    void fetchUnreadCounts() const override { ++unreadFetches; }
    void call(const QString& number) const override { dialled.append(number); }
    zuvPref::user* gridPreferences() const override { return preferences; }
    QString gridSearchText() const override { return searchText; }

    // The contact creator's grid, which the test sets.
    zuv::contactsModel* grid = nullptr;
    zuv::contactsModel* directoryGrid() const override { return grid; }
    // The entry stays in the directory, which keeps it alive.
    void selectContact(const QSharedPointer<zuv::listItem>& entry) const override { selectedEntry = entry.data(); }
};
