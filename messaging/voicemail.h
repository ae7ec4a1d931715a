#pragma once

#include "base/listitem.h"
#include "base/ticket.h"
#include "messaging/messagingcontext.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>

Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class networkRequest;

// One voicemail message: a message of the own mailbox, or a shared
// voicemail, which is a case-management ticket of a department whose
// attachment carries the message. An item without a ticket id is personal.
// It derives what the views show, downloads the audio, marks the message
// read and carries out the ticket actions. The voicemails manager creates
// the items; the hub's voicemail list holds them. Every change is told by
// dataChanged.
class voicemail : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QDateTime added READ added NOTIFY dataChanged)
    // Seconds; -1 when the platform gave no number.
    Q_PROPERTY(int duration READ duration NOTIFY dataChanged)
    // "INBOX" while unheard, "Old" once read.
    Q_PROPERTY(QString folder READ folder NOTIFY dataChanged)
    Q_PROPERTY(QString callerId READ callerId NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)
    Q_PROPERTY(QString number READ number NOTIFY dataChanged)
    Q_PROPERTY(QString remoteName READ remoteName NOTIFY dataChanged)
    // Speech-to-text of the message; plain text from outside.
    Q_PROPERTY(QString transcriptText READ transcriptText NOTIFY dataChanged)
    // The view sets it before a download; the item clears it at the end.
    Q_PROPERTY(bool downloading READ downloading WRITE setDownloading NOTIFY dataChanged)
    Q_PROPERTY(bool unread READ unread NOTIFY dataChanged)
    // A voicemail object was read (for a ticket: its attachment had one).
    Q_PROPERTY(bool isValid READ isValid NOTIFY dataChanged)
    Q_PROPERTY(bool canReadCmsDepartment READ canReadCmsDepartment NOTIFY dataChanged)
    Q_PROPERTY(bool canUpdateCmsDepartment READ canUpdateCmsDepartment NOTIFY dataChanged)
    Q_PROPERTY(bool containsRemoteName READ containsRemoteName NOTIFY dataChanged)
    // Day heading of the list section.
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY dataChanged)
    Q_PROPERTY(QString attachmentId READ attachmentId NOTIFY dataChanged)
    Q_PROPERTY(QString cmsDepartmentName READ cmsDepartmentName NOTIFY dataChanged)
    // The latest note a user wrote on the ticket; plain text from outside.
    Q_PROPERTY(QString ticketMessageText READ ticketMessageText NOTIFY dataChanged)
    // Setting it sends the new state; a refused change is undone.
    Q_PROPERTY(zuv::Ticket::Enum ticketState READ ticketState WRITE setTicketState NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* contact READ contactItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* ticketOwner READ ticketOwnerItem NOTIFY dataChanged)

public:
    // The ticket type and attachment type of a shared voicemail.
    static inline const QString sharedType = QStringLiteral("common_vm");

    // context must outlive the item; mailboxId is the own mailbox's id.
    explicit voicemail(zuv::messagingContext& context, const QString& mailboxId = {});
    ~voicemail() override;

    QDateTime added() const { return m_added; }
    int duration() const { return m_duration; }
    QString folder() const { return m_folder; }
    QString mailboxId() const { return m_mailboxId; }
    QString callerId() const { return m_callerId; }
    QString name() const { return m_name; }
    QString number() const { return m_number; }
    QString remoteName() const;
    QString transcriptText() const { return m_transcriptText; }
    bool downloading() const { return m_downloading; }
    void setDownloading(bool value);
    bool unread() const;
    bool isValid() const { return m_isValid; }
    int departmentPermissions() const { return m_departmentPermissions; }
    bool canReadCmsDepartment() const;
    bool canUpdateCmsDepartment() const;
    bool containsRemoteName() const;
    // The second line of the desktop notice.
    QString notificationText() const;
    QString sectionName() const { return m_sectionName; }
    QString remoteUserId() const { return m_remoteUserId; }
    QString remoteContactId() const { return m_remoteContactId; }
    QString ticketMessageText() const { return m_ticketMessageText; }
    QString ticketId() const { return m_ticketId; }
    QString attachmentId() const { return m_attachmentId; }
    QString cmsDepartmentName() const { return m_cmsDepartmentName; }
    zuv::Ticket::Enum ticketState() const { return m_ticketState; }
    void setTicketState(zuv::Ticket::Enum value);
    QSharedPointer<zuv::contact> remoteContact() const { return m_contact; }
    zuv::contact* contactItem() const { return m_contact.data(); }
    QSharedPointer<zuv::contact> ticketOwner() const { return m_ticketOwner; }
    zuv::contact* ticketOwnerItem() const { return m_ticketOwner.data(); }

    // The display name between the first pair of double quotes and the
    // number between the first angle brackets; a name equal to the number
    // is dropped.
    static std::pair<QString, QString> splitCallerId(const QString& callerId);
    // "added", "inprogress", "closed"; anything else is Unknown.
    static zuv::Ticket::Enum ticketStateFromString(const QString& text);
    // The wire form; Unknown gives the empty text.
    static QString ticketStateToString(zuv::Ticket::Enum state);

    // Reads a voicemail object; absent keys leave their fields.
    bool parseFromJSON(const QJsonObject& object) override;
    // Reads a ticket object, its voicemail attachment and latest note.
    // Emits nothing.
    bool parseTicket(const QJsonObject& object);
    // Takes over the other item's ticket state, id, owner, attachment and
    // department.
    bool update(QSharedPointer<zuv::listItem> other) override;

public Q_SLOTS:
    // Downloads the audio to fileName, or to the cache when it is empty;
    // a play whose cache file is already there is announced at once.
    void download(bool autoplay, const QUrl& fileName);
    void download(bool autoplay);
    // Once the platform took the mark, an unheard message becomes "Old"
    // and lowers the unread counter.
    void markAsRead();
    // Reloads a personal message (its transcript among others).
    void requestDetails();
    // Takes (yes) or gives back the ticket.
    void assignTicket(bool yes);
    void addTicketMessage(const QString& message);
    void requestTicketDetails();
    // Closes the ticket and takes it in one request; the ticket's change
    // event brings the new state.
    void quickCloseRequest();

Q_SIGNALS:
    // fileName is a local path, written whole.
    void downloadFinished(bool autoplay, const QString& fileName);

private:
    template <typename T>
    void assign(T& field, const T& value);
    bool isTicket() const { return !m_ticketId.isEmpty(); }
    QSharedPointer<zuv::contact> contactById(const QString& listId) const;
    void parseAttachments(const QJsonObject& attachments);
    void parseLatestMessage(const QJsonObject& messages);
    // The ticket's path, with more segments after it.
    QStringList ticketPath(const QStringList& more = {}) const;
    zuv::networkRequest* send(const QString& operation, QNetworkAccessManager::Operation verb,
                              const QStringList& segments, const QByteArray& body = {});
    // Sends a ticket change; a refused one logs warning, runs undo and
    // tells the user failureText.
    zuv::networkRequest* sendTicketChange(const QString& operation, const QByteArray& body, const QString& warning,
                                          const QString& failureText, const std::function<void()>& undo = {});

    zuv::messagingContext& m_context;
    QDateTime m_added;
    int m_duration = 0;
    QString m_folder;
    QString m_mailboxId;
    QString m_callerId;
    QString m_name;
    QString m_number;
    bool m_downloading = false;
    bool m_isValid = false;
    int m_departmentPermissions = 0;
    QString m_sectionName;
    QString m_remoteUserId;
    QString m_remoteContactId;
    QString m_ticketMessageText;
    QString m_transcriptText;
    QString m_ticketId;
    QString m_attachmentId;
    QString m_cmsDepartmentName;
    // Before any state is read.
    zuv::Ticket::Enum m_ticketState = zuv::Ticket::Unknown;
    QSharedPointer<zuv::contact> m_contact;
    QSharedPointer<zuv::contact> m_ticketOwner;
};

} // namespace zuv
