#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/timesource.h"
#include "contactcentre/contactcentrecontext.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "settings/user.h"
#include "tests/messaging/featureshelldouble.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The contact centre's context as a test builds it: the real lists,
// selections and counter, a real directory and shared preferences, the
// window's part as featureShellDouble, and the REST manager and clock the
// test sets (through restManager and clock). Set sharedUser to null to take
// the preferences away.
class testContactCentreContext : public zuv::contactCentreContext
{
public:
    using notification = featureShellDouble::notification;
    using navigation = featureShellDouble::navigation;

    testContactCentreContext()
        : zuv::contactCentreContext({}, &contacts)
    {
        services().shell = &shell;
        services().sharedPreferences = [this] { return sharedUser; };
    }
    // The items go while the shell and the directory they reach are there.
    ~testContactCentreContext() override { clear(); }

    // The own user's directory entry (usually added to the directory too).
    void setOwnUserEntry(const QSharedPointer<zuv::contact>& entry)
    {
        ownUserEntry = entry;
        setOwnUser(entry.data());
    }

    zuv::restAPIManager*& restManager = services().rest;
    zuv::timeSource*& clock = services().time;
    featureShellDouble shell;
    QList<notification>& shown = shell.shown;
    QStringList& removed = shell.removed;
    QList<navigation>& navigations = shell.navigations;
    bool& windowActive = shell.windowActive;

    zuv::contactsModel contacts;
    zuvPref::user preferences;
    zuvPref::user* sharedUser = &preferences;
    QSharedPointer<zuv::contact> ownUserEntry;

    zuv::list& queueList = *queues();
    zuv::listProxy& visibleQueueList = *visibleQueues();
    zuv::list& callerList = *queuesCallers();
    zuv::list& allHistoryList = *allQueuesHistory();
    zuv::list& allWebchatsHistoryList = *allQueuesWebchatsHistory();
    zuv::list& omnigroupList = *omnigroups();
    zuv::list& webchatSessionList = *webchatSessions();
    zuv::listProxy& reservedWebchatList = *reservedWebchatSessions();
    zuv::listProxy& unreservedWebchatList = *unreservedWebchatSessions();
    zuv::list& webchatHistoryList = *webchatSessionHistory();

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
