#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct demoCompany;

// The demo user's voicemail and recordings: the personal mailbox, the shared
// voicemail tickets of two case-management departments and the stored call
// recordings, with callers drawn from the directory (colleagues, contacts
// and outside numbers). Made from a fixed seed, so every start serves the
// same rows and ids; the times are fixed offsets before start. A plain
// value: the routes keep it and change it.
//
// Ids: voicemails 1100001.., tickets 1200001.., attachments 1300001..,
// recordings 1400001.., call records 1500001...
struct demoVoicemail
{
    static constexpr int personalCount = 120;
    static constexpr int recordingCount = 120;
    // Tickets of the type "common_vm" per state, then a few of another type;
    // the closed ones fill more than a page.
    static constexpr int addedTickets = 5;
    static constexpr int inProgressTickets = 12;
    static constexpr int closedTickets = 58;
    static constexpr int otherTypeTickets = 4;
    // The own user may read and update the first department, only read the
    // second (the permissions fixture's "cms_department" entries).
    static inline const QString updatableDepartment = QStringLiteral("12");
    static inline const QString readOnlyDepartment = QStringLiteral("support");

    static demoVoicemail generate(const demoCompany& company, const QDateTime& start);

    QString mailboxId = QStringLiteral("7001");
    // Voicemail objects, newest first.
    QList<QJsonObject> voicemails;
    // Ticket objects (with "cms_ticket_type"), newest first.
    QList<QJsonObject> tickets;
    // Recording objects, newest first.
    QList<QJsonObject> recordings;
    int unreadRecordings = 1;
    int nextVoicemailId = 1100001;
    int nextTicketId = 1200001;
    int nextAttachmentId = 1300001;
    int nextRecordingId = 1400001;
    int nextCdrId = 1500001;

    // Rows of a list by their "id"; -1 when absent.
    static qsizetype rowOf(const QList<QJsonObject>& rows, const QString& id);
    // The ticket whose attachment has that id; -1 when none.
    qsizetype ticketRowOfAttachment(const QString& attachmentId) const;
    // Personal voicemails in "INBOX" (any case).
    int unreadVoicemails() const;
    // Shared voicemail tickets still in the state "added".
    int newTickets() const;

    // A voicemail object; fields overrides what is drawn. Not stored.
    QJsonObject makeVoicemail(const QJsonObject& fields, const QDateTime& at);
    // A ticket of state and department holding a voicemail (none with
    // withoutVoicemail); fields overrides the ticket's keys. Not stored.
    QJsonObject makeTicket(const QString& state, const QString& department, bool withoutVoicemail,
                           const QJsonObject& fields, const QDateTime& at);
    QJsonObject makeRecording(const QJsonObject& fields, const QDateTime& at);
    // Appends a note ("message" member numbered after the others).
    static void addNote(QJsonObject& ticket, const QJsonValue& userId, const QString& text, const QDateTime& at);
    // The caller id text "\"Name\" <number>" of a voicemail object or a ticket's voicemail.
    static QString callerIdOf(const QJsonObject& row);

    // The first phone number among a directory record's fields.
    static QString phoneOf(const QJsonObject& record);

    static QString timeText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

    // Who calls: colleagues, contacts of the company (common ones) and outside numbers.
    struct party
    {
        QString name;
        QString number;
        QString userId;
        QString contactId;
    };
    QList<party> parties;
    QStringList colleagues;
    quint32 draws = 0;
    // The next party in a fixed, mixed order.
    party nextParty();
};
