#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/timesource.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/messagingcontext.h"
#include "settings/user.h"
#include "tests/messaging/featureshelldouble.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The messaging context as a test builds it: the real lists, selections and
// counters, a real directory and shared preferences, the window's part as
// featureShellDouble, and the REST manager, clock and cache folder the test
// sets. Set sharedUser to null to take the preferences away.
class testMessagingContext : public zuv::messagingContext
{
public:
    using notification = featureShellDouble::notification;
    using navigation = featureShellDouble::navigation;

    testMessagingContext()
        : zuv::messagingContext({}, &contacts, &outgoingNumberList, nullptr)
    {
        services().shell = &shell;
        services().sharedPreferences = [this] { return sharedUser; };
        services().departmentPermission = [this](const QString& id) { return departmentPermissions.value(id, 0); };
        connect(this, &messagingContext::dialRequested, this, [this](const QString& number) { dialled.append(number); });
    }

    void setRest(zuv::restAPIManager* rest) { services().rest = rest; }
    void setClock(zuv::timeSource* clock) { services().time = clock; }
    void setCacheFolder(const QString& folder) { services().cacheDir = folder; }
    // The own user's directory entry (usually added to the directory too).
    void setOwnUserEntry(const QSharedPointer<zuv::contact>& entry)
    {
        ownUserEntry = entry;
        setOwnUser(entry.data());
    }

    featureShellDouble shell;
    QList<notification>& shown = shell.shown;
    QStringList& removed = shell.removed;
    QList<navigation>& navigations = shell.navigations;

    zuv::contactsModel contacts;
    zuvPref::user preferences;
    zuvPref::user* sharedUser = &preferences;
    QSharedPointer<zuv::contact> ownUserEntry;
    QHash<QString, int> departmentPermissions;
    zuv::list outgoingNumberList;
    // The numbers dial() was asked to ring, in order.
    QStringList dialled;

    zuv::list& chatList = *chats();
    zuv::listProxy& visibleChatList = *visibleChats();
    zuv::list& voicemailList = *voicemails();
    zuv::list& recordingList = *recordings();
    zuv::list& transcriptionList = *transcriptions();
    zuv::list& smsList = *smsMessages();
    zuv::list& templateList = *messageTemplates();
    zuv::list& callHistoryList = *callHistory();

    // A directory entry with that list id, back-end id and name, added to
    // the directory.
    QSharedPointer<zuv::contact> addContact(const QString& listId, const QString& baseId, const QString& name,
                                            const QString& surname = {})
    {
        auto entry = QSharedPointer<zuv::contact>::create();
        entry->setId(listId);
        entry->setBaseId(baseId);
        entry->setName(name);
        entry->setSurname(surname);
        contacts.directory().append(entry);
        return entry;
    }
};
