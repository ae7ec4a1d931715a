#pragma once

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class callsContext;
class contact;
class contactsModel;
class list;
class listItem;
class listProxy;
class restAPIManager;
class timeSource;

// What the chat rooms, their messages and the chats manager use outside
// their layer: the REST layer, the clock and the directory below it, and
// the model hub's room list, selection, desktop notifications and
// navigation above it, which the composition root implements. The context
// must outlive the items that hold it. A missing service (null) reads as
// "none": no request is sent, nothing is found, added or shown.
class messagingContext
{
public:
    virtual ~messagingContext() = default;

    // A context without any service: no requests, no lists, the system
    // clock; nothing is shown.
    static const messagingContext& none();

    virtual zuv::restAPIManager* rest() const = 0;
    // Never null.
    virtual zuv::timeSource* time() const = 0;
    // The company directory: look-ups by list id, the source of a room's
    // members and the member-selection popup.
    virtual zuv::contactsModel* directory() const = 0;
    // The selected account's shared preferences (notification switches);
    // null while no account is selected.
    virtual zuvPref::user* sharedPreferences() const = 0;
    // The signed-in user's directory entry; null until the directory has it.
    virtual zuv::contact* ownUser() const = 0;

    // The hub's chat rooms, its ordered and searched view of them, the
    // selected room, the room list's search text and the user's total of
    // unread chat messages.
    virtual zuv::list* chats() const = 0;
    virtual zuv::listProxy* visibleChats() const = 0;
    virtual zuv::listItem* selectedChat() const = 0;
    virtual void setSelectedChat(const QSharedPointer<zuv::listItem>& chat) const = 0;
    virtual QString searchText() const = 0;
    virtual void setUnreadChatMessagesCount(int count) const = 0;

    // Voicemail, shared-voicemail tickets and recordings: the hub's lists,
    // the voicemail the popups show, the unread counters, and a refresh of
    // every unread counter from the platform.
    virtual zuv::list* voicemails() const = 0;
    virtual zuv::listItem* selectedVoicemail() const = 0;
    virtual void setSelectedVoicemail(const QSharedPointer<zuv::listItem>& voicemail) const = 0;
    virtual int unreadVoicemailsCount() const = 0;
    virtual void setUnreadVoicemailsCount(int count) const = 0;
    virtual zuv::list* recordings() const = 0;
    virtual int unreadRecordingsCount() const = 0;
    virtual void setUnreadRecordingsCount(int count) const = 0;
    virtual void fetchUnreadCounts() const = 0;
    // The own user's permission bits for a case-management department
    // (1 create, 2 read, 4 update, 8 delete); 0 without an entry.
    virtual int departmentPermission(const QString& departmentId) const = 0;
    // Where downloaded audio and attachments are kept.
    virtual QString cacheDir() const = 0;

    // Call transcripts: the loaded ones, the one the views show, and the
    // call-history row that offers a transcript's summary.
    virtual zuv::list* transcriptions() const = 0;
    virtual zuv::listItem* selectedTranscription() const = 0;
    virtual void setSelectedTranscription(const QSharedPointer<zuv::listItem>& transcription) const = 0;
    virtual void clearCallHistoryTranscription(const QString& transcriptionId) const = 0;

    // Sent SMS, newest first, the caller-ID numbers a message can be sent
    // from, and the user's message templates.
    virtual zuv::list* smsMessages() const = 0;
    virtual zuv::list* outgoingNumbers() const = 0;
    virtual zuv::list* messageTemplates() const = 0;

    // The user's own call history, newest first, and its missed-call
    // counter. Its rows are built with the calls layer's context (null:
    // none); dial rings a number on the selected phone device.
    virtual zuv::list* callHistory() const = 0;
    virtual int unreadMissedCallsCount() const = 0;
    virtual void setUnreadMissedCallsCount(int count) const = 0;
    virtual const zuv::callsContext* callsContext() const = 0;
    virtual void dial(const QString& number) const = 0;

    // The main window's desktop notifications and module navigation.
    virtual void showNotification(const QString& id, const QString& type, int timeout,
                                  const QJsonObject& data) const = 0;
    virtual void removeNotification(const QString& id) const = 0;
    virtual void navigateTo(const QString& module, const QJsonObject& initData) const = 0;
    // Whether the main window has the focus; false without a window.
    virtual bool isWindowActive() const = 0;
    // The main window's current module and submodule object names; empty
    // without a window.
    virtual QString currentModuleObjectName() const = 0;
    virtual QString currentSubmoduleObjectName() const = 0;
};

} // namespace zuv
