/*
 * Answers the voicemail and ticket requests of the fake platform from one in-memory data set and
 * lets the admin side change the same data. Requests on one voicemail or ticket pass a wrapper
 * that turns the id in the path into a row first, so their methods can index the list without a
 * check. The data comes into being on the first data() call and lasts until reset(). Lists are
 * held newest first, new entries go in front, and paging relies on that order. Ticket changes of
 * both sides are validated by change(), and events leave through push().
 */
#include "tests/fakeplatform/voicemailroutes.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using answer = fakePlatform::answer;

// Checked by ticketAdded() and change(). Their error texts spell out the same three states, so a
// new state has to be added there too.
const QStringList ticketStates{"added", "inprogress", "closed"};

answer jsonReply(const QJsonObject& object)
{
    return answer::json(200, QJsonDocument(object));
}

// Replies with an empty JSON object rather than an empty body, so a client can parse the answer
// like the others.
answer done()
{
    return jsonReply({});
}

QDateTime now()
{
    // Going through whole seconds drops the milliseconds: 12:00:05.730 becomes 12:00:05.000.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

// The "filter[]" values "<key>=<value>" of a ticket page; nothing for another key.
std::optional<QHash<QString, QString>> ticketFilters(const fakeRequest& request)
{
    QHash<QString, QString> filters;
    for (const QString& filter : request.queryValues("filter[]")) {
        // Splits at the first "=", so a value may hold more of them: "cms_ticket_type=a=b" gives
        // the value "a=b".
        const qsizetype equals = filter.indexOf('=');
        // Without an "=" the index is -1 and left() returns the whole string. The test of equals
        // below is what refuses that filter.
        const QString key = filter.left(equals);
        if (equals < 0 || (key != "cms_ticket_state" && key != "cms_ticket_type"))
            return std::nullopt;
        // A key given twice keeps its last value, so two states do not add up to "either of them".
        filters.insert(key, filter.mid(equals + 1));
    }
    return filters;
}

// An empty filter value filters nothing.
bool passes(const QJsonObject& ticket, const QHash<QString, QString>& filters)
{
    // The filters are combined with "and" and compared exactly. A ticket lacking the key reads as
    // an empty text and so fails a filter that has a value.
    for (auto it = filters.begin(); it != filters.end(); ++it) {
        if (!it.value().isEmpty() && ticket[it.key()].toString() != it.value())
            return false;
    }
    return true;
}

} // namespace

std::optional<voicemailRoutes::page> voicemailRoutes::readPage(const fakeRequest& request, const QString& orderKey)
{
    const std::optional<int> limit = request.queryNumber("limit", 50, 1);
    const std::optional<int> from = request.queryNumber("limit_from", 0, 0);
    // Takes the first value, or DESC when the key is absent. The comparison is case-sensitive, so
    // "asc" makes the request malformed.
    const QString order = request.queryValues(orderKey).value(0, "DESC");
    if (!limit || !from || (order != "DESC" && order != "ASC"))
        return std::nullopt;
    return page{*limit, *from, order == "ASC", request.queryValues("search").value(0)};
}

// Ascending order is read from the far end of the list instead of sorting it. With 5 rows, from 1
// and limit 2, descending gives rows 1 and 2, ascending gives rows 3 and 2.
QJsonArray voicemailRoutes::pageOf(const QList<QJsonObject>& rows, const page& asked)
{
    QJsonArray result;
    // A start past the last row gives an empty page, not an error.
    for (qsizetype i = asked.from; i < rows.size() && result.size() < asked.limit; ++i)
        result.append(asked.ascending ? rows[rows.size() - 1 - i] : rows[i]);
    return result;
}

bool voicemailRoutes::matches(const QString& search, const QStringList& texts)
{
    // An empty list of texts matches nothing, not even an empty search.
    return std::any_of(texts.begin(), texts.end(),
                       [&search](const QString& text) { return text.contains(search, Qt::CaseInsensitive); });
}

voicemailRoutes::voicemailRoutes(directoryRoutes* directory, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
{
}

// Drops the data and the pending cuts but keeps the push function. References obtained from data()
// before this call are invalid afterwards.
void voicemailRoutes::reset()
{
    m_data.reset();
    m_audio.cutNext(0);
}

void voicemailRoutes::addHandlers(handlerTable& handlers)
{
    // The handlers capture this object, so the table must not be used once it is destroyed.
    const QList<QPair<const char*, answer (voicemailRoutes::*)(const fakeRequest&)>> table{
        {"mailbox", &voicemailRoutes::mailbox},          {"voicemailPage", &voicemailRoutes::voicemailPage},
        {"voicemailRemoveAll", &voicemailRoutes::removeAll}, {"voicemailMarkRead", &voicemailRoutes::markRead},
        {"tickets", &voicemailRoutes::ticketPage},       {"ticketAttachment", &voicemailRoutes::attachment}};
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
    // "/mailbox/<mailbox>/voicemail/<id>...": 404 for another mailbox or an unknown voicemail.
    const QList<QPair<const char*, voicemailMethod>> onVoicemail{{"voicemailDetails", &voicemailRoutes::details},
                                                                 {"voicemailRemove", &voicemailRoutes::remove},
                                                                 {"voicemailWav", &voicemailRoutes::audio}};
    for (const auto& [name, method] : onVoicemail) {
        handlers.insert(name, [this, method](const fakeRequest& request) {
            // The row is looked up anew on each request, because adding or removing a voicemail
            // shifts the others. In this path "mailbox" is segment 1, hence the mailbox id is
            // segment 2 and the voicemail id segment 4.
            const qsizetype row = demoVoicemail::rowOf(data().voicemails, request.segment(4));
            if (request.segment(2) != data().mailboxId || row < 0)
                return answer::error(404, "no such voicemail");
            return (this->*method)(request, row);
        });
    }
    // "/user/cms/ticket/<id>...".
    const QList<QPair<const char*, voicemailMethod>> onTicket{{"ticket", &voicemailRoutes::ticket},
                                                              {"ticketUpdate", &voicemailRoutes::updateTicket},
                                                              {"ticketMessage", &voicemailRoutes::addNote}};
    for (const auto& [name, method] : onTicket) {
        handlers.insert(name, [this, method](const fakeRequest& request) {
            const qsizetype row = demoVoicemail::rowOf(data().tickets, request.segment(4));
            if (row < 0)
                return answer::error(404, "no such ticket");
            return (this->*method)(request, row);
        });
    }
}

// The data is generated on first use, with that moment as its "now". Other methods must come
// through here instead of reading m_data, which is empty at the start and after reset().
demoVoicemail& voicemailRoutes::data()
{
    if (!m_data)
        m_data = demoVoicemail::generate(m_directory->company(), now());
    return *m_data;
}

// Sets just its own keys and leaves other counters in place. An existing "ticket" object is
// replaced as a whole, not merged.
void voicemailRoutes::addUnreadCounts(QJsonObject& counters)
{
    counters["voicemail"] = data().unreadVoicemails();
    counters["recording"] = data().unreadRecordings;
    counters["ticket"] = QJsonObject{{"common_vm", data().newTickets()}};
}

QJsonObject voicemailRoutes::state()
{
    const auto array = [](const QList<QJsonObject>& rows) {
        QJsonArray list;
        for (const QJsonObject& row : rows)
            list.append(row);
        return list;
    };
    QJsonObject unread;
    addUnreadCounts(unread);
    return {{"mailbox", data().mailboxId},
            {"voicemails", array(data().voicemails)},
            {"tickets", array(data().tickets)},
            {"recordings", array(data().recordings)},
            {"unread", unread}};
}

int voicemailRoutes::push(const QString& name, const QJsonObject& payload)
{
    // Without a push function an event counts as reaching nobody, so callers can push without
    // asking first.
    if (!m_push)
        return 0;
    // The event travels as an array of one element, and the predicate accepts whatever it is
    // given, so no connection is filtered out.
    return m_push(QJsonArray{QJsonObject{{"name", name}, {"payload", payload}}}, [](const QString&) { return true; });
}

// Nothing as the result means refused, with the reason in error. A 0 means the voicemail was
// stored but no connection heard of it.
voicemailRoutes::reach voicemailRoutes::voicemailLeft(const QJsonObject& fields, QJsonObject* voicemail, QString* error)
{
    // Ids must stay unique, since requests find a voicemail by its id. Fields without an id skip
    // the check.
    if (fields.contains("id") && demoVoicemail::rowOf(data().voicemails, fields["id"].toString()) >= 0) {
        *error = "a voicemail with that id exists";
        return std::nullopt;
    }
    *voicemail = data().makeVoicemail(fields, now());
    // In front, to keep the newest-first order pageOf() expects.
    data().voicemails.prepend(*voicemail);
    return push("VoicemailWaiting", *voicemail);
}

voicemailRoutes::reach voicemailRoutes::ticketAdded(const QJsonObject& fields, QJsonObject* ticket, QString* error)
{
    // The default also replaces a value that is not a string: a state given as the number 3
    // becomes "added" instead of being refused.
    const QString state = fields["cms_ticket_state"].toString("added");
    const QString department = fields["cms_department_id"].toString(demoVoicemail::updatableDepartment);
    if (!ticketStates.contains(state)) {
        *error = "cms_ticket_state must be added, inprogress or closed";
        return std::nullopt;
    }
    QJsonObject keys = fields;
    // This key tells how to make the ticket and is passed on its own, so it is taken out of the
    // keys handed over.
    keys.remove("withoutVoicemail");
    *ticket = data().makeTicket(state, department, fields["withoutVoicemail"].toBool(), keys, now());
    data().tickets.prepend(*ticket);
    // Announces just the id and the type, whereas "ticket.updated" carries the whole ticket.
    return push("ticket.added", {{"id", (*ticket)["id"]}, {"cms_ticket_type", (*ticket)["cms_ticket_type"]}});
}

// Applies a state, an owner and a note together or not at all. Unlike updateTicket() it does not
// look at the department, so it also changes tickets the user may only read.
voicemailRoutes::reach voicemailRoutes::ticketChanged(const QJsonObject& changes, QJsonObject* ticket, QString* error)
{
    const qsizetype row = demoVoicemail::rowOf(data().tickets, changes["id"].toString());
    if (row < 0) {
        *error = "no such ticket";
        return std::nullopt;
    }
    // Works on a copy that is stored near the end, so a refused note also undoes a state change()
    // has already set.
    QJsonObject changed = data().tickets[row];
    // Tells an absent key, which leaves the field alone, from a present one. A null reads as an
    // empty text: as owner it clears the owner, as state it is refused.
    const auto text = [&changes](const char* key) {
        const QJsonValue value = changes[QLatin1String(key)];
        return value.isUndefined() ? std::nullopt : std::optional<QString>(value.toString());
    };
    *error = change(changed, text("cms_ticket_state"), text("owner_user_id"));
    const QJsonObject note = changes["note"].toObject();
    // A "note" that is not an object turns into an empty one above and so fails here as well.
    if (error->isEmpty() && changes.contains("note") && note["text"].toString().isEmpty())
        *error = "a note needs a text";
    if (!error->isEmpty())
        return std::nullopt;
    if (changes.contains("note"))
        demoVoicemail::addNote(changed, note["pbx_user_id"], note["text"].toString(), now());
    data().tickets[row] = changed;
    *ticket = changed;
    return push("ticket.updated", changed);
}

// Given counters replace the live ones entirely and are sent as they are. The data stays
// untouched, so later requests still report the live numbers.
int voicemailRoutes::unreadPushed(const QJsonObject& counters)
{
    const QJsonObject live{{"voicemail", data().unreadVoicemails()}, {"recording", data().unreadRecordings}};
    return push("UnreadCount", counters.isEmpty() ? live : counters);
}

answer voicemailRoutes::mailbox(const fakeRequest&)
{
    return jsonReply({{"uniqueid", data().mailboxId}});
}

answer voicemailRoutes::voicemailPage(const fakeRequest& request)
{
    const std::optional<page> asked = readPage(request, "order");
    // Tested before the paging keys, so a wrong mailbox is 404 even when the limit is malformed
    // too.
    if (request.segment(2) != data().mailboxId)
        return answer::error(404, "no such mailbox");
    if (!asked)
        return answer::error(400, "limit, limit_from or order malformed");
    QList<QJsonObject> rows;
    for (const QJsonObject& voicemail : data().voicemails) {
        if (matches(asked->search, {voicemail["callerid"].toString()}))
            rows.append(voicemail);
    }
    // The count covers the rows that match the search before paging: 60 matches with limit 50 give
    // count 60 and 50 rows. The unread count ignores the search.
    return jsonReply({{"count", rows.size()},
                      {"unread_count", data().unreadVoicemails()},
                      {"voicemails", pageOf(rows, *asked)}});
}

answer voicemailRoutes::removeAll(const fakeRequest& request)
{
    if (request.segment(2) != data().mailboxId)
        return answer::error(404, "no such mailbox");
    data().voicemails.clear();
    return done();
}

answer voicemailRoutes::details(const fakeRequest&, qsizetype row)
{
    return jsonReply(data().voicemails[row]);
}

answer voicemailRoutes::remove(const fakeRequest&, qsizetype row)
{
    // Later voicemails move up one row, so row must not be used after this.
    data().voicemails.removeAt(row);
    return done();
}

// The row is not needed, as each voicemail has the same audio. The wrapper has already refused
// unknown ids.
answer voicemailRoutes::audio(const fakeRequest&, qsizetype)
{
    return m_audio.download();
}

answer voicemailRoutes::markRead(const fakeRequest& request)
{
    // Here the id is segment 3 and the path names no mailbox, which is why this method does its
    // own lookup instead of using the voicemail wrapper.
    const qsizetype row = demoVoicemail::rowOf(data().voicemails, request.segment(3));
    if (row < 0)
        return answer::error(404, "no such voicemail");
    data().voicemails[row]["folder"] = "Old";
    return done();
}

answer voicemailRoutes::ticketPage(const fakeRequest& request)
{
    const std::optional<page> asked = readPage(request, "order_dir");
    const std::optional<QHash<QString, QString>> filters = ticketFilters(request);
    // Nothing is sorted here. The one accepted key stands for the order in which the list is held.
    const QString orderBy = request.queryValues("order_by").value(0, "added_utc");
    if (!asked || !filters || orderBy != "added_utc")
        return answer::error(400, "limit, limit_from, filter[], order_by or order_dir malformed");
    QList<QJsonObject> rows;
    for (const QJsonObject& ticket : data().tickets) {
        if (passes(ticket, *filters) && matches(asked->search, {demoVoicemail::callerIdOf(ticket)}))
            rows.append(ticket);
    }
    QJsonArray list;
    // In a page each ticket is wrapped in a "cms_ticket" object, while the request for one ticket
    // replies with it bare.
    for (const QJsonValue& ticket : pageOf(rows, *asked))
        list.append(QJsonObject{{"cms_ticket", ticket}});
    return jsonReply({{"count", rows.size()}, {"data", list}});
}

answer voicemailRoutes::ticket(const fakeRequest&, qsizetype row)
{
    return jsonReply(data().tickets[row]);
}

answer voicemailRoutes::updateTicket(const fakeRequest& request, qsizetype row)
{
    QJsonObject changed = data().tickets[row];
    // Comes before the form fields are read, so a department without the right is 403 whatever the
    // body holds.
    if (changed["cms_department_id"].toString() != demoVoicemail::updatableDepartment)
        return answer::error(403, "no right to change tickets of this department");
    // An absent field and an empty one differ: an empty owner_user_id is a change that clears the
    // owner.
    const std::optional<QString> state = request.formField("cms_ticket_state");
    const std::optional<QString> owner = request.formField("owner_user_id");
    if (!state && !owner)
        return answer::error(400, "owner_user_id or cms_ticket_state missing");
    const QString error = change(changed, state, owner);
    if (!error.isEmpty())
        return answer::error(400, error);
    // Stored before the push, so a client that reacts to the event by asking again gets the new
    // ticket.
    data().tickets[row] = changed;
    push("ticket.updated", changed);
    return jsonReply(changed);
}

answer voicemailRoutes::addNote(const fakeRequest& request, qsizetype row)
{
    const QString text = request.formValue("text");
    const QString author = request.formValue("pbx_user_id");
    // Trimming serves the test alone. The note keeps the blanks around its text.
    if (text.trimmed().isEmpty() || !m_directory->company().hasUser(author))
        return answer::error(400, "a note needs a text and the pbx_user_id of a user");
    demoVoicemail::addNote(data().tickets[row], author, text, now());
    return done();
}

answer voicemailRoutes::attachment(const fakeRequest& request)
{
    const QString attachmentId = request.segment(5);
    const qsizetype row = data().ticketRowOfAttachment(attachmentId);
    // The row is tested first because -1 must not index the list. An attachment of another type is
    // 404 like an unknown one.
    if (row < 0 || data().tickets[row]["attachment"][attachmentId]["type"].toString() != "common_vm")
        return answer::error(404, "no such voicemail attachment");
    return m_audio.download();
}

// Checks both values before writing either, so an error leaves the ticket as it was. The caller
// has to store the ticket if it passed a copy.
QString voicemailRoutes::change(QJsonObject& ticket, const std::optional<QString>& state,
                                const std::optional<QString>& owner)
{
    if (state && !ticketStates.contains(*state))
        return "cms_ticket_state must be added, inprogress or closed";
    if (owner && !owner->isEmpty() && !m_directory->company().hasUser(*owner))
        return "owner_user_id is no user";
    if (state)
        ticket["cms_ticket_state"] = *state;
    // A ticket without an owner holds null, not an empty text.
    if (owner)
        ticket["owner_user_id"] = owner->isEmpty() ? QJsonValue() : QJsonValue(*owner);
    return {};
}
