#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "base/timesource.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/messagingcontext.h"
#include "settings/user.h"
#include "tests/support/directorycontextdouble.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The messaging layer's context as a test hands it in: real lists for the
// hub's rooms and its view of them, a real directory and shared
// preferences, the clock and REST manager the test sets, and a record of
// the notifications and navigation the items asked for. Set a member to
// null to take that service away.
class testMessagingContext : public zuv::messagingContext
{
public:
    using notification = directoryContextDouble::notification;
    struct navigation
    {
        QString module;
        QJsonObject initData;
    };

    testMessagingContext() { visibleChatList.setSourceModel(&chatList); }

    zuv::restAPIManager* restManager = nullptr;
    zuv::timeSource* clock = zuv::timeSource::system();
    mutable zuv::contactsModel contacts;
    zuv::contactsModel* directoryModel = &contacts;
    zuvPref::user preferences;
    zuvPref::user* sharedUser = &preferences;
    // The own user's directory entry; tests set it (and usually add it to
    // the directory too).
    QSharedPointer<zuv::contact> ownUserEntry;

    mutable zuv::list chatList;
    mutable zuv::listProxy visibleChatList;
    mutable QSharedPointer<zuv::listItem> selected;
    QString search;
    mutable int unreadChatMessages = 0;
    bool windowActive = true;
    QString currentModule;
    QString currentSubmodule;

    mutable zuv::list voicemailList;
    mutable QSharedPointer<zuv::listItem> voicemailSelection;
    mutable int unreadVoicemails = 0;
    mutable zuv::list recordingList;
    mutable int unreadRecordings = 0;
    mutable int unreadCountFetches = 0;
    QHash<QString, int> departmentPermissions;
    // Tests point it at a temporary folder.
    QString cacheFolder;
    mutable zuv::list transcriptionList;
    mutable QSharedPointer<zuv::listItem> transcriptionSelection;
    mutable QStringList clearedCallHistoryTranscriptions;
    mutable zuv::list smsList;
    mutable zuv::list outgoingNumberList;
    mutable zuv::list templateList;
    mutable zuv::list callHistoryList;
    mutable int unreadMissedCalls = 0;
    // What callHistory rows are built with; null: none.
    const zuv::callsContext* rowContext = nullptr;
    // The numbers dial() was asked to ring, in order.
    mutable QStringList dialled;

    mutable QList<notification> shown;
    mutable QStringList removed;
    mutable QList<navigation> navigations;

    zuv::restAPIManager* rest() const override { return restManager; }
    zuv::timeSource* time() const override { return clock; }
    zuv::contactsModel* directory() const override { return directoryModel; }
    zuvPref::user* sharedPreferences() const override { return sharedUser; }
    zuv::contact* ownUser() const override { return ownUserEntry.data(); }
    zuv::list* chats() const override { return &chatList; }
    zuv::listProxy* visibleChats() const override { return &visibleChatList; }
    zuv::listItem* selectedChat() const override { return selected.data(); }
    void setSelectedChat(const QSharedPointer<zuv::listItem>& chat) const override { selected = chat; }
    QString searchText() const override { return search; }
    void setUnreadChatMessagesCount(int count) const override { unreadChatMessages = count; }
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
    QString currentModuleObjectName() const override { return currentModule; }
    QString currentSubmoduleObjectName() const override { return currentSubmodule; }

    zuv::list* voicemails() const override { return &voicemailList; }
    zuv::listItem* selectedVoicemail() const override { return voicemailSelection.data(); }
    void setSelectedVoicemail(const QSharedPointer<zuv::listItem>& voicemail) const override
    {
        voicemailSelection = voicemail;
    }
    int unreadVoicemailsCount() const override { return unreadVoicemails; }
    void setUnreadVoicemailsCount(int count) const override { unreadVoicemails = count; }
    zuv::list* recordings() const override { return &recordingList; }
    int unreadRecordingsCount() const override { return unreadRecordings; }
    void setUnreadRecordingsCount(int count) const override { unreadRecordings = count; }
    void fetchUnreadCounts() const override { ++unreadCountFetches; }
    int departmentPermission(const QString& departmentId) const override
    {
        return departmentPermissions.value(departmentId, 0);
    }
    QString cacheDir() const override { return cacheFolder; }
    zuv::list* transcriptions() const override { return &transcriptionList; }
    zuv::listItem* selectedTranscription() const override { return transcriptionSelection.data(); }
    void setSelectedTranscription(const QSharedPointer<zuv::listItem>& transcription) const override
    {
        transcriptionSelection = transcription;
    }
    void clearCallHistoryTranscription(const QString& transcriptionId) const override
    {
        clearedCallHistoryTranscriptions.append(transcriptionId);
    }
    zuv::list* smsMessages() const override { return &smsList; }
    zuv::list* outgoingNumbers() const override { return &outgoingNumberList; }
    zuv::list* messageTemplates() const override { return &templateList; }
    zuv::list* callHistory() const override { return &callHistoryList; }
    int unreadMissedCallsCount() const override { return unreadMissedCalls; }
    void setUnreadMissedCallsCount(int count) const override { unreadMissedCalls = count; }
    const zuv::callsContext* callsContext() const override { return rowContext; }
    void dial(const QString& number) const override { dialled.append(number); }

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
