/*
 * Serves web chats to the agents of their queues, and offers the acts of visitors and colleagues
 * as plain calls on the same data. For requests on one chat or message, the wrappers in
 * addHandlers() find the target and check that the user is an agent of its queue before the method
 * runs. webchats() generates the shared data on first use, from the members of the queues. A chat
 * waits until reserveFor() gives it to an agent, may go back through unreserve(), and ends in
 * endSession(), after which both sides' messages are refused. Events leave through push().
 */
#include "tests/fakeplatform/webchatroutes.h"

#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/queueroutes.h"
#include "tests/fakeplatform/webchatvisitor.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

using answer = fakePlatform::answer;

answer jsonReply(const QJsonObject& object)
{
    return answer::json(200, QJsonDocument(object));
}

// Newest end first; chats that ended at the same second by id, the later first.
bool endedLater(const demoWebchats::session* left, const demoWebchats::session* right)
{
    // Compares the end times as texts, which relies on a form that sorts like the time itself. The
    // id decides a tie, because std::sort may otherwise leave equal chats in either order and
    // shift them between pages.
    const QString leftEnd = left->info["terminated_utc"].toString();
    const QString rightEnd = right->info["terminated_utc"].toString();
    return leftEnd != rightEnd ? leftEnd > rightEnd : left->id() > right->id();
}

// The message text of a JSON body {"text_msg": "..."}; nothing when there is none.
std::optional<QString> messageText(const fakeRequest& request)
{
    // A body that is no JSON object reads as an empty object, so it ends up as "no text" without a
    // test of its own.
    const QJsonValue text = QJsonDocument::fromJson(request.body).object().value("text_msg");
    if (!text.isString() || text.toString().trimmed().isEmpty())
        return std::nullopt;
    return text.toString();
}

} // namespace

webchatRoutes::webchatRoutes(directoryRoutes* directory, queueRoutes* queues, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_queues(queues)
    , m_visitor(new webchatVisitor(this, this))
{
}

void webchatRoutes::addHandlers(handlerTable& handlers)
{
    // These paths name no single chat, so no lookup or membership check is wrapped around them.
    const QList<QPair<const char*, answer (webchatRoutes::*)(const fakeRequest&)>> table{
        {"webchatChannels", &webchatRoutes::channels},
        {"webchatOwnHistory", &webchatRoutes::ownHistory},
        {"webchatChannelHistory", &webchatRoutes::channelHistory}};
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
    // The requests on one chat, the path's fourth segment: 404 for an
    // unknown chat, 403 for a user who is no agent of its queue.
    const QList<QPair<const char*, sessionMethod>> onSession{
        {"webchatSession", &webchatRoutes::session},
        {"webchatMessages", &webchatRoutes::messages},
        {"webchatSend", &webchatRoutes::send},
        {"webchatStatus", &webchatRoutes::status},
        {"webchatReserve", &webchatRoutes::reserve},
        {"webchatUnreserve", &webchatRoutes::unreserve},
        {"webchatTerminate", &webchatRoutes::terminate},
        {"webchatEvents", &webchatRoutes::events}};
    for (const auto& [name, method] : onSession) {
        handlers.insert(name, [this, method](const fakeRequest& request) {
            // A segment that is no number reads as 0 and is looked up as that id.
            demoWebchats::session* target = webchats().find(request.segment(4).toInt());
            if (!target)
                return answer::error(404, "no such web chat");
            // Being an agent of the queue is enough to look at a chat or to take it. Methods
            // reserved to the agent who holds it call refuseUnlessHolder() themselves.
            if (!isAgentOf(viewerOf(request), *target))
                return answer::error(403, "not an agent of this chat's queue");
            return (this->*method)(request, *target);
        });
    }
    // The requests on one message, the path's fourth segment.
    const QList<QPair<const char*, messageMethod>> onMessage{
        {"webchatEditMessage", &webchatRoutes::editMessage},
        {"webchatDeleteMessage", &webchatRoutes::deleteMessage},
        {"webchatDelivered", &webchatRoutes::deliveredMessage}};
    for (const auto& [name, method] : onMessage) {
        handlers.insert(name, [this, method](const fakeRequest& request) {
            const int messageId = request.segment(4).toInt();
            // A message path carries no chat id, so the chat is found through its message.
            demoWebchats::session* target = webchats().sessionOfMessage(messageId);
            if (!target)
                return answer::error(404, "no such message");
            if (!isAgentOf(viewerOf(request), *target))
                return answer::error(403, "not an agent of this chat's queue");
            // The row is sure to exist, since the chat was found by this very message id. The
            // method gets a reference to the stored message, so what it writes takes effect at
            // once.
            return (this->*method)(request, *target, target->messages[target->messageRow(messageId)]);
        });
    }
}

// Clears the visitor together with the chats, since the ids agentWrote() handed to it belong to
// chats that are gone. Pointers and references to old chats are invalid from here on.
void webchatRoutes::reset()
{
    m_webchats.reset();
    m_visitor->reset();
}

demoWebchats& webchatRoutes::webchats()
{
    if (!m_webchats) {
        demoQueues& queues = m_queues->queues();
        // The user ids of the agents by queue id, needed for generating the chats. It is a
        // snapshot: isAgentOf() later asks the queue itself, so changes to its members count at
        // once.
        QMap<QString, QStringList> agents;
        for (const demoQueues::queue& target : queues.queues) {
            // A queue without a web chat channel has no chats and is left out.
            if (target.info["webchat_channel_id"].isNull())
                continue;
            for (const QJsonObject& member : target.members) {
                // A member without a user id cannot hold a chat.
                if (member.contains("pbx_user_id"))
                    agents[target.id()].append(member["pbx_user_id"].toString());
            }
        }
        const QDateTime start = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        m_webchats = demoWebchats::generate(agents, m_queues->ownUserId(), start);
    }
    return *m_webchats;
}

QJsonArray webchatRoutes::liveSessionsOf(const QString& omnigroupId)
{
    QJsonArray list;
    for (const demoWebchats::session& chat : webchats().sessions) {
        if (!chat.ended() && chat.info["omnigroup_id"].toString() == omnigroupId)
            list.append(chat.object());
    }
    return list;
}

QString webchatRoutes::viewerOf(const fakeRequest& request) const
{
    return m_directory->userOfToken(request.bearerToken());
}

// Follows the chat to its channel, the channel to its queue and the queue to its members. A link
// missing on the way means "no agent".
bool webchatRoutes::isAgentOf(const QString& userId, const demoWebchats::session& target)
{
    const demoWebchats::channel* at = webchats().findChannel(target.channelId());
    demoQueues::queue* queue = at ? m_queues->queues().find(at->queueId) : nullptr;
    // An empty user id is refused before the member lookup, so a request without a known user
    // cannot pass as an agent.
    return queue && !userId.isEmpty() && queue->memberRowOfUser(userId) >= 0;
}

int webchatRoutes::push(const QString& name, const QJsonObject& payload)
{
    return m_push ? m_push({QJsonObject{{"name", name}, {"payload", payload}}}) : 0;
}

// Adds the time to "meta" and keeps what is there already, such as the user id pushStatus() puts
// in.
QJsonObject webchatRoutes::withTimestamp(QJsonObject payload) const
{
    QJsonObject meta = payload["meta"].toObject();
    // Reads m_webchats directly, so webchats() must have run before. Callers hold a chat taken
    // from it and thereby meet this.
    meta["timestamp"] = m_webchats->nowText();
    payload["meta"] = meta;
    return payload;
}

// Used with 1 when a chat is taken, 6 when it is given back, 5 for typing and 4 for the end of
// typing. The user id "0" stands for the visitor.
int webchatRoutes::pushStatus(const demoWebchats::session& target, int status, const QString& userId)
{
    return push("WebChatPartStatus",
                withTimestamp({{"session_id", target.id()}, {"status", status}, {"meta", QJsonObject{{"pbx_user_id", userId.toInt()}}}}));
}

// Reports how many chats each agent of the queue has taken. The chat's history row is added when
// it has ended, so that clients can extend their history without a request.
void webchatRoutes::pushChannel(const demoWebchats::session& target, bool withHistory)
{
    const demoWebchats::channel* at = webchats().findChannel(target.channelId());
    demoQueues::queue* queue = at ? m_queues->queues().find(at->queueId) : nullptr;
    if (!queue)
        return;
    QJsonArray agents;
    for (const QJsonObject& member : queue->members) {
        if (member.contains("pbx_user_id"))
            agents.append(QJsonObject{{"pbx_user_id", member["pbx_user_id"]}, {"webchats_taken", member["webchats_taken"]}});
    }
    QJsonObject payload{{"omnigroup_id", at->omnigroupId}, {"channel_id", at->id}, {"agents", agents}};
    if (withHistory)
        payload["session_history"] = QJsonArray{target.historyRow()};
    push("WebChatChannel", payload);
}

void webchatRoutes::endSession(demoWebchats::session& target, const QString& cause)
{
    // Ends the chat before the events are built, so the pushed chat and its history row already
    // show the end.
    webchats().end(target, cause);
    push("WebChatSessionTerminate", withTimestamp(target.object()));
    pushChannel(target, true);
}

// The caller must have made sure that the chat is free and that the user is an agent of its queue.
// Neither the channel, the queue nor the member row is tested here, and a row of -1 would index
// outside the list.
void webchatRoutes::reserveFor(demoWebchats::session& target, const QString& userId)
{
    target.info["pbx_user_id"] = userId;
    webchats().addEvent(target, "join", userId);
    const demoWebchats::channel* at = webchats().findChannel(target.channelId());
    demoQueues::queue* queue = m_queues->queues().find(at->queueId);
    const qsizetype row = queue->memberRowOfUser(userId);
    // Raised before pushChannel(), whose event carries the new count: an agent with 3 chats taken
    // is reported with 4. A missing count starts from 0.
    queue->members[row]["webchats_taken"] = queue->members[row]["webchats_taken"].toInt() + 1;
    pushStatus(target, 1, userId);
    pushChannel(target, false);
}

// Opens a chat as a visitor would, with an optional first message. An unknown channel gives an
// empty object and no event.
QJsonObject webchatRoutes::openSession(const QString& channelId, const QJsonObject& visitor)
{
    demoWebchats& all = webchats();
    const demoWebchats::channel* at = all.findChannel(channelId);
    if (!at)
        return {};
    QJsonArray inputs;
    // Just these five keys become inputs of the chat, in this order. Empty or absent ones are left
    // out instead of being listed without a value.
    for (const char* key : {"name", "email", "callbacknumber", "customerid", "topic"}) {
        const QString value = visitor.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            inputs.append(demoWebchats::input(QLatin1String(key), value));
    }
    demoWebchats::visitorPlan plan;
    // A value of -1 marks a plan entry that was not given or is no number.
    plan.patience = visitor.value("patience").toInt(-1);
    plan.leaveAfter = visitor.value("leaveAfter").toInt(-1);
    plan.replies = visitor.value("replies").toBool();
    const int id = all.open(*at, inputs, visitor.value("language").toString("en"), plan);
    // The new chat is announced before its first message, so a client knows the chat the message
    // belongs to.
    push("WebChatSessionNew", withTimestamp(all.find(id)->object()));
    const QString text = visitor.value("text").toString();
    if (!text.isEmpty())
        visitorMessage(id, text);
    // Looked up again, so the result reflects the first message as well.
    return all.find(id)->object();
}

QJsonObject webchatRoutes::visitorMessage(int sessionId, const QString& text)
{
    demoWebchats::session* target = webchats().find(sessionId);
    if (!target || target->ended())
        return {};
    // A message ends the visitor's typing, as the platform reports it.
    if (target->visitorTyping) {
        target->visitorTyping = false;
        pushStatus(*target, 4, "0");
    }
    // The author "0" marks the visitor. The tests in visitorReceived() and deliveredMessage()
    // depend on it.
    const QJsonObject message = webchats().addMessage(*target, "0", text);
    push("WebChatReceiveMessage", message);
    return message;
}

bool webchatRoutes::visitorTyping(int sessionId, bool typing)
{
    demoWebchats::session* target = webchats().find(sessionId);
    if (!target || target->ended())
        return false;
    // Remembered so that visitorMessage() can report the end of typing. The status is pushed even
    // when it repeats the current one.
    target->visitorTyping = typing;
    pushStatus(*target, typing ? 5 : 4, "0");
    return true;
}

bool webchatRoutes::visitorLeaves(int sessionId)
{
    demoWebchats::session* target = webchats().find(sessionId);
    if (!target || target->ended())
        return false;
    endSession(*target, "USER");
    return true;
}

// The visitor's side confirms an agent's message. The opposite direction is deliveredMessage().
bool webchatRoutes::visitorReceived(int messageId)
{
    demoWebchats::session* target = webchats().sessionOfMessage(messageId);
    if (!target || target->ended())
        return false;
    QJsonObject& message = target->messages[target->messageRow(messageId)];
    // A visitor does not confirm their own messages, and a message confirmed before is left alone,
    // so the event goes out once for each.
    if (message["pbx_user_id"].toString() == "0" || message["delivered"].toInt() == 1)
        return false;
    message["delivered"] = 1;
    // Moves just a pending message on. One that was edited or deleted in the meantime keeps that
    // state.
    if (message["msg_state"].toString() == "pending")
        message["msg_state"] = "sent";
    push("WebChatMessageDelivered", message);
    return true;
}

// The admin counterpart of reserve(). No wrapper stands before it, so it checks the membership
// itself to meet what reserveFor() requires.
bool webchatRoutes::colleagueReserves(int sessionId, const QString& userId, QString* error)
{
    demoWebchats::session* target = webchats().find(sessionId);
    if (!target || target->ended() || target->reserved()) {
        *error = "no such waiting chat";
        return false;
    }
    if (!isAgentOf(userId, *target)) {
        *error = "the user is no agent of the chat's queue";
        return false;
    }
    reserveFor(*target, userId);
    return true;
}

answer webchatRoutes::channels(const fakeRequest& request)
{
    const QString viewer = viewerOf(request);
    demoWebchats& all = webchats();
    QJsonArray list;
    for (const demoWebchats::channel& at : all.channels) {
        demoQueues::queue* queue = m_queues->queues().find(at.queueId);
        // Channels of queues the user does not belong to are left out silently, so a user without
        // any gets an empty list and not an error.
        if (!queue || queue->memberRowOfUser(viewer) < 0)
            continue;
        list.append(QJsonObject{{"id", at.id},
                                {"omnigroup_id", at.omnigroupId},
                                {"name", at.name},
                                {"sessions", liveSessionsOf(at.omnigroupId)}});
    }
    return jsonReply({{"items", QJsonObject{{"channels", list}}}});
}

// The ended chats of the channels whose queue the user is an agent of,
// newest end first; paged by the session id the previous page ended with.
answer webchatRoutes::ownHistory(const fakeRequest& request)
{
    const std::optional<int> limit = request.queryNumber("limit", 25, 1);
    if (!limit)
        return answer::error(400, "limit must be 1 or more");
    const QString viewer = viewerOf(request);
    // Points into the stored chats, which is fine as long as nothing adds or removes a chat while
    // the page is built.
    QList<const demoWebchats::session*> rows;
    for (const demoWebchats::session& chat : webchats().sessions) {
        if (chat.ended() && isAgentOf(viewer, chat))
            rows.append(&chat);
    }
    std::sort(rows.begin(), rows.end(), endedLater);
    qsizetype first = 0;
    const QStringList after = request.queryValues("from_session_id");
    if (!after.isEmpty()) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&after](const demoWebchats::session* chat) {
            return QString::number(chat->id()) == after.first();
        });
        if (found == rows.end())
            return answer::error(400, "from_session_id names no chat of this history");
        // The page starts behind the named chat. With the order 9, 7, 4 and from_session_id 7,
        // first is 2 and the page begins with chat 4. Naming the last chat gives an empty page.
        first = found - rows.begin() + 1;
    }
    QJsonArray page;
    for (qsizetype i = first; i < rows.size() && page.size() < *limit; ++i)
        page.append(rows[i]->historyRow());
    // The total covers the user's whole history, not what is left after from_session_id.
    return jsonReply({{"items", QJsonObject{{"sessions", page}, {"total_session_count", int(rows.size())}}}});
}

answer webchatRoutes::channelHistory(const fakeRequest& request)
{
    const std::optional<int> limit = request.queryNumber("limit", 40, 1);
    const std::optional<int> from = request.queryNumber("limit_from", 0, 0);
    // Converted to upper case, so "asc" is accepted as well.
    const QString order = request.queryValues("order").value(0, "DESC").toUpper();
    if (!limit || !from || (order != "DESC" && order != "ASC"))
        return answer::error(400, "limit must be 1 or more, limit_from 0 or more, order DESC or ASC");
    demoWebchats& all = webchats();
    // Without channelIds[] the history spans all channels. A single unknown id refuses the whole
    // request instead of being skipped.
    const QStringList wanted = request.queryValues("channelIds[]");
    for (const QString& id : wanted) {
        if (!all.findChannel(id))
            return answer::error(404, "no such web chat channel: " + id);
    }
    QList<const demoWebchats::session*> rows;
    for (const demoWebchats::session& chat : all.sessions) {
        if (chat.ended() && (wanted.isEmpty() || wanted.contains(chat.channelId())))
            rows.append(&chat);
    }
    std::sort(rows.begin(), rows.end(), endedLater);
    // Reversing the sorted list also turns the order of chats that ended in the same second, so
    // ASC is the exact mirror of DESC.
    if (order == "ASC")
        std::reverse(rows.begin(), rows.end());
    QJsonArray page;
    for (qsizetype i = *from; i < rows.size() && page.size() < *limit; ++i)
        page.append(rows[i]->historyRow());
    return jsonReply({{"total_session_count", int(rows.size())}, {"sessions", page}});
}

answer webchatRoutes::session(const fakeRequest&, demoWebchats::session& target)
{
    return jsonReply(target.object());
}

// Oldest first, so that each page goes on where the list held ends.
answer webchatRoutes::messages(const fakeRequest& request, demoWebchats::session& target)
{
    const std::optional<int> limit = request.queryNumber("limit", 100, 1);
    const std::optional<int> from = request.queryNumber("limit_from", 0, 0);
    if (!limit || !from)
        return answer::error(400, "limit must be 1 or more and limit_from 0 or more");
    QJsonArray page;
    for (qsizetype i = *from; i < target.messages.size() && page.size() < *limit; ++i)
        page.append(target.messages[i]);
    // The count is that of the whole chat, so a client can tell whether another page follows. A
    // start past the end gives an empty page.
    return jsonReply({{"count", int(target.messages.size())}, {"messages", page}});
}

// Returns the refusal to send, or nothing when the user may go on. The end of the chat is tested
// first, so even its last holder gets 409 and not 403.
std::optional<answer> webchatRoutes::refuseUnlessHolder(const fakeRequest& request,
                                                        const demoWebchats::session& target)
{
    if (target.ended())
        return answer::error(409, "the chat has ended");
    if (target.agent() != viewerOf(request))
        return answer::error(403, target.reserved() ? "another agent holds this chat" : "take the chat first");
    return std::nullopt;
}

answer webchatRoutes::send(const fakeRequest& request, demoWebchats::session& target)
{
    const std::optional<QString> text = messageText(request);
    if (!text)
        return answer::error(400, "the body must be {\"text_msg\": <text>} with a text");
    // refuseUnlessHolder() would refuse an ended chat too, but without the event, so this test has
    // to stay in front of it.
    if (target.ended()) {
        // The visitor has gone: the platform also reports it on the channel.
        push("WebChatFault", withTimestamp({{"session_id", target.id()}, {"error", "the chat has ended"}}));
        return answer::error(409, "the chat has ended");
    }
    if (const std::optional<answer> refused = refuseUnlessHolder(request, target))
        return *refused;
    const QJsonObject message = webchats().addMessage(target, viewerOf(request), *text);
    // The echo goes out before the reply, as the platform's does.
    push("WebChatReceiveMessage", message);
    // Called after the echo, so whatever the visitor does in return follows the agent's message.
    // It gets ids instead of references, which stay usable if the chat is changed or reset.
    m_visitor->agentWrote(target.id(), message["message_id"].toInt());
    return jsonReply(message);
}

answer webchatRoutes::status(const fakeRequest& request, demoWebchats::session& target)
{
    const QString state = request.segment(6);
    if (state != "typing" && state != "idle")
        return answer::error(400, "the status must be typing or idle");
    // Nothing is stored about an agent's typing. The status just goes out as an event, unlike the
    // visitor's, which the chat remembers.
    if (const std::optional<answer> refused = refuseUnlessHolder(request, target))
        return *refused;
    pushStatus(target, state == "typing" ? 5 : 4, viewerOf(request));
    return jsonReply({});
}

answer webchatRoutes::reserve(const fakeRequest& request, demoWebchats::session& target)
{
    if (target.ended())
        return answer::error(409, "the chat has ended");
    // Taking a chat twice is a conflict even for its holder, which also keeps the count of taken
    // chats from rising again.
    if (target.reserved())
        return answer::error(409, target.agent() == viewerOf(request) ? "the chat is already yours"
                                                                       : "another agent holds this chat");
    // The wrapper has checked the membership and the tests above the rest, as reserveFor()
    // requires.
    reserveFor(target, viewerOf(request));
    return jsonReply({});
}

answer webchatRoutes::unreserve(const fakeRequest& request, demoWebchats::session& target)
{
    if (const std::optional<answer> refused = refuseUnlessHolder(request, target))
        return *refused;
    // Copied before the field is overwritten, because the event and the status below still have to
    // name the agent who left.
    const QString agent = target.agent();
    target.info["pbx_user_id"] = "0";
    webchats().addEvent(target, "leave", agent);
    pushStatus(target, 6, agent);
    return jsonReply({});
}

// Only the holder can end the chat, so a waiting chat has to be taken first. The visitor's way to
// the same end is visitorLeaves().
answer webchatRoutes::terminate(const fakeRequest& request, demoWebchats::session& target)
{
    if (const std::optional<answer> refused = refuseUnlessHolder(request, target))
        return *refused;
    endSession(target, "AGENT");
    return jsonReply({});
}

// Newest first with order DESC (the default), as the history pages them.
answer webchatRoutes::events(const fakeRequest& request, demoWebchats::session& target)
{
    const std::optional<int> limit = request.queryNumber("limit", 25, 1);
    const std::optional<int> from = request.queryNumber("limit_from", 0, 0);
    const QString order = request.queryValues("order").value(0, "DESC").toUpper();
    if (!limit || !from || (order != "DESC" && order != "ASC"))
        return answer::error(400, "limit must be 1 or more, limit_from 0 or more, order DESC or ASC");
    QJsonArray all = webchats().eventList(target);
    // Turned round before paging, so that limit_from counts in the requested order. With 30
    // events, DESC and limit_from 25 the page holds the five oldest.
    if (order == "DESC") {
        QJsonArray reversed;
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            reversed.append(all[i]);
        all = reversed;
    }
    QJsonArray page;
    for (qsizetype i = *from; i < all.size() && page.size() < *limit; ++i)
        page.append(all[i]);
    return jsonReply({{"count", int(all.size())}, {"items", QJsonObject{{"events", page}}}});
}

answer webchatRoutes::editMessage(const fakeRequest& request, demoWebchats::session& target, QJsonObject& message)
{
    const std::optional<QString> text = messageText(request);
    if (!text)
        return answer::error(400, "the body must be {\"text_msg\": <text>} with a text");
    // What counts is who wrote the message, not who holds the chat now, so an agent can still edit
    // after giving the chat back.
    if (message["pbx_user_id"].toString() != viewerOf(request))
        return answer::error(403, "only the author edits a message");
    // An edited message may be edited again, whereas a deleted one is final.
    if (target.ended() || message["msg_state"].toString() == "deleted")
        return answer::error(409, "the message was deleted or its chat has ended");
    message["text_msg"] = *text;
    message["msg_state"] = "updated";
    push("WebChatMessageUpdate", message);
    return jsonReply(message);
}

answer webchatRoutes::deleteMessage(const fakeRequest& request, demoWebchats::session& target, QJsonObject& message)
{
    if (message["pbx_user_id"].toString() != viewerOf(request))
        return answer::error(403, "only the author deletes a message");
    if (target.ended() || message["msg_state"].toString() == "deleted")
        return answer::error(409, "the message was deleted or its chat has ended");
    // The message keeps its place with an empty text. Its id still resolves, and the count and
    // offsets of messages() do not move.
    message["text_msg"] = "";
    message["msg_state"] = "deleted";
    push("WebChatMessageDelete", message);
    return jsonReply({});
}

// The agent confirms a visitor's message; the visitor is told, the agents are not.
answer webchatRoutes::deliveredMessage(const fakeRequest& request, demoWebchats::session& target,
                                       QJsonObject& message)
{
    // A chat nobody holds has no agent to confirm for it, so it is refused here too.
    if (target.agent() != viewerOf(request))
        return answer::error(403, "only the agent who holds the chat confirms its messages");
    if (message["pbx_user_id"].toString() != "0")
        return answer::error(400, "only a visitor's message is confirmed by the agent");
    // Confirming a second time changes nothing and still succeeds.
    message["delivered"] = 1;
    // As in visitorReceived(), just a pending message becomes "sent", so an edited or deleted one
    // keeps its state.
    if (message["msg_state"].toString() == "pending")
        message["msg_state"] = "sent";
    return jsonReply({});
}
