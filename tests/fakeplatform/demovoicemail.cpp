/*
 * Builds a mailbox, voicemail tickets and call recordings that come out the same for the same
 * company and start. generate() first collects the parties, since nextParty() picks callers from
 * them, then makes voicemails, tickets and recordings in that order. The make functions take ids
 * from counters and randomness from draws, so each call moves both on and the order of calls
 * decides the rows. They only return a row; storing it is left to the caller.
 */
#include "tests/fakeplatform/demovoicemail.h"

#include "tests/fakeplatform/democompany.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr quint32 seed = 4101;
// How many colleagues and contacts call; the rest are outside numbers.
constexpr int knownParties = 24;

const QStringList outsideNames{"Berger Logistik", "Dr. Anna Wolff", "Hotel Seeblick", "Jonas Keller",
                               "Praxis am Markt", "Lena Hoffmann", "Autohaus Nord", "Müller & Söhne"};

const QStringList transcripts{
    "Hi, this is about the invoice from last week. Please call me back.",
    "Hello, I wanted to confirm our meeting on Thursday at ten.",
    "Good morning, the delivery arrived damaged. Could someone get in touch?",
    "<b>Urgent</b>: please call me back about the contract & the dates.",
    "Hey, just checking whether the offer is still valid. Thanks, bye.",
};

const QStringList notes{"Called back, waiting for the documents.", "Customer asks for a callback after 3 pm.",
                        "<i>Forwarded</i> to billing & waiting.", "Left a message, will try again tomorrow."};

QString departmentName(const QString& id)
{
    if (id == demoVoicemail::updatableDepartment)
        return QStringLiteral("Customer care");
    if (id == demoVoicemail::readOnlyDepartment)
        return QStringLiteral("Support line");
    return QStringLiteral("Department ") + id;
}

QString fullName(const QJsonObject& record)
{
    return (record["name"].toString() + ' ' + record["surname"].toString()).trimmed();
}

QJsonValue idOrNull(const QString& id)
{
    return id.isEmpty() ? QJsonValue() : QJsonValue(id);
}

// Replaces keys already there and adds new ones; a null in fields overwrites too, which is how
// generate() blanks a transcript.
void overwrite(QJsonObject& target, const QJsonObject& fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it)
        target[it.key()] = it.value();
}

// The generator of one draw: every draw is fixed, whatever came before.
QRandomGenerator& randomOf(quint32 draws)
{
    // One generator per thread, reseeded on each call: draw 0 uses seed 4101, draw 1 seed 4102.
    // The returned reference is good for one draw only, as the next call reseeds the same object.
    static thread_local QRandomGenerator random;
    random.seed(seed + draws);
    return random;
}

} // namespace

demoVoicemail demoVoicemail::generate(const demoCompany& company, const QDateTime& start)
{
    demoVoicemail result;
    const QString demoUser = company.demoUserId();
    for (const QJsonObject& user : company.users) {
        // Every other user becomes a possible ticket owner, but only the first 12 also call.
        if (user["id"].toString() != demoUser)
            result.colleagues.append(user["id"].toString());
        if (user["id"].toString() != demoUser && result.parties.size() < knownParties / 2)
            result.parties.append({fullName(user), phoneOf(user), user["id"].toString(), {}});
    }
    for (const QJsonObject& contact : company.contacts) {
        if (result.parties.size() >= knownParties)
            break;
        if (contact["pbx_user_id"].isNull() && !phoneOf(contact).isEmpty())
            result.parties.append({fullName(contact), phoneOf(contact), {}, contact["id"].toString()});
    }

    QDateTime at = start;
    for (int i = 0; i < personalCount; ++i) {
        // Steps back 20 minutes to just under 9 hours 20 minutes, so the list stays newest first.
        // The time takes one draw and the caller in makeVoicemail() the next.
        at = at.addSecs(-(20 * 60 + qint64(randomOf(result.draws++).bounded(9 * 3600))));
        // The two newest are unheard, the second writes its folder in lower case.
        QJsonObject fields{{"folder", i == 0 ? "INBOX" : i == 1 ? "inbox" : "Old"}};
        if (i % 3 != 0)
            fields["transcript_text"] = QJsonValue();
        result.voicemails.append(result.makeVoicemail(fields, at));
    }

    QStringList states;
    for (const auto& [state, count] : {std::pair{"added", addedTickets}, std::pair{"inprogress", inProgressTickets},
                                       std::pair{"closed", closedTickets}}) {
        for (int i = 0; i < count; ++i)
            states.append(QString::fromLatin1(state));
    }
    // The first four stay "added", so the four newest tickets are new ones and row 3 below is the
    // fourth of them. The fifth "added" lands anywhere in the rest.
    std::shuffle(states.begin() + 4, states.end(), randomOf(result.draws++));
    at = start;
    const qsizetype ticketCount = states.size() + otherTypeTickets;
    for (qsizetype i = 0; i < ticketCount; ++i) {
        at = at.addSecs(-(30 * 60 + qint64(randomOf(result.draws++).bounded(6 * 3600))));
        // Picks rows 7, 26, 45 and 64, exactly otherTypeTickets of the 79, so takeFirst() runs 75
        // times on 75 states. With a fifth such ticket its row would be 83, past the 80 rows, and
        // takeFirst() would hit an empty list.
        const bool other = i % 19 == 7 && i / 19 < otherTypeTickets;
        const QString state = other ? QStringLiteral("added") : states.takeFirst();
        const QString departmentId = i % 3 == 2 ? readOnlyDepartment : updatableDepartment;
        // The fourth newest new ticket carries no voicemail.
        QJsonObject ticket = result.makeTicket(state, departmentId, i == 3, {}, at);
        if (other)
            ticket["cms_ticket_type"] = "email";
        // Rows divisible by 3 are in the updatable department, so the demo user owns only tickets
        // there. value() gives an empty id when there are too few colleagues.
        if (state != "added")
            ticket["owner_user_id"] = i % 3 == 0 ? demoUser : result.colleagues.value(int(i % 10));
        // The ticket is at least 30 minutes old, so notes 10 and 20 minutes after it still lie
        // before start.
        if (i % 2 == 0)
            addNote(ticket, result.colleagues.value(int(i % 7)), notes[i / 2 % notes.size()], at.addSecs(600));
        // A note without a user. Row 0 gets both notes, numbered 1 and 2; row 5 gets this one
        // alone as number 1.
        if (i % 5 == 0)
            addNote(ticket, QJsonValue(), "Ticket state changed", at.addSecs(1200));
        result.tickets.append(ticket);
    }

    at = start;
    for (int i = 0; i < recordingCount; ++i) {
        at = at.addSecs(-(15 * 60 + qint64(randomOf(result.draws++).bounded(8 * 3600))));
        result.recordings.append(result.makeRecording({}, at));
    }
    return result;
}

demoVoicemail::party demoVoicemail::nextParty()
{
    QRandomGenerator& random = randomOf(draws++);
    // Two in five callers are known to the directory.
    if (!parties.isEmpty() && random.bounded(5) < 2)
        return parties[random.bounded(int(parties.size()))];
    const QString number = QStringLiteral("+4930555%1").arg(random.bounded(10000, 99999));
    return {outsideNames[random.bounded(int(outsideNames.size()))], number, {}, {}};
}

QJsonObject demoVoicemail::makeVoicemail(const QJsonObject& fields, const QDateTime& at)
{
    // Row number from 0, read before the counter moves. The number taken off must equal the
    // counter's first value in the header. Ticket voicemails go on counting after the personal
    // ones.
    const int serial = nextVoicemailId - 1100001;
    const party caller = nextParty();
    // A few callers without a name: "Missing", the number again, only the number.
    QString callerId = QStringLiteral("\"%1\" <%2>").arg(caller.name, caller.number);
    // Only outside callers lose their name, and the first match wins: serial 4 gives "Missing", 8
    // the number twice, 13 the bare number, while 59 fits the first and third tests and gives
    // "Missing".
    if (caller.userId.isEmpty() && caller.contactId.isEmpty()) {
        if (serial % 11 == 4)
            callerId = QStringLiteral("\"Missing\" <%1>").arg(caller.number);
        else if (serial % 11 == 8)
            callerId = QStringLiteral("\"%1\" <%1>").arg(caller.number);
        else if (serial % 23 == 13)
            callerId = QStringLiteral("<%1>").arg(caller.number);
    }
    QJsonObject voicemail{{"id", QString::number(nextVoicemailId++)},
                          {"callerid", callerId},
                          {"datetime", timeText(at)},
                          {"duration", 3 + (serial * 37) % 178},
                          {"folder", "INBOX"},
                          {"remote_pbx_user_id", idOrNull(caller.userId)},
                          {"remote_pbx_contact_id", idOrNull(caller.contactId)},
                          {"transcript_text", transcripts[serial % transcripts.size()]}};
    // A caller given by the fields is no drawn directory entry.
    if (fields.contains("callerid")) {
        // Cleared before fields are laid over, so a caller who passes these ids too keeps them.
        voicemail["remote_pbx_user_id"] = QJsonValue();
        voicemail["remote_pbx_contact_id"] = QJsonValue();
    }
    overwrite(voicemail, fields);
    return voicemail;
}

QJsonObject demoVoicemail::makeTicket(const QString& state, const QString& departmentId, bool withoutVoicemail,
                                      const QJsonObject& fields, const QDateTime& at)
{
    // The attachment id is also its key in the ticket, which ticketRowOfAttachment() relies on.
    const QString attachmentId = QString::number(nextAttachmentId++);
    QJsonObject attachment{{"type", "common_vm"},
                           {"id", attachmentId},
                           {"json_data", makeVoicemail({}, at.addSecs(-60))}};
    // The voicemail above is made even when it is thrown away here, so it still takes an id and a
    // draw.
    if (withoutVoicemail)
        attachment = QJsonObject{{"type", "file"}, {"id", attachmentId}, {"json_data", QJsonObject()}};
    QJsonObject ticket{{"id", QString::number(nextTicketId++)},
                       {"cms_ticket_type", "common_vm"},
                       {"cms_ticket_state", state},
                       {"cms_department_name", departmentName(departmentId)},
                       {"cms_department_id", departmentId},
                       {"owner_user_id", QJsonValue()},
                       {"added_utc", timeText(at)},
                       {"attachment", QJsonObject{{attachmentId, attachment}}},
                       {"message", QJsonObject()}};
    overwrite(ticket, fields);
    return ticket;
}

QJsonObject demoVoicemail::makeRecording(const QJsonObject& fields, const QDateTime& at)
{
    const int serial = nextRecordingId - 1400001;
    const party remote = nextParty();
    // For an outside caller serial 3 gives "Missing" and serial 10 "missing".
    const bool unnamed = remote.userId.isEmpty() && remote.contactId.isEmpty() && serial % 7 == 3;
    QJsonObject recording{{"id", QString::number(nextRecordingId++)},
                          {"pbx_cdr_id", QString::number(nextCdrId++)},
                          {"added", timeText(at)},
                          {"direction", serial % 3 == 0 ? "OUT" : "IN"},
                          {"duration", 5 + (serial * 53) % 900},
                          {"remote_pbx_user_id", idOrNull(remote.userId)},
                          {"remote_pbx_contact_id", idOrNull(remote.contactId)},
                          {"remote_name", unnamed ? (serial % 2 ? "Missing" : "missing") : remote.name},
                          {"remote_callerid", remote.number}};
    if (fields.contains("remote_name") || fields.contains("remote_callerid")) {
        recording["remote_pbx_user_id"] = QJsonValue();
        recording["remote_pbx_contact_id"] = QJsonValue();
    }
    overwrite(recording, fields);
    return recording;
}

void demoVoicemail::addNote(QJsonObject& ticket, const QJsonValue& userId, const QString& text, const QDateTime& at)
{
    // toObject() gives a copy, so the changed object has to be written back at the end.
    QJsonObject messages = ticket["message"].toObject();
    // The count gives a free number as long as no note is taken out.
    const QString number = QString::number(messages.size() + 1);
    messages[number] = QJsonObject{{"pbx_user_id", userId}, {"text", text}, {"added_utc", timeText(at)}};
    ticket["message"] = messages;
}

QString demoVoicemail::callerIdOf(const QJsonObject& row)
{
    // A voicemail has the key itself; a ticket is searched for its first "common_vm" attachment,
    // and one with only a file gives an empty text.
    if (row.contains("callerid"))
        return row["callerid"].toString();
    for (const QJsonValue& attachment : row["attachment"].toObject()) {
        if (attachment["type"].toString() == "common_vm")
            return attachment["json_data"]["callerid"].toString();
    }
    return {};
}

QString demoVoicemail::phoneOf(const QJsonObject& record)
{
    // Takes the first matching field in the record's own order, with no preference among the four
    // types.
    for (const QJsonValue& field : record["fields"].toArray()) {
        const QString type = field["type"].toString();
        if (type == "work" || type == "mobile" || type == "number" || type == "home")
            return field["field"].toString();
    }
    return {};
}

qsizetype demoVoicemail::rowOf(const QList<QJsonObject>& rows, const QString& id)
{
    // toString() is empty for a numeric id, so only ids stored as text can match a non-empty id.
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&id](const QJsonObject& row) { return row["id"].toString() == id; });
    return found == rows.end() ? -1 : found - rows.begin();
}

qsizetype demoVoicemail::ticketRowOfAttachment(const QString& attachmentId) const
{
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        if (tickets[i]["attachment"].toObject().contains(attachmentId))
            return i;
    }
    return -1;
}

int demoVoicemail::unreadVoicemails() const
{
    // Counts two after generate(): row 0 in "INBOX" and row 1 in "inbox".
    return int(std::count_if(voicemails.begin(), voicemails.end(), [](const QJsonObject& row) {
        return row["folder"].toString().compare("INBOX", Qt::CaseInsensitive) == 0;
    }));
}

int demoVoicemail::newTickets() const
{
    // The type test leaves out the four tickets of another type, which are "added" as well, so the
    // count after generate() is five.
    return int(std::count_if(tickets.begin(), tickets.end(), [](const QJsonObject& row) {
        return row["cms_ticket_type"].toString() == "common_vm" && row["cms_ticket_state"].toString() == "added";
    }));
}
