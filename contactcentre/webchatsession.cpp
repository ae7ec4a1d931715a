/*
 * Keeps the state of one web chat: its assignment, messages, visitor form and unread count.
 * parseFromJSON fills a session from a platform record, and update carries such values over into a
 * session already listed. Messages arrive as pages, through fetchMessages, readMessagePage and
 * onMessagesPaged, or live through addMessages; both paths run adopt first, so a message knows its
 * predecessor, read state and session before it enters the list. Requests go out through send,
 * which puts the session's path in front. Reserving and unreserving leave the assigned agent alone
 * until setAssignedAgentId or clearAssignedAgent is called.
 */
#include "contactcentre/webchatsession.h"

#include "backend/networkrequest.h"
#include "base/idhashkey.h"
#include "base/localclock.h"
#include "base/logger.h"
#include "calls/jsonrecord.h"
#include "contactcentre/omnigroup.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queuenotice.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatrequest.h"
#include "contactcentre/webchatsessiondata.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace zuv {

namespace {

const QString sessionModule = QStringLiteral("webchatsession");
// Only inputs in this state fill the remote name, e-mail, customer id and phone number, or show in
// the partialInputs view.
const QString visitorFormState = QStringLiteral("start");

// Header order of the visitor's inputs; the name has a line of its own.
int inputRank(const QString& key)
{
    static const QStringList ranked = {QStringLiteral("name"), QStringLiteral("callbacknumber"),
                                       QStringLiteral("email"), QStringLiteral("customerid")};
    // Known keys rank 1 to 4 in the order above, so "email" gives 3. An unknown key has index -1
    // and gets 4 + 1 = 5, which puts it last instead of first.
    const int index = int(ranked.indexOf(key));
    return index < 0 ? int(ranked.size()) + 1 : index + 1;
}

// The cast is unchecked, so the list may hold nothing but webchatMessage rows. Callers that can
// pass a row beyond the end test the result for null.
webchatMessage* messageAt(const list& messages, int row)
{
    return static_cast<webchatMessage*>(messages.itemAt(row));
}

// A body that is not a JSON object gives an empty object, so callers see a reply without fields
// and need no error path for it. readAll consumes the body, so this can be asked once per reply.
QJsonObject replyObject(networkRequest& request)
{
    return QJsonDocument::fromJson(request.readAll()).object();
}

} // namespace

webchatSession::webchatSession(contactCentreContext& context)
    : m_context(context)
{
}

webchatSession::~webchatSession() = default;

list* webchatSession::messages()
{
    if (!m_messages)
        m_messages = std::make_unique<list>();
    return m_messages.get();
}

pagedList& webchatSession::messagePages()
{
    if (m_messagePages)
        return *m_messagePages;
    m_messagePages = std::make_unique<pagedList>(messagePageSize);
    m_messagePages->setOldestFirst(true);
    connect(m_messagePages.get(), &pagedList::pageAdded, this, &webchatSession::onMessagesPaged);
    return *m_messagePages;
}

listProxy* webchatSession::unreadMessages()
{
    if (m_unreadMessages)
        return m_unreadMessages.get();
    // The view is kept once made. adopt asks for it before the first message goes in, so the count
    // follows the list from the start.
    m_unreadMessages = std::make_unique<listProxy>();
    m_unreadMessages->setSourceModel(messages());
    m_unreadMessages->setFilterFunction([this](int row) {
        const webchatMessage* message = messageAt(*messages(), row);
        return message && !message->isRead();
    });
    connect(m_unreadMessages.get(), &listProxy::countChanged, this, &webchatSession::noteUnreadMessageCount);
    return m_unreadMessages.get();
}

listProxy* webchatSession::partialInputs()
{
    if (m_partialInputs)
        return m_partialInputs.get();
    m_partialInputs = std::make_unique<listProxy>();
    m_partialInputs->setSourceModel(inputs());
    m_partialInputs->setFilterFunction([this](int row) {
        const auto* input = static_cast<const webchatSessionData*>(m_inputs.itemAt(row));
        return input && input->state() == visitorFormState && input->key() != QLatin1String("name");
    });
    // Inputs arriving as email, customerid, callbacknumber rank 3, 4, 2 and so show as
    // callbacknumber, email, customerid. The strict comparison leaves two unknown keys, both 5,
    // with neither before the other.
    m_partialInputs->setSortFunction([this](const QModelIndex& left, const QModelIndex& right) {
        const auto* a = static_cast<const webchatSessionData*>(m_inputs.itemAt(left.row()));
        const auto* b = static_cast<const webchatSessionData*>(m_inputs.itemAt(right.row()));
        return a && b && inputRank(a->key()) < inputRank(b->key());
    });
    connect(inputs(), &list::countChanged, m_partialInputs.get(), &listProxy::invalidate);
    return m_partialInputs.get();
}

void webchatSession::refilterPartialInputs()
{
    if (m_partialInputs)
        m_partialInputs->invalidate();
}

void webchatSession::refilterUnreadMessages()
{
    if (m_unreadMessages)
        m_unreadMessages->invalidate();
}

void webchatSession::setMessageText(const QString& value)
{
    if (store(m_messageText, value))
        Q_EMIT dataChanged();
}

// The view sets it while its input holds text, so the platform hears of a
// burst of typing once, and of its end once.
void webchatSession::setIsTyping(bool value)
{
    if (!store(m_isTyping, value))
        return;
    Q_EMIT isTypingChanged();
    setStatus(value ? QStringLiteral("typing") : QStringLiteral("idle"));
}

void webchatSession::setIsReserved(bool value)
{
    if (!store(m_isReserved, value))
        return;
    Q_EMIT isReservedChanged();
    Q_EMIT dataChanged();
}

void webchatSession::setIsReserveRequested(bool value)
{
    if (store(m_isReserveRequested, value))
        Q_EMIT reserveRequestedChanged();
}

void webchatSession::setChannelName(const QString& value)
{
    if (store(m_channelName, value))
        Q_EMIT channelNameChanged();
}

void webchatSession::setTabColor(const QString& value)
{
    if (store(m_tabColor, value))
        Q_EMIT tabColorChanged();
}

void webchatSession::setRemoteIsTyping(bool value)
{
    if (store(m_remoteIsTyping, value))
        Q_EMIT remoteIsTypingChanged();
}

int webchatSession::unreadMessageCount() const
{
    // With a platform figure of 3 and five unread rows the answer is 3; once the figure is 0 it is
    // 5. Without a view no message has been adopted yet, so the answer is 0.
    if (m_unreadMessageCount >= 1)
        return m_unreadMessageCount;
    return m_unreadMessages ? m_unreadMessages->count() : 0;
}

void webchatSession::setUnreadMessageCount(int value)
{
    // The figure is stored even when the answer stays the same: going from 2 to 0 with two unread
    // rows in the list still gives 2, and no signal follows.
    m_unreadMessageCount = value;
    noteUnreadMessageCount();
}

// The count reads either the platform's figure or the list, so both changes
// end here, and the signal tells only a changed answer.
void webchatSession::noteUnreadMessageCount()
{
    if (store(m_reportedUnreadCount, unreadMessageCount()))
        Q_EMIT unreadMessageCountChanged();
}

void webchatSession::setDefaultInputState(QSharedPointer<QString> state)
{
    m_defaultInputState = std::move(state);
}

bool webchatSession::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const auto id = record.text("session_id"))
        setId(*id);
    record.readText("omnigroup_id", m_omnigroupId);
    // A missing or zero count leaves the present figure alone. The reported count is set along
    // with it, so parsing raises no unreadMessageCountChanged and the next real change is compared
    // with the right number.
    if (const auto unread = record.integer("unread_message_count"); unread && *unread > 0) {
        m_unreadMessageCount = *unread;
        m_reportedUnreadCount = unreadMessageCount();
    }
    if (const auto created = record.dateTime("created_utc"); created && created->isValid())
        setCreatedWhen(localClock::toLocal(*created));
    if (const auto ended = record.dateTime("terminated_utc"); ended && ended->isValid())
        setEndedWhen(localClock::toLocal(*ended));
    record.readText("language", m_language);
    // "0" stands for no agent, just like an empty id. Letting it through would mark the chat as
    // reserved, because setAssignedAgentId does that for the id it is given.
    if (const auto agent = record.text("pbx_user_id"); agent && !agent->isEmpty() && *agent != QLatin1String("0"))
        setAssignedAgentId(*agent);
    // parseInputs appends and clears nothing, so parsing a second record into the same object
    // would list the form twice. A newer record belongs in a session of its own that is then
    // passed to update.
    parseInputs(record.array("input"));
    // This needs the group id read above. The name stays as it was when the context has no such
    // group or the group has no name.
    takeChannelName();
    refilterPartialInputs();
    Q_EMIT dataChanged();
    return true;
}

void webchatSession::parseInputs(const QJsonArray& inputs)
{
    QList<QSharedPointer<listItem>> parsed;
    parsed.reserve(inputs.size());
    for (const QJsonValue& value : inputs) {
        auto input = QSharedPointer<webchatSessionData>::create();
        if (!input->parseFromJSON(value.toObject()))
            continue;
        // The default has to be filled in before applyVisitorInput, which skips inputs that are
        // not in the "start" state. With "start" as the default, an "email" input without a state
        // still becomes remoteEmail.
        if (input->state().isEmpty() && m_defaultInputState && !m_defaultInputState->isEmpty())
            input->setState(*m_defaultInputState);
        applyVisitorInput(*input);
        parsed.append(input);
    }
    // The whole form in one insertion.
    m_inputs.insert(m_inputs.count(), parsed);
}

// Sets the fields without a signal, so the caller emits dataChanged after the last input. When a
// key comes twice, the later value wins.
void webchatSession::applyVisitorInput(const webchatSessionData& input)
{
    if (input.state() != visitorFormState)
        return;
    const QString& key = input.key();
    if (key == QLatin1String("name"))
        m_remoteName = input.value();
    else if (key == QLatin1String("email"))
        m_remoteEmail = input.value();
    else if (key == QLatin1String("customerid"))
        m_remoteCustomerId = input.value();
    else if (key == QLatin1String("callbacknumber"))
        m_remotePhonenumber = input.value();
}

void webchatSession::takeChannelName()
{
    const list* omnigroups = m_context.omnigroups();
    if (m_omnigroupId.isEmpty())
        return;
    const auto group = omnigroups->getById(m_omnigroupId).objectCast<omnigroup>();
    if (group && !group->name().isEmpty())
        m_channelName = group->name();
}

// A session record of a chat already listed brings the platform's newer
// values: what it carries replaces this session's; its messages, view
// states and outstanding requests stay. An agent leaves only by the
// participant event (clearAssignedAgent), so a record without one keeps it.
bool webchatSession::update(QSharedPointer<zuv::listItem> other)
{
    const webchatSession* source = updateSource<webchatSession>(other);
    if (!source)
        return false;
    setDeprecated(source->deprecated());
    m_omnigroupId = source->m_omnigroupId;
    m_language = source->m_language;
    // A record without a count leaves 0 in the source, which can't be told from a real 0, so only
    // a positive figure is taken over.
    if (source->m_unreadMessageCount > 0)
        setUnreadMessageCount(source->m_unreadMessageCount);
    if (source->createdWhen().isValid())
        setCreatedWhen(source->createdWhen());
    if (source->endedWhen().isValid())
        setEndedWhen(source->endedWhen());
    if (!source->m_assignedAgentId.isEmpty())
        setAssignedAgentId(source->m_assignedAgentId);
    // A source without inputs keeps the present form. Otherwise the rows are replaced as a whole,
    // and both sessions then share the same input objects.
    if (!source->m_inputs.items().isEmpty()) {
        m_inputs.removeRange(0, m_inputs.count());
        m_inputs.insert(0, source->m_inputs.items());
        // applyVisitorInput only sets the keys it meets. Without clearing first, an e-mail that
        // the new form no longer has would survive from the old one.
        m_remoteName.clear();
        m_remoteEmail.clear();
        m_remoteCustomerId.clear();
        m_remotePhonenumber.clear();
        for (const QSharedPointer<listItem>& input : m_inputs.items())
            applyVisitorInput(*input.staticCast<webchatSessionData>());
    }
    if (!source->m_channelName.isEmpty())
        setChannelName(source->m_channelName);
    refilterPartialInputs();
    Q_EMIT dataChanged();
    return true;
}

networkRequest* webchatSession::send(const QString& description, QStringList segments,
                                     const apiUrl::queryItems& query, const std::optional<QJsonObject>& json,
                                     QNetworkAccessManager::Operation verb)
{
    // Each prepend goes in front of the one before, so the path is built from its end: for id 42
    // and the segment "message" it becomes user, webchat, session, 42, message.
    segments.prepend(id());
    segments.prepend(QStringLiteral("session"));
    segments.prepend(QStringLiteral("webchat"));
    segments.prepend(QStringLiteral("user"));
    return webchatRequest::send(sessionModule, description, m_context.rest(), verb, segments, query, json);
}

void webchatSession::fetchMessages()
{
    if (isLoading() || !messagePages().canFetchMore(*messages()))
        return;
    // Records that the history was asked for, so selecting the chat again does not fetch another
    // page. onMessagesFailed takes it back, and the next selection then tries again.
    m_messagesRequested = true;
    setIsLoading(true);
    // The first callback sends the request for a limit and an offset, the second turns the reply
    // into a page. onMessagesPaged completes the work once the page is in the list.
    const bool asked = messagePages().fetchMore(
        messages(),
        [this](int limit, int offset) {
            networkRequest* sent = send(QStringLiteral("Sending request to fetchMessages for session: ["),
                                        {QStringLiteral("message")},
                                        {{QStringLiteral("limit"), QString::number(limit)},
                                         {QStringLiteral("limit_from"), QString::number(offset)}},
                                        std::nullopt, QNetworkAccessManager::GetOperation);
            if (sent)
                connect(sent, &networkRequest::errorOccurred, this, &webchatSession::onMessagesFailed);
            return sent;
        },
        [this](networkRequest& reply) { return readMessagePage(replyObject(reply)); });
    // When fetchMore reports that nothing was asked, there is no request whose error could end the
    // loading state, so it is ended here.
    if (!asked)
        onMessagesFailed();
}

void webchatSession::onMessagesFailed()
{
    setIsLoading(false);
    m_messagesRequested = false;
    queueNotice::showFailure(m_context, tr("Chat messages not loaded"));
}

// A reply without messages is an empty page: it ends the list.
std::optional<pagedList::page> webchatSession::readMessagePage(const QJsonObject& reply)
{
    const jsonRecord record(reply, this);
    pagedList::page received;
    received.total = record.integer("count").value_or(0);
    // Set even for a reply without messages, so messageTotal stops answering -1 and gives the real
    // total, which may be 0.
    m_messagesPaged = true;
    if (!record.has("messages"))
        return received;
    // From here on the list can answer for itself. A platform figure left in place would keep
    // hiding the number of unread rows.
    setUnreadMessageCount(0);
    const QJsonArray elements = record.array("messages");
    // Counts the elements sent, not those that could be read: with 100 elements of which two fail
    // to parse, received is 100 while rows holds 98.
    received.received = elements.size();
    // The page goes in where the pages stopped, above the live messages.
    QSharedPointer<listItem> previous = messages()->getAt(messagePages().offset(*messages()) - 1);
    for (const QJsonValue& value : elements) {
        auto message = QSharedPointer<webchatMessage>::create(m_context);
        if (!message->parseFromJSON(value.toObject()))
            continue;
        adopt(*message, previous);
        received.rows.append(message);
        // Only a message that was kept becomes the predecessor of the next, so a skipped element
        // leaves no hole in the chain.
        previous = message;
    }
    return received;
}

void webchatSession::onMessagesPaged()
{
    // The first live message still points at the row that preceded it before the page came in
    // between. If the pages now fill rows 0 to 99, row 100 is linked to row 99.
    relinkPrevious(messagePages().offset(*messages()));
    updateDeliveredStatusForLatestReceivedMessage();
    setIsLoading(false);
    refilterUnreadMessages();
    Q_EMIT dataChanged();
}

void webchatSession::addMessage(const QSharedPointer<webchatMessage>& message)
{
    addMessages({message});
}

// Unsent messages all have the id "0": each is a row of its own until the
// platform names it. The new messages join in one insertion, up to one that
// repeats a message joining with them; a new row is filtered into the unread
// view as it is inserted, and a merged one as it reports its change.
void webchatSession::addMessages(const QList<QSharedPointer<webchatMessage>>& page)
{
    QList<QSharedPointer<listItem>> joining;
    QSet<idHashKey> joiningIds;
    // Moves the gathered messages into the list and starts a new batch. It may run with nothing
    // gathered, for instance at the end when the last message was merged.
    const auto join = [&] {
        messagePages().push(*messages(), messages()->count(), joining);
        joining.clear();
        joiningIds.clear();
    };
    bool taken = false;
    for (const QSharedPointer<webchatMessage>& message : page) {
        const bool unsent = message && message->id() == QLatin1String("0");
        if (!message || (unsent && message->eventType() != QLatin1String("text")))
            continue;
        // Gathered messages are not in the list yet, so findIndex can't see them. For ids 5, 6, 5
        // the second 5 first pushes the two gathered rows, is then found in the list and merges
        // instead of becoming a third row.
        if (!unsent && joiningIds.contains(idHashKey{message->id()}))
            join();
        taken = true;
        const int existing = unsent ? -1 : messages()->findIndex(message->id());
        if (existing >= 0) {
            // The incoming copy is given the predecessor of the row it merges into, not of the
            // list's end, before update receives it.
            adopt(*message, messages()->getAt(existing - 1));
            messages()->getAt(existing)->update(message);
            continue;
        }
        // The predecessor is the last gathered message or, for the first of a batch, the last row
        // of the list.
        adopt(*message, joining.isEmpty() ? messages()->getAt(messages()->count() - 1) : joining.constLast());
        joining.append(message);
        if (!unsent)
            joiningIds.insert(idHashKey{message->id()});
    }
    join();
    // A batch of nothing but null entries and unsent messages other than text changes nothing and
    // raises no signal.
    if (taken)
        Q_EMIT dataChanged();
}

void webchatSession::adopt(webchatMessage& message, const QSharedPointer<listItem>& previous)
{
    message.setPreviousMessage(previous.staticCast<webchatMessage>());
    message.setIsRead(isExpanded());
    // The session must be owned by a QSharedPointer by now; otherwise sharedFromThis has no owner
    // to share and the message gets no session.
    message.setSession(sharedFromThis());
    // The unread count follows the list from its first message on.
    unreadMessages();
}

void webchatSession::sendMessage(const QString& text)
{
    const contact* ownUser = m_context.ownUser();
    if (!ownUser) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("sendMessage: own user is null"));
        return;
    }
    setIsLoading(true);
    auto local = QSharedPointer<webchatMessage>::create(m_context);
    local->init(QStringLiteral("text"), ownUser->baseId(), text);
    // The message is listed before the request goes out, so the user sees it at once, under the id
    // "0" until the reply names it.
    addMessage(local);
    networkRequest* sent = send(QStringLiteral("Sending request to send message to session: ["),
                                {QStringLiteral("message")}, {}, QJsonObject{{QStringLiteral("text_msg"), text}});
    if (!sent) {
        onSendFailed();
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, &webchatSession::onSendFailed);
    // The lambda holds local, so the message lives until the reply even if its row has gone. With
    // this as the context, the connection ends with the session.
    connect(sent, &networkRequest::finished, this, [this, sent, local] { onMessageSent(local, replyObject(*sent)); });
}

// The list is not touched: the local message stays as an unsent row, whether no request went out
// or the request failed.
void webchatSession::onSendFailed()
{
    setIsLoading(false);
    queueNotice::showFailure(m_context, tr("Message not sent"));
}

// The event channel may have delivered the platform's copy of the message
// before this reply: then the local copy goes and the platform's stays.
void webchatSession::onMessageSent(const QSharedPointer<webchatMessage>& local, const QJsonObject& reply)
{
    local->parseFromJSON(reply);
    setIsLoading(false);
    // Without a platform id there is nothing to compare. Other unsent messages share the "0" and
    // would be counted as copies below.
    if (local->id() == QLatin1String("0"))
        return;
    int copies = 0;
    for (int row = messages()->count() - 1; row >= 0; --row) {
        const webchatMessage* message = messageAt(*messages(), row);
        if (message->isOwn() && message->id() == local->id())
            ++copies;
    }
    // The row is found by pointer, since both copies now have the same id. One copy is just the
    // local message itself; two mean that the platform's copy is listed as well.
    const int localRow = int(messages()->items().indexOf(local));
    if (copies < 2 || localRow < 0)
        return;
    messagePages().removeAt(*messages(), localRow);
    // After the removal localRow is the index of the message that followed, if there is one.
    relinkPrevious(localRow);
}

// The message that followed a removed one now follows the one before it.
void webchatSession::relinkPrevious(int row)
{
    if (webchatMessage* next = messageAt(*messages(), row))
        next->setPreviousMessage(messages()->getAt(row - 1).staticCast<webchatMessage>());
}

void webchatSession::setStatus(const QString& status)
{
    send(QStringLiteral("Sending request to set status for session: ["), {QStringLiteral("status"), status});
}

// A successful request leaves isReserveRequested set: the chat becomes the
// user's when the participant event assigns the agent.
void webchatSession::reserve()
{
    if (m_reserveInFlight)
        return;
    // Set before sending, because setAssignedAgentId selects the chat only while the request is
    // marked, and the participant event may come before the reply.
    setIsReserveRequested(true);
    m_reserveInFlight = true;
    networkRequest* sent = sendAction(QStringLiteral("Sending request to reserve session: ["), QStringLiteral("reserve"));
    trackAction(sent, m_reserveInFlight, tr("Chat not taken"));
    // trackAction clears only the in-flight flag. The mark is taken back here and in the error
    // handler, or a failed request would look as if it were still waiting for the platform.
    if (!sent)
        setIsReserveRequested(false);
    else
        connect(sent, &networkRequest::errorOccurred, this, [this] { setIsReserveRequested(false); });
}

void webchatSession::unreserve()
{
    if (m_unreserveInFlight)
        return;
    // A successful reply only clears the flag. The agent and the reserved state go when
    // clearAssignedAgent is called.
    m_unreserveInFlight = true;
    trackAction(sendAction(QStringLiteral("Sending request to unreserve session: ["), QStringLiteral("unreserve")),
                m_unreserveInFlight, tr("Chat not returned to the queue"));
}

void webchatSession::terminate()
{
    // Only end() marks the chat as ended, so the first call asks the platform to end it, and a
    // call after that closes it here without a request.
    if (isEnded()) {
        Q_EMIT unloadRequested();
        return;
    }
    if (m_terminateInFlight)
        return;
    m_terminateInFlight = true;
    trackAction(sendAction(QStringLiteral("Sending request to terminate session: ["), QStringLiteral("terminate")),
                m_terminateInFlight, tr("Chat not ended"));
}

networkRequest* webchatSession::sendAction(const QString& description, const QString& action)
{
    return send(description, {QStringLiteral("action"), action});
}

// The flag clears with the reply either way; a refusal is told.
void webchatSession::trackAction(networkRequest* sent, bool& inFlight, const QString& failureText)
{
    if (!sent) {
        inFlight = false;
        queueNotice::showFailure(m_context, failureText);
        return;
    }
    // inFlight must be a member of this session. Both connections have the session as context and
    // go with it, so the pointer can't outlive the flag.
    bool* flag = &inFlight;
    connect(sent, &networkRequest::finished, this, [flag] { *flag = false; });
    connect(sent, &networkRequest::errorOccurred, this, [this, flag, failureText] {
        *flag = false;
        queueNotice::showFailure(m_context, failureText);
    });
}

void webchatSession::setAssignedAgentId(const QString& userId)
{
    if (!m_assignedAgentId.isEmpty() && m_assignedAgentId == userId)
        return;
    m_assignedAgentId = userId;
    // The id is kept beside the contact because the lookup may find nobody. isAssignedToMe
    // therefore compares ids and doesn't need the contact.
    m_assignedAgent = findAgent(m_context, userId);
    Q_EMIT dataChanged();
    setIsReserved(true);
    if (m_isReserveRequested)
        setIsSelected(true);
}

void webchatSession::clearAssignedAgent(const QString& userId)
{
    if (m_assignedAgentId.isEmpty() || m_assignedAgentId != userId)
        return;
    setIsSelected(false);
    setIsReserved(false);
    // reserve leaves this mark set after it succeeds. If it stayed, the next assignment of the
    // chat would select it without the user having asked again.
    setIsReserveRequested(false);
    m_assignedAgentId.clear();
    m_assignedAgent.reset();
    Q_EMIT dataChanged();
}

bool webchatSession::isAssignedToMe() const
{
    const contact* ownUser = m_context.ownUser();
    if (!ownUser) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("isAssignedToMe: own user is null"));
        return false;
    }
    // The check for an empty id keeps a chat without an agent from matching an own user whose id
    // is empty too.
    return !m_assignedAgentId.isEmpty() && m_assignedAgentId == ownUser->baseId();
}

bool webchatSession::iAmMemberOfQueue() const
{
    const contact* ownUser = m_context.ownUser();
    if (!ownUser) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("iAmMemberOfQueue: own user is null"));
        return false;
    }
    const QSharedPointer<zuv::queue> found = queueOfChannel();
    if (!found)
        return false;
    const QString& userId = ownUser->baseId();
    // The queue's own member answers most cheaply; the walk through all members follows only when
    // it is absent or has another id.
    if (found->ownMember() && found->ownMember()->userId() == userId)
        return true;
    for (const QSharedPointer<listItem>& member : found->members()->items()) {
        if (member.staticCast<queueMember>()->userId() == userId)
            return true;
    }
    return false;
}

QSharedPointer<zuv::queue> webchatSession::queueOfChannel() const
{
    const list* queues = m_context.queues();
    if (m_omnigroupId.isEmpty())
        return nullptr;
    // Every chat's filters ask this of every queue: no share is taken until
    // the queue is found.
    for (const QSharedPointer<listItem>& item : queues->items()) {
        const auto* candidate = qobject_cast<const zuv::queue*>(item.data());
        if (candidate && candidate->pbxOmnigroupId() == m_omnigroupId)
            return item.staticCast<zuv::queue>();
    }
    return nullptr;
}

void webchatSession::end(const QDateTime& when, const QString& endedBy, const QString& endedReasonText)
{
    if (isEnded())
        return;
    setIsEnded(true);
    setEndedWhen(when);
    setEndedBy(endedBy);
    setEndedReasonText(endedReasonText);
}

void webchatSession::markOwnMessagesDeliveredUpTo(const QSharedPointer<webchatMessage>& message)
{
    if (!message)
        return;
    for (int row = 0; row < messages()->count(); ++row) {
        webchatMessage* item = messageAt(*messages(), row);
        if (item->isOwn())
            item->setIsDelivered(true);
        // Tested after the marking, so the given message is included. With own messages 1, 3, 4
        // and visitor message 2, passing 3 marks 1 and 3 and leaves 4.
        if (item->id() == message->id())
            return;
    }
}

void webchatSession::markVisitorMessagesDeliveredUpTo(const QSharedPointer<webchatMessage>& message)
{
    if (!message)
        return;
    // Ids are compared as numbers, since as text "10" would come before "9". With visitor messages
    // 4 delivered and 6, 8, 9 not, passing 8 skips 9, marks 8 and 6, and stops at 4.
    const int upTo = message->id().toInt();
    for (int row = messages()->count() - 1; row >= 0; --row) {
        webchatMessage* item = messageAt(*messages(), row);
        if (item->isOwn())
            continue;
        if (item->isDelivered())
            return;
        if (item->id().toInt() <= upTo)
            item->setIsDelivered(true);
    }
}

void webchatSession::onMessageEditingChanged(const QSharedPointer<webchatMessage>& message, bool editing)
{
    const QString editedId = message ? message->id() : QString();
    for (int row = 0; row < messages()->count(); ++row) {
        webchatMessage* item = messageAt(*messages(), row);
        // Each own message is written, so opening one closes the others. With editing false they
        // are all closed, whichever message was given.
        if (item->isOwn())
            item->setIsEditing(editing && item->id() == editedId, false);
    }
}

bool webchatSession::isOldestMessage(const QString& messageId) const
{
    // Reads the member directly: messages() would create the list, which this const query must not
    // do. A chat without a list has no oldest message.
    return m_messages && m_messages->count() > 0 && m_messages->itemAt(0)->id() == messageId;
}

void webchatSession::onIsSelectedChanged(bool newValue)
{
    // Only the first selection fetches. The chat expands right after the request, so a page that
    // arrives while it is still open is adopted as read.
    if (newValue && !m_messagesRequested)
        fetchMessages();
    setIsExpanded(newValue);
}

void webchatSession::onIsExpandedChanged(bool newValue)
{
    if (!newValue)
        return;
    markAllMessagesRead();
    // Makes up for a confirmation put off while the chat was closed. If the chat is expanded but
    // not selected, the call puts it off again.
    if (m_deliveredStatusDeferred)
        updateDeliveredStatusForLatestReceivedMessage();
}

void webchatSession::markAllMessagesRead()
{
    for (int row = 0; row < messages()->count(); ++row)
        messageAt(*messages(), row)->setIsRead(true);
    // The view is filtered once, after all rows are marked.
    refilterUnreadMessages();
    Q_EMIT dataChanged();
}

void webchatSession::updateDeliveredStatusForLatestReceivedMessage()
{
    if (!isSelected() || !isExpanded()) {
        logger::instance()->debug(sessionModule, QStringLiteral("sessionId: ") + id() +
                                                  QStringLiteral(" scheduling update of delivered status for next "
                                                                 "time the session is expanded."));
        m_deliveredStatusDeferred = true;
        return;
    }
    m_deliveredStatusDeferred = false;
    for (int row = messages()->count() - 1; row >= 0; --row) {
        webchatMessage* item = messageAt(*messages(), row);
        if (item->isOwn())
            continue;
        if (!item->isDelivered())
            item->requestDelivered();
        // Ends at the newest visitor message even if it was already delivered, so one call sends
        // at most one confirmation and older messages are not visited.
        return;
    }
}

} // namespace zuv
