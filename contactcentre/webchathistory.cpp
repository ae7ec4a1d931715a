/*
 * Turns a session object from the platform into a finished web chat row and then fetches that
 * chat's events on demand. parseFromJSON fills the fields and collects the form inputs, which a
 * filtering and sorting proxy presents as the header. getMoreEvents hands two callbacks to the
 * pager: one sends the request for a page, the other turns the reply into event rows and builds
 * messages from the text events. The session id must be set before events are requested, because
 * it is part of the request path. The loading flag goes up when a fetch starts and comes down on
 * an added page, a network error or an unusable reply.
 */
#include "contactcentre/webchathistory.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contactcentre/omnigroup.h"
#include "contactcentre/webchathistoryevent.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatrequest.h"
#include "contactcentre/webchatsessiondata.h"
#include "contacts/contact.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace zuv {

namespace {

const QString moduleName = QStringLiteral("webchathistory");
const QString startState = QStringLiteral("start");

// Header order of the inputs: the group, then the visitor's details.
int inputRank(const QString& key)
{
    static const QStringList ranked = {QStringLiteral("groupname"), QStringLiteral("name"),
                                       QStringLiteral("callbacknumber"), QStringLiteral("email"),
                                       QStringLiteral("customerid")};
    const int index = int(ranked.indexOf(key));
    // Known keys rank 1 to 5 and an unknown key gets 6, so it sorts after them: "callbacknumber"
    // is at index 2 and ranks 3.
    return index < 0 ? int(ranked.size()) + 1 : index + 1;
}

const webchatSessionData* inputAt(const list& inputs, int row)
{
    // The cast is unchecked, so m_inputs may hold nothing but webchatSessionData. Callers test the
    // result for null.
    return static_cast<const webchatSessionData*>(inputs.itemAt(row));
}

// "  anna   maria " as "Anna Maria".
QString capitalisedName(const QString& value)
{
    // Skipping empty parts guarantees that each word has a first character, which the loop reads
    // without a check. Only that character changes; the rest of the word keeps its case.
    QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word.at(0).toUpper();
    return words.join(QLatin1Char(' '));
}

QDateTime localDateTime(const jsonRecord& record, const char* key)
{
    // A missing time comes back as an invalid QDateTime, so callers must test isValid() before
    // storing it.
    return record.dateTime(key).value_or(QDateTime()).toLocalTime();
}

} // namespace

webchatHistory::webchatHistory(contactCentreContext& context)
    : m_context(context)
{
    m_partialInputs.setSourceModel(&m_inputs);
    // Only inputs in the start state reach the header; those in other states stay in m_inputs. The
    // rows passed here and to the sort function are rows of m_inputs, not of the proxy.
    m_partialInputs.setFilterFunction([this](int row) {
        const webchatSessionData* input = inputAt(m_inputs, row);
        return input && input->state() == startState;
    });
    m_partialInputs.setSortFunction([this](const QModelIndex& left, const QModelIndex& right) {
        const webchatSessionData* a = inputAt(m_inputs, left.row());
        const webchatSessionData* b = inputAt(m_inputs, right.row());
        return a && b && inputRank(a->key()) < inputRank(b->key());
    });
    connect(&m_inputs, &list::countChanged, &m_partialInputs, &listProxy::invalidate);
    // haveMore depends on the event count and the pager's total, and both can move with a page, so
    // its readers are notified here.
    connect(&m_eventPages, &pagedList::pageAdded, this, [this] {
        setIsLoading(false);
        Q_EMIT dataChanged();
    });
}

webchatHistory::~webchatHistory() = default;

template <typename T>
void webchatHistory::assign(T& field, const T& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void webchatHistory::setName(const QString& value) { assign(m_name, value); }
void webchatHistory::setEmail(const QString& value) { assign(m_email, value); }
void webchatHistory::setPhonenumber(const QString& value) { assign(m_phonenumber, value); }
void webchatHistory::setCustomerId(const QString& value) { assign(m_customerId, value); }
void webchatHistory::setSessionId(const QString& value) { assign(m_sessionId, value); }
void webchatHistory::setHandledStatus(const QString& value) { assign(m_handledStatus, value); }
void webchatHistory::setDisposition(const QString& value) { assign(m_disposition, value); }
void webchatHistory::setAssignedAgent(const QSharedPointer<contact>& agent) { assign(m_assignedAgent, agent); }

void webchatHistory::setChannelName(const QString& value)
{
    // An unchanged name stops here; otherwise setting the same name twice would put a second group
    // name input in the header.
    if (!store(m_channelName, value))
        return;
    Q_EMIT dataChanged();
    appendGroupNameInput(value);
    m_partialInputs.invalidate();
}

void webchatHistory::appendGroupNameInput(const QString& name)
{
    auto input = QSharedPointer<webchatSessionData>::create();
    // The start state is what lets this made-up input pass the header's filter, and the key
    // "groupname" ranks it first.
    input->setValues(startState, QStringLiteral("groupname"), name, QStringLiteral("string"));
    m_inputs.append(input);
}

void webchatHistory::setAssignedAgentId(const QString& userId)
{
    // Skips the lookup and the signal when the agent is already the assigned one.
    if (m_assignedAgent && m_assignedAgent->baseId() == userId)
        return;
    setAssignedAgent(findAgent(m_context, userId));
}

void webchatHistory::onCreatedWhenChanged()
{
    // The heading is kept as text, so it must be rebuilt when the start time changes; an invalid
    // time leaves the earlier heading.
    if (createdWhen().isValid())
        m_section = utility::formatDate(createdWhen(), QStringLiteral("ddd MMMM d yyyy"));
}

// Copies a start input into the matching visitor field. When a key occurs twice, the later input
// wins. The fields are written directly, without the setters' signals, because parseFromJSON emits
// dataChanged once it has read everything.
void webchatHistory::applyVisitorInput(const webchatSessionData& input)
{
    if (input.state() != startState)
        return;
    const QString& key = input.key();
    if (key == QLatin1String("name"))
        m_name = capitalisedName(input.value());
    else if (key == QLatin1String("email"))
        m_email = input.value();
    else if (key == QLatin1String("customerid"))
        m_customerId = input.value();
    else if (key == QLatin1String("callbacknumber"))
        m_phonenumber = input.value();
}

bool webchatHistory::parseFromJSON(const QJsonObject& object)
{
    m_source = object;
    const jsonRecord record(object, this);
    if (record.readText("session_id", m_sessionId))
        setId(QStringLiteral("webchat_") + m_sessionId);
    record.readText("omnigroup_id", m_omnigroupId);
    m_language = record.text("language").value_or(QString());
    const QString agentId = record.text("pbx_user_id").value_or(QString());
    // Both an empty id and "0" mean that no agent took the chat. So "0" gives "NOANSWERED" and
    // "new", while "417" gives "ANSWERED" and "handled".
    const bool answered = !agentId.isEmpty() && agentId != QLatin1String("0");
    if (answered)
        setAssignedAgentId(agentId);
    m_disposition = answered ? QStringLiteral("ANSWERED") : QStringLiteral("NOANSWERED");
    m_handledStatus = answered ? QStringLiteral("handled") : QStringLiteral("new");
    // Each time is stored only when valid, so an absent one leaves the row's present value alone.
    if (const QDateTime created = localDateTime(record, "created_utc"); created.isValid())
        setCreatedWhen(created);
    if (const QDateTime ended = localDateTime(record, "terminated_utc"); ended.isValid())
        setEndedWhen(ended);
    if (const QDateTime active = localDateTime(record, "last_activity_utc"); active.isValid())
        m_lastActivity = active;
    const list* groups = m_context.omnigroups();
    // The group stays null for an empty id, and also when the id's entry is missing or is not an
    // omnigroup; the row then gets no channel name or group input from here.
    const auto* group =
        !m_omnigroupId.isEmpty() ? qobject_cast<const omnigroup*>(groups->getById(m_omnigroupId).data()) : nullptr;
    const QString groupName = group ? group->name() : QString();
    if (!groupName.isEmpty()) {
        m_channelName = groupName;
        appendGroupNameInput(groupName);
    }
    // A session without inputs is still a valid row: it is only logged, and the parse goes on to
    // succeed.
    if (object.value(QStringLiteral("session_input")).isArray()) {
        const QJsonArray inputs = object.value(QStringLiteral("session_input")).toArray();
        for (const QJsonValue& element : inputs) {
            auto input = QSharedPointer<webchatSessionData>::create();
            input->parseFromJSON(element.toObject());
            m_inputs.append(input);
            applyVisitorInput(*input);
        }
    } else {
        logger::instance()->debug(QStringLiteral("webchatsession"), QStringLiteral("parseFromJSON"),
                                  QStringLiteral("no input specified for session."));
    }
    m_partialInputs.invalidate();
    Q_EMIT dataChanged();
    return true;
}

bool webchatHistory::update(QSharedPointer<listItem> other)
{
    if (!updateSource<webchatHistory>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

void webchatHistory::getMoreEvents()
{
    if (!haveMore())
        return;
    if (m_eventPages.loading()) {
        logger::instance()->debug(moduleName,
                                  QStringLiteral("get webchat history details while already in process of loading it.."));
        return;
    }
    logger::instance()->debug(moduleName, QStringLiteral("get webchat history details called, we currently have: ")
                                              + QString::number(m_events.count()));
    // The flag is raised only if the pager really started a request, since otherwise no page or
    // error would follow to lower it.
    if (m_eventPages.fetchMore(
            &m_events, [this](int limit, int offset) { return sendEventsPage(limit, offset); },
            [this](networkRequest& reply) { return readEventsPage(reply.readAll()); }))
        setIsLoading(true);
}

// Asks for one page starting at offset. The descending order is required: readEventsPage links
// messages on the assumption that each event is older than the one before it.
networkRequest* webchatHistory::sendEventsPage(int limit, int offset)
{
    networkRequest* sent = webchatRequest::send(
        QStringLiteral("webchatsession"), QStringLiteral("get webchat history: ["), m_context.rest(),
        QNetworkAccessManager::GetOperation,
        {QStringLiteral("user"), QStringLiteral("webchat"), QStringLiteral("session"), m_sessionId,
         QStringLiteral("history")},
        {{QStringLiteral("limit"), QString::number(limit)},
         {QStringLiteral("limit_from"), QString::number(offset)},
         {QStringLiteral("order"), QStringLiteral("DESC")}});
    // A failed request adds no page, so the loading flag has to be lowered here. The send may
    // yield null, which must not be connected.
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this, [this] { setIsLoading(false); });
    return sent;
}

// Events come newest first; a message's previous one is the older one, so
// each message becomes the previous one of the message built before it,
// across pages too. A reply without its events array is no page: the same
// page is asked again.
std::optional<pagedList::page> webchatHistory::readEventsPage(const QByteArray& reply)
{
    const QJsonObject items = QJsonDocument::fromJson(reply).object().value(QStringLiteral("items")).toObject();
    const QJsonValue events = items.value(QStringLiteral("events"));
    // Malformed JSON ends up here too, because it parses to an empty object that has no events
    // array.
    if (!events.isArray()) {
        setIsLoading(false);
        return std::nullopt;
    }
    pagedList::page received;
    const QJsonArray elements = events.toArray();
    // Counts every event of the page, including those that yield no message.
    received.received = elements.size();
    // Starts from the oldest message of the earlier pages, so the chain continues over the page
    // border. If messages 9 and 8 are held and the new page begins with 7, then 7 becomes the
    // previous message of 8.
    QSharedPointer<webchatMessage> newer = m_messages.getAt(m_messages.count() - 1).objectCast<webchatMessage>();
    for (const QJsonValue& element : elements) {
        auto event = QSharedPointer<webchatHistoryEvent>::create();
        event->parseFromJSON(element.toObject());
        // Other event types still become rows but are passed over in the chain, so two text events
        // with such an event between them are linked directly.
        if (event->eventType() == QLatin1String("text")) {
            const QSharedPointer<webchatMessage> message = messageOf(*event);
            if (newer)
                newer->setPreviousMessage(message);
            m_messages.append(message);
            newer = message;
        }
        received.rows.append(event);
    }
    // m_events does not yet contain this page, whose rows are handed over in the result. With 25
    // events held and 25 received the total is 51, one more than the 50 then held, which keeps
    // haveMore() true after a full page.
    received.total = m_events.count() + int(elements.size()) + 1;
    return received;
}

QSharedPointer<webchatMessage> webchatHistory::messageOf(const webchatHistoryEvent& event)
{
    auto message = QSharedPointer<webchatMessage>::create(m_context);
    message->init(event.eventType(), event.pbxUserId(), event.textMsg());
    message->setCreated(event.createdWhen());
    message->setPbxUserId(event.pbxUserId());
    // sharedFromThis() works only while a QSharedPointer owns the row; on a row created any other
    // way it gives null and the message has no history to point to.
    message->setHistory(sharedFromThis());
    // Any state but "pending" counts as delivered, so a "deleted" message is both delivered and
    // deleted, and an "updated" one both delivered and edited.
    message->setIsDelivered(event.msgState() != QLatin1String("pending"));
    message->setIsDeleted(event.msgState() == QLatin1String("deleted"));
    message->setIsEdited(event.msgState() == QLatin1String("updated"));
    return message;
}

} // namespace zuv
