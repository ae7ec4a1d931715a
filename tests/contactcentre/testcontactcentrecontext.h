#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/timesource.h"
#include "contactcentre/contactcentrecontext.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "settings/user.h"
#include "tests/support/directorycontextdouble.h"

#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The contact centre's context as a test hands it in: real lists for the
// hub's queues, callers and histories, a real directory and shared
// preferences, the clock and REST manager the test sets, and a record of
// the notifications and navigation the items asked for. Set a member to
// null to take that service away.
class testContactCentreContext : public zuv::contactCentreContext
{
public:
    using notification = directoryContextDouble::notification;
    struct navigation
    {
        QString module;
        QJsonObject initData;
    };

    testContactCentreContext()
    {
        visibleQueueList.setSourceModel(&queueList);
        reservedWebchatList.setSourceModel(&webchatSessionList);
        unreservedWebchatList.setSourceModel(&webchatSessionList);
    }

    zuv::restAPIManager* restManager = nullptr;
    zuv::timeSource* clock = zuv::timeSource::system();
    mutable zuv::contactsModel contacts;
    zuv::contactsModel* directoryModel = &contacts;
    zuvPref::user preferences;
    zuvPref::user* sharedUser = &preferences;
    // The own user's directory entry; tests set it (and usually add it to
    // the directory too).
    QSharedPointer<zuv::contact> ownUserEntry;

    mutable zuv::list queueList;
    mutable zuv::listProxy visibleQueueList;
    mutable zuv::list callerList;
    mutable zuv::list allHistoryList;
    mutable zuv::list allWebchatsHistoryList;
    mutable zuv::list omnigroupList;
    QString search;
    mutable QSharedPointer<zuv::listItem> selected;

    mutable zuv::list webchatSessionList;
    mutable zuv::listProxy reservedWebchatList;
    mutable zuv::listProxy unreservedWebchatList;
    mutable zuv::list webchatHistoryList;
    mutable QSharedPointer<zuv::listItem> selectedWebchat;
    mutable QSharedPointer<zuv::listItem> nextWaitingWebchat;
    mutable int unreadWebchats = 0;
    zuv::webchatSessions* webchatManager = nullptr;
    bool windowActive = true;

    mutable QList<notification> shown;
    mutable QStringList removed;
    mutable QList<navigation> navigations;

    zuv::restAPIManager* rest() const override { return restManager; }
    zuv::timeSource* time() const override { return clock; }
    zuv::contactsModel* directory() const override { return directoryModel; }
    zuvPref::user* sharedPreferences() const override { return sharedUser; }
    zuv::contact* ownUser() const override { return ownUserEntry.data(); }
    zuv::list* queues() const override { return &queueList; }
    zuv::listProxy* visibleQueues() const override { return &visibleQueueList; }
    zuv::list* queuesCallers() const override { return &callerList; }
    zuv::list* allQueuesHistory() const override { return &allHistoryList; }
    zuv::list* allQueuesWebchatsHistory() const override { return &allWebchatsHistoryList; }
    zuv::list* omnigroups() const override { return &omnigroupList; }
    QString searchText() const override { return search; }
    zuv::listItem* selectedQueue() const override { return selected.data(); }
    void setSelectedQueue(const QSharedPointer<zuv::listItem>& queue) const override { selected = queue; }
    zuv::list* webchatSessions() const override { return &webchatSessionList; }
    zuv::listProxy* reservedWebchatSessions() const override { return &reservedWebchatList; }
    zuv::listProxy* unreservedWebchatSessions() const override { return &unreservedWebchatList; }
    zuv::list* webchatSessionHistory() const override { return &webchatHistoryList; }
    zuv::listItem* selectedWebchatSession() const override { return selectedWebchat.data(); }
    void setSelectedWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
    {
        selectedWebchat = session;
    }
    void unselectWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
    {
        if (session == selectedWebchat)
            selectedWebchat.reset();
    }
    zuv::listItem* nextWaitingWebchatSession() const override { return nextWaitingWebchat.data(); }
    void setNextWaitingWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
    {
        nextWaitingWebchat = session;
    }
    int unreadWebchatMessagesCount() const override { return unreadWebchats; }
    void setUnreadWebchatMessagesCount(int count) const override { unreadWebchats = count; }
    zuv::webchatSessions* webchatSessionsManager() const override { return webchatManager; }
    void showNotification(const QString& id, const QString& type, int timeout,
                          const QJsonObject& data) const override
    {
        shown.append({id, type, timeout, data});
    }
    void removeNotification(const QString& id) const override { removed.append(id); }
    void navigateTo(const QString& module, const QJsonObject& initData) const override
    {
        navigations.append({module, initData});
    }
    bool isWindowActive() const override { return windowActive; }

    // A directory entry with that list id, back-end id and name, added to
    // the directory.
    QSharedPointer<zuv::contact> addContact(const QString& listId, const QString& baseId, const QString& name,
                                            const QString& surname = {}, const QString& extension = {})
    {
        auto entry = QSharedPointer<zuv::contact>::create();
        entry->setId(listId);
        entry->setBaseId(baseId);
        entry->setName(name);
        entry->setSurname(surname);
        entry->setExtension(extension);
        contacts.directory().append(entry);
        return entry;
    }
};
