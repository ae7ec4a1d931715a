#pragma once

#include "backend/featurecontext.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "contacts/contact.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QByteArray;

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class callsContext;
class contactsModel;
class restAPIManager;
class timeSource;

// The messaging feature's collections and what its rooms, messages,
// recordings, voicemail, transcripts, SMS and call history reach outside
// their layer: the shared services, the directory and the calls layer
// below, and the window (through the services' shell) above. The context
// must outlive the items that hold it.
//
// A selection holds its item as the item's list holds it (shared). A QML
// write hands in a raw pointer: the same pointer as the current one does
// nothing; otherwise the entry with that item's id is taken from the
// selection's list (null when none) and the notify signal fires even when
// the stored entry stays the same. The managers' setters and the counters
// signal only on change.
class messagingContext : public QObject, public zuv::featureContext
{
    Q_OBJECT
    QML_ANONYMOUS
    // Chat rooms, ordered and searched by the chats manager in visibleChats.
    Q_PROPERTY(zuv::list* chats READ chats CONSTANT)
    Q_PROPERTY(zuv::listProxy* visibleChats READ visibleChats CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedChat READ selectedChat WRITE writeSelectedChat NOTIFY selectedChatChanged)
    Q_PROPERTY(int unreadChatMessagesCount READ unreadChatMessagesCount WRITE setUnreadChatMessagesCount NOTIFY unreadChatMessagesCountChanged)
    // Personal voicemail and the shared voicemail tickets.
    Q_PROPERTY(zuv::list* voicemails READ voicemails CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedVoicemail READ selectedVoicemail WRITE writeSelectedVoicemail NOTIFY selectedVoicemailChanged)
    Q_PROPERTY(int unreadVoicemailsCount READ unreadVoicemailsCount WRITE setUnreadVoicemailsCount NOTIFY unreadVoicemailsCountChanged)
    Q_PROPERTY(int unreadTicketsCommonCount READ unreadTicketsCommonCount WRITE setUnreadTicketsCommonCount NOTIFY unreadTicketsCommonCountChanged)
    // Call recordings; newRecordings is their first ten rows.
    Q_PROPERTY(zuv::list* recordings READ recordings CONSTANT)
    Q_PROPERTY(zuv::listProxy* newRecordings READ newRecordings CONSTANT)
    Q_PROPERTY(int unreadRecordingsCount READ unreadRecordingsCount WRITE setUnreadRecordingsCount NOTIFY unreadRecordingsCountChanged)
    // Call transcripts; the selection is set by the transcriptions manager only.
    Q_PROPERTY(zuv::list* transcriptions READ transcriptions CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedTranscription READ selectedTranscription NOTIFY selectedTranscriptionChanged)
    // Sent SMS, newest first, and the user's message templates.
    Q_PROPERTY(zuv::list* smsMessages READ smsMessages CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedSmsMessage READ selectedSmsMessage WRITE writeSelectedSmsMessage NOTIFY selectedSmsMessageChanged)
    Q_PROPERTY(zuv::list* messageTemplates READ messageTemplates CONSTANT)
    // The user's own call history, newest first, and its missed calls.
    Q_PROPERTY(zuv::list* callHistory READ callHistory CONSTANT)
    Q_PROPERTY(int unreadMissedCallsCount READ unreadMissedCallsCount WRITE setUnreadMissedCallsCount NOTIFY unreadMissedCallsCountChanged)

public:
    // The directory, the calls layer's caller-ID numbers and its context
    // (what call-history rows are built with) may be null: nothing is found
    // there.
    messagingContext(featureServices shared, zuv::contactsModel* directory, zuv::list* outgoingNumbers,
                     const zuv::callsContext* callsLayer, QObject* parent = nullptr);
    ~messagingContext() override;

    // A context without any service: no requests, empty lists, the system
    // clock; nothing is shown.
    static messagingContext& none();

    // The company directory: look-ups by list id, the source of a room's
    // members and the member-selection popup.
    zuv::contactsModel* directory() const { return m_directory; }
    int departmentPermission(const QString& departmentId) const;
    // The caller-ID numbers a message can be sent from.
    zuv::list* outgoingNumbers() const { return m_outgoingNumbers; }
    // What call-history rows are built with; null: none.
    const zuv::callsContext* callsContext() const { return m_callsLayer; }

    // The signed-in user's directory entry and the global search text, as
    // the composition root hands them in; null and empty until then.
    zuv::contact* ownUser() const { return m_ownUser.data(); }
    void setOwnUser(zuv::contact* entry) { m_ownUser = entry; }
    QString searchText() const { return m_searchText; }
    // Filters the rooms again when it changes.
    void setSearchText(const QString& text);

    zuv::list* chats() { return &m_chats; }
    zuv::listProxy* visibleChats() { return &m_visibleChats; }
    zuv::list* voicemails() { return &m_voicemails; }
    zuv::list* recordings() { return &m_recordings; }
    zuv::listProxy* newRecordings() { return &m_newRecordings; }
    zuv::list* transcriptions() { return &m_transcriptions; }
    zuv::list* smsMessages() { return &m_smsMessages; }
    zuv::list* messageTemplates() { return &m_messageTemplates; }
    zuv::list* callHistory() { return &m_callHistory; }

    zuv::listItem* selectedChat() const { return m_selectedChat.data(); }
    zuv::listItem* selectedVoicemail() const { return m_selectedVoicemail.data(); }
    zuv::listItem* selectedTranscription() const { return m_selectedTranscription.data(); }
    zuv::listItem* selectedSmsMessage() const { return m_selectedSmsMessage.data(); }
    void writeSelectedChat(zuv::listItem* value);
    void writeSelectedVoicemail(zuv::listItem* value);
    void writeSelectedSmsMessage(zuv::listItem* value);
    void setSelectedChat(QSharedPointer<zuv::listItem> value);
    // As a QML write of the voicemail.
    void setSelectedVoicemail(const QSharedPointer<zuv::listItem>& value) { writeSelectedVoicemail(value.data()); }
    void setSelectedTranscription(QSharedPointer<zuv::listItem> value);
    void setSelectedSmsMessage(QSharedPointer<zuv::listItem> value);

    int unreadChatMessagesCount() const { return m_unreadChatMessagesCount; }
    void setUnreadChatMessagesCount(int value);
    int unreadVoicemailsCount() const { return m_unreadVoicemailsCount; }
    void setUnreadVoicemailsCount(int value);
    int unreadTicketsCommonCount() const { return m_unreadTicketsCommonCount; }
    void setUnreadTicketsCommonCount(int value);
    int unreadRecordingsCount() const { return m_unreadRecordingsCount; }
    void setUnreadRecordingsCount(int value);
    int unreadMissedCallsCount() const { return m_unreadMissedCallsCount; }
    void setUnreadMissedCallsCount(int value);
    // Asks the platform for the unread counters; a successful reply sets
    // those it names. A failed request changes nothing.
    void fetchUnreadCounts();

    // The call-history row that offers the transcript's summary offers it
    // no more.
    void clearCallHistoryTranscription(const QString& transcriptionId);
    // Rings the number on the selected phone device (dialRequested).
    void dial(const QString& number) { Q_EMIT dialRequested(number); }

    // The module names on screen, through the services' shell.
    QString currentModuleObjectName() const;
    QString currentSubmoduleObjectName() const;

    // Empties every list and selection, so that the items, which hold the
    // context, go before it.
    void clear();

Q_SIGNALS:
    void selectedChatChanged();
    void selectedVoicemailChanged();
    void selectedTranscriptionChanged();
    void selectedSmsMessageChanged();
    void unreadChatMessagesCountChanged();
    void unreadVoicemailsCountChanged();
    void unreadTicketsCommonCountChanged();
    void unreadRecordingsCountChanged();
    void unreadMissedCallsCountChanged();
    // A number to ring; the calls layer answers it.
    void dialRequested(const QString& number);

protected:
    // For a subclass that sets a service after the start (a test's double).

private:
    using notifier = void (messagingContext::*)();

    void readUnreadCounts(const QByteArray& body);
    void readUnreadCount(const QJsonObject& counts, const QString& key, void (messagingContext::*set)(int));
    void storeCount(int& member, int value, notifier changed);

    zuv::contactsModel* m_directory;
    zuv::list* m_outgoingNumbers;
    const zuv::callsContext* m_callsLayer;
    QPointer<zuv::contact> m_ownUser;
    QString m_searchText;

    // Lists before the views over them, so that the views go first.
    zuv::list m_chats;
    zuv::list m_voicemails;
    zuv::list m_recordings;
    zuv::list m_transcriptions;
    zuv::list m_smsMessages;
    zuv::list m_messageTemplates;
    zuv::list m_callHistory;
    zuv::listProxy m_visibleChats;
    zuv::listProxy m_newRecordings;

    QSharedPointer<zuv::listItem> m_selectedChat;
    QSharedPointer<zuv::listItem> m_selectedVoicemail;
    QSharedPointer<zuv::listItem> m_selectedTranscription;
    QSharedPointer<zuv::listItem> m_selectedSmsMessage;

    int m_unreadChatMessagesCount = 0;
    int m_unreadVoicemailsCount = 0;
    int m_unreadTicketsCommonCount = 0;
    int m_unreadRecordingsCount = 0;
    int m_unreadMissedCallsCount = 0;
};

} // namespace zuv
