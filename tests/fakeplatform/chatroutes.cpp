/*
 * Answers the chat requests of a user and carries out the same changes for the admin interface, on
 * one shared set of rooms that is generated when first needed. Handlers look up the room or
 * message and check membership before a route method runs; the admin methods do their own look-up
 * and report failure through an error text. Both then meet in the same small change methods, which
 * alter the room first and push the event afterwards. Route methods drop the count of connections
 * reached, while most admin methods return it.
 */
#include "tests/fakeplatform/chatroutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

using answer = fakePlatform::answer;

// Compared after decoding, so a client may send the brackets plainly or as %5B and %5D.
const QString roomKey = QStringLiteral("users[][pbx_user_id]");

answer jsonReply(const QJsonObject& object)
{
    return answer::json(200, QJsonDocument(object));
}

QDateTime now()
{
    // Goes through whole seconds, so the times given to rooms and messages carry no milliseconds,
    // and they are in UTC.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

QString formDecoded(QByteArray part)
{
    // The plus signs have to go before the percent-decoding: "a%2Bb+c" becomes "a+b c". The other
    // way round, an encoded plus would turn into a space as well. The replacement changes the
    // parameter's own copy, not the caller's bytes.
    return QUrl::fromPercentEncoding(part.replace('+', ' '));
}

// The user ids of a room's form body, "users[][pbx_user_id]=<id>&..." (the
// key also percent-encoded); nothing when the body has no id or another key.
std::optional<QStringList> roomUsers(const QByteArray& body)
{
    QStringList ids;
    // One bad pair refuses the whole body. An empty body splits into a single empty part without
    // "=", so it is refused too, and so is a trailing "&". Two good pairs with the ids 7 and 9
    // give the list 7, 9 in that order, repeats kept.
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0 || formDecoded(pair.left(equals)) != roomKey)
            return std::nullopt;
        ids.append(formDecoded(pair.mid(equals + 1)));
    }
    return ids;
}

// The message text of a form body "message=..."; nothing when it is blank.
std::optional<QString> messageText(const fakeRequest& request)
{
    const std::optional<QString> text = request.formField("message");
    // Trimming serves the test alone: the text goes on with its leading and trailing spaces, while
    // one made only of white space counts as missing.
    return text && !text->trimmed().isEmpty() ? text : std::nullopt;
}

} // namespace

chatRoutes::chatRoutes(directoryRoutes* directory, directoryRoutes::fixtureFunction fixture, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_fixture(std::move(fixture))
{
}

void chatRoutes::addHandlers(handlerTable& handlers)
{
    // The lambdas made from this and the two tables below capture this object, so it must outlive
    // the handler table.
    const QList<QPair<const char*, answer (chatRoutes::*)(const fakeRequest&)>> table{
        {"chatRooms", &chatRoutes::rooms},
        {"chatCreateRoom", &chatRoutes::createRoom},
        {"unreadCounters", &chatRoutes::unread}};
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
    // The requests on one room, the path's third segment ("/chat/room/<id>",
    // "/unread/chatroom/<id>"): 404 for an unknown room, 403 for a user who is no member.
    const QList<QPair<const char*, roomMethod>> onRoom{
        {"chatRoom", &chatRoutes::room},           {"chatRenameRoom", &chatRoutes::renameRoom},
        {"chatAddMember", &chatRoutes::addMember}, {"chatRemoveMember", &chatRoutes::removeMember},
        {"chatWriteStatus", &chatRoutes::writeStatus}, {"chatMessages", &chatRoutes::messages},
        {"chatSend", &chatRoutes::send},           {"chatMarkRead", &chatRoutes::markRead}};
    for (const auto& [name, method] : onRoom) {
        // The room is looked up on every request, since a reset replaces the rooms. Because these
        // checks run first, the room methods can take a valid room and a viewer who is a member
        // for granted.
        handlers.insert(name, [this, method](const fakeRequest& request) {
            demoChats::room* target = chats().find(request.segment(3));
            if (!target)
                return answer::error(404, "no such chat room");
            if (!target->hasMember(viewerOf(request)))
                return answer::error(403, "not a member of this chat room");
            return (this->*method)(request, *target);
        });
    }
    // The requests on one message, "/chat/message/<id>".
    const QList<QPair<const char*, messageMethod>> onMessage{{"chatMessage", &chatRoutes::message},
                                                             {"chatEditMessage", &chatRoutes::editMessage},
                                                             {"chatDeleteMessage", &chatRoutes::deleteMessage}};
    for (const auto& [name, method] : onMessage) {
        // The room is found through the message, so the message methods may index the room's
        // messages by messageRow without testing for a missing row.
        handlers.insert(name, [this, method](const fakeRequest& request) {
            const QString messageId = request.segment(3);
            demoChats::room* target = chats().roomOfMessage(messageId);
            if (!target)
                return answer::error(404, "no such chat message");
            if (!target->hasMember(viewerOf(request)))
                return answer::error(403, "not a member of the message's chat room");
            return (this->*method)(request, *target, messageId);
        });
    }
}

// Makes the rooms at the first use after the start or a reset. The origin is read only at that
// moment, so setOrigin has to come before it; a later change shows after the next reset.
// References into the rooms end with a reset.
demoChats& chatRoutes::chats()
{
    if (!m_chats) {
        const demoCompany& company = m_directory->company();
        QStringList colleagues;
        // The demo user is passed on its own, so it must not appear among the colleagues as well.
        for (const QJsonObject& user : company.users) {
            if (user["id"].toString() != company.demoUserId())
                colleagues.append(user["id"].toString());
        }
        m_chats = demoChats::generate(company.demoUserId(), colleagues, now(), m_origin);
    }
    return *m_chats;
}

// Not const, because asking for the state may be what generates the rooms. The unread and
// writeStatus objects list just the users who have an entry, so a member without one is absent
// rather than shown as 0.
QJsonObject chatRoutes::state()
{
    QJsonArray list;
    for (const demoChats::room& each : chats().rooms) {
        QJsonObject unread;
        for (auto it = each.unread.begin(); it != each.unread.end(); ++it)
            unread[it.key()] = it.value();
        QJsonObject writeStatus;
        for (auto it = each.writeStatus.begin(); it != each.writeStatus.end(); ++it)
            writeStatus[it.key()] = it.value();
        QJsonArray messages;
        for (const QJsonObject& message : each.messages)
            messages.append(message);
        list.append(QJsonObject{{"id", each.id()},
                                {"created", each.info["created"]},
                                {"name", each.info["name"]},
                                {"owner", each.owner()},
                                {"users", QJsonArray::fromStringList(each.members)},
                                {"unread", unread},
                                {"writeStatus", writeStatus},
                                {"messages", messages}});
    }
    return {{"rooms", list}};
}

QString chatRoutes::viewerOf(const fakeRequest& request) const
{
    return m_directory->userOfToken(request.bearerToken());
}

int chatRoutes::push(const QStringList& users, const QString& name, const QJsonObject& payload)
{
    if (!m_push)
        return 0;
    // Connections are known by their token, so the filter turns each token into its user while the
    // push runs. A user with two matching connections is therefore reached on both.
    return m_push({QJsonObject{{"name", name}, {"payload", payload}}},
                  [this, users](const QString& token) { return users.contains(m_directory->userOfToken(token)); });
}

// Stores the message, fills the caller's record and then sends two kinds of event. The author is
// among the members and gets its own message back, but no unread count. The result counts the
// connections reached by the message event alone, not those of the counters.
int chatRoutes::write(demoChats::room& target, const QString& author, const QString& text, QJsonObject* message)
{
    *message = chats().addMessage(target, author, text, now());
    const int reached = push(target.members, "ChatMessageCreate", *message);
    for (const QString& member : target.members) {
        // Each member has its own count for this room, so these events go out one member at a
        // time. The payload names the room, unlike the total over the rooms that markRead sends.
        if (member != author)
            push({member}, "UnreadCount",
                 {{"chatroom", QJsonObject{{"id", target.id()}, {"count", target.unread.value(member)}}}});
    }
    return reached;
}

int chatRoutes::edit(demoChats::room& target, const QString& messageId, const QString& text, QJsonObject* message)
{
    // Needs an id that is in this room; the callers make sure by finding the room through the
    // message. The reference changes the stored record in place, and the caller's copy is taken
    // after the new text is in.
    QJsonObject& stored = target.messages[target.messageRow(messageId)];
    stored["message"] = text;
    *message = stored;
    return push(target.members, "ChatMessageUpdate", stored);
}

int chatRoutes::remove(demoChats::room& target, const QString& messageId)
{
    // The record is removed before the push, and what removeMessage returns serves as the payload.
    return push(target.members, "ChatMessageDelete", chats().removeMessage(target, messageId));
}

int chatRoutes::join(demoChats::room& target, const QString& userId)
{
    // Added before the push so that the new member is told as well. Callers must rule out an
    // existing member first, or the id would stand in the list twice.
    target.members.append(userId);
    return push(target.members, "ChatRoomUserCreate", {{"pbx_chat_room_id", target.id()}, {"pbx_user_id", userId}});
}

// The leaving member is told too.
int chatRoutes::leave(demoChats::room& target, const QString& userId)
{
    // Copied before the removal, since the push goes by user id and the member would no longer be
    // in the list.
    const QStringList told = target.members;
    target.members.removeAll(userId);
    // The counters go with the membership; otherwise state() would still list them, and a user who
    // joins again would find the old count.
    target.unread.remove(userId);
    target.writeStatus.remove(userId);
    return push(told, "ChatRoomUserDelete", {{"pbx_chat_room_id", target.id()}, {"pbx_user_id", userId}});
}

int chatRoutes::rename(demoChats::room& target, const QString& name)
{
    target.info["name"] = name;
    return push(target.members, "ChatRoomUpdate", {{"id", target.id()}, {"name", name}});
}

int chatRoutes::typing(demoChats::room& target, const QString& userId, int status)
{
    // The status stays stored until the user sends another or leaves; no timer here sets it back
    // to 0.
    target.writeStatus[userId] = status;
    QStringList others = target.members;
    others.removeAll(userId);
    return push(others, "ChatRoomWriteStatus",
                {{"pbx_chat_room_id", target.id()}, {"pbx_user_id", userId}, {"status", status}});
}

// Returns null exactly when it has set the error; on success the error text is left as it was, so
// callers judge by the pointer.
demoChats::room* chatRoutes::roomFor(const QString& roomId, const QString& userId, QString* error)
{
    demoChats::room* target = chats().find(roomId);
    if (!target)
        *error = "no such chat room";
    else if (!target->hasMember(userId))
        *error = "the user is no member of the room";
    return target && target->hasMember(userId) ? target : nullptr;
}

demoChats::room* chatRoutes::roomOfMessage(const QString& messageId, QString* error)
{
    demoChats::room* target = chats().roomOfMessage(messageId);
    if (!target)
        *error = "no such chat message";
    return target;
}

chatRoutes::reach chatRoutes::memberWrites(const QString& roomId, const QString& userId, const QString& text,
                                           QJsonObject* message, QString* error)
{
    demoChats::room* target = roomFor(roomId, userId, error);
    // The blank text is reported only for a room that was found, so the earlier error is not
    // overwritten.
    if (target && text.trimmed().isEmpty())
        *error = "a message needs a text";
    if (!target || text.trimmed().isEmpty())
        return std::nullopt;
    return write(*target, userId, text, message);
}

// Takes no user id: the change is made in the author's name, and the comparison with the viewer
// belongs to the editMessage route.
chatRoutes::reach chatRoutes::authorEdits(const QString& messageId, const QString& text, QJsonObject* message,
                                          QString* error)
{
    demoChats::room* target = roomOfMessage(messageId, error);
    if (target && text.trimmed().isEmpty())
        *error = "a message needs a text";
    if (!target || text.trimmed().isEmpty())
        return std::nullopt;
    return edit(*target, messageId, text, message);
}

chatRoutes::reach chatRoutes::authorRemoves(const QString& messageId, QString* error)
{
    demoChats::room* target = roomOfMessage(messageId, error);
    // The conversion to reach gives both branches one type; an int and std::nullopt have none in
    // common.
    return target ? reach(remove(*target, messageId)) : std::nullopt;
}

chatRoutes::reach chatRoutes::memberJoins(const QString& roomId, const QString& userId, QString* error)
{
    demoChats::room* target = chats().find(roomId);
    // The order matters: the membership test may only run once the room is known to exist. An
    // unknown user and an existing member share one error text.
    if (!target || !m_directory->company().hasUser(userId) || target->hasMember(userId)) {
        *error = !target ? "no such chat room" : "no such user, or already a member";
        return std::nullopt;
    }
    return join(*target, userId);
}

chatRoutes::reach chatRoutes::memberLeaves(const QString& roomId, const QString& userId, QString* error)
{
    demoChats::room* target = roomFor(roomId, userId, error);
    return target ? reach(leave(*target, userId)) : std::nullopt;
}

chatRoutes::reach chatRoutes::renamed(const QString& roomId, const QString& name, QString* error)
{
    demoChats::room* target = chats().find(roomId);
    if (!target)
        *error = "no such chat room";
    return target ? reach(rename(*target, name)) : std::nullopt;
}

chatRoutes::reach chatRoutes::memberTypes(const QString& roomId, const QString& userId, int status, QString* error)
{
    demoChats::room* target = roomFor(roomId, userId, error);
    if (target && status != 0 && status != 1)
        *error = "status must be 0 or 1";
    // Repeats the test above because that one only picks the text; this one stops the change for a
    // missing room as well as for a bad status.
    if (!target || (status != 0 && status != 1))
        return std::nullopt;
    return typing(*target, userId, status);
}

chatRoutes::reach chatRoutes::historyAdded(const QString& roomId, int count, QString* error)
{
    demoChats::room* target = chats().find(roomId);
    // An empty room is refused because the author is picked by a remainder of the member count,
    // which would divide by zero.
    if (!target || target->members.isEmpty() || count < 1 || count > maxHistory) {
        *error = QStringLiteral("a room with members and a count of 1 to %1").arg(maxHistory);
        return std::nullopt;
    }
    // addMessage counts each message as unread, so the counters are kept here and put back after
    // the loop.
    const QHash<QString, int> unread = target->unread;
    const QDateTime end = now();
    for (int i = 0; i < count; ++i) {
        // Members take turns and the times rise to end. With a count of 3 and members A and B, the
        // authors are A, B, A, written 60, 30 and 0 seconds before end.
        const QString author = target->members[i % target->members.size()];
        chats().addMessage(*target, author, QStringLiteral("History %1 of %2").arg(i + 1).arg(count),
                           end.addSecs(-30 * qint64(count - 1 - i)));
    }
    target->unread = unread;
    // This is the number of messages the room now holds, not a number of connections as in the
    // other admin actions.
    return int(target->messages.size());
}

QJsonObject chatRoutes::roomMadeBy(const QStringList& users, const QString& name, QString* error)
{
    // Every user is checked before the room is made, so an error leaves the rooms unchanged. An
    // empty list passes this loop and is caught after it, before first() would need an element.
    for (const QString& user : users) {
        if (!m_directory->company().hasUser(user)) {
            *error = "no such user: " + user;
            return {};
        }
    }
    if (users.isEmpty()) {
        *error = "a room needs users";
        return {};
    }
    return chats().create(users.first(), users.mid(1), name, now()).object(m_directory->company().demoUserId());
}

answer chatRoutes::rooms(const fakeRequest& request)
{
    const QString viewer = viewerOf(request);
    QJsonArray list;
    for (const demoChats::room& each : chats().rooms) {
        if (each.hasMember(viewer))
            list.append(each.object(viewer));
    }
    return answer::json(200, QJsonDocument(list));
}

answer chatRoutes::createRoom(const fakeRequest& request)
{
    // The body names the other users; the room is made in the name of the token's user, with an
    // empty name that renameRoom can fill later.
    const std::optional<QStringList> users = roomUsers(request.body);
    if (!users)
        return answer::error(400, "the body must be users[][pbx_user_id]=<user id>, joined by &");
    for (const QString& user : *users) {
        if (!m_directory->company().hasUser(user))
            return answer::error(400, "no such user: " + user);
    }
    const QString viewer = viewerOf(request);
    return jsonReply(chats().create(viewer, *users, "", now()).object(viewer));
}

// The fixture's counters with the user's unread chat messages and those of the other areas.
answer chatRoutes::unread(const fakeRequest& request)
{
    // If the fixture's body is no JSON object, the counters start empty and hold just what is
    // added here. The other areas come last, so they see the chat count and could replace it.
    QJsonObject counters = QJsonDocument::fromJson(m_fixture("unread.json").body).object();
    counters["chatmessage"] = chats().unreadTotal(viewerOf(request));
    if (m_otherUnreadCounts)
        m_otherUnreadCounts(counters);
    return jsonReply(counters);
}

answer chatRoutes::room(const fakeRequest& request, demoChats::room& target)
{
    return jsonReply(target.object(viewerOf(request)));
}

// Open to any member, since the owner is compared only when another member is removed.
answer chatRoutes::renameRoom(const fakeRequest& request, demoChats::room& target)
{
    const std::optional<QString> name = request.formField("name");
    if (!name)
        return answer::error(400, "the body must be name=<name>");
    rename(target, *name);
    return jsonReply(target.object(viewerOf(request)));
}

answer chatRoutes::addMember(const fakeRequest& request, demoChats::room& target)
{
    const QString userId = request.segment(5);
    if (!m_directory->company().hasUser(userId))
        return answer::error(404, "no such user");
    // Tested here because join appends without looking.
    if (target.hasMember(userId))
        return answer::error(409, "already a member of this chat room");
    join(target, userId);
    return jsonReply({});
}

// A member leaves by itself; the owner removes anyone.
answer chatRoutes::removeMember(const fakeRequest& request, demoChats::room& target)
{
    const QString userId = request.segment(5);
    const QString viewer = viewerOf(request);
    if (!target.hasMember(userId))
        return answer::error(404, "not a member of this chat room");
    // Both comparisons must fail for a refusal, so the owner may also remove itself.
    if (userId != viewer && viewer != target.owner())
        return answer::error(403, "only the owner removes another member");
    leave(target, userId);
    return jsonReply({});
}

answer chatRoutes::writeStatus(const fakeRequest& request, demoChats::room& target)
{
    const QString status = request.formValue("status");
    // Compared as text, so a missing field or "01" is refused and toInt cannot fail below.
    if (status != "0" && status != "1")
        return answer::error(400, "the body must be status=0 or status=1");
    typing(target, viewerOf(request), status.toInt());
    return jsonReply({});
}

// Newest first with order DESC (the default), each page after the first limit_from.
answer chatRoutes::messages(const fakeRequest& request, demoChats::room& target)
{
    const std::optional<int> limit = request.queryNumber("limit", 50, 1);
    const std::optional<int> from = request.queryNumber("limit_from", 0, 0);
    const QString order = request.queryValues("order").value(0, "DESC").toUpper();
    if (!limit || !from || (order != "DESC" && order != "ASC"))
        return answer::error(400, "limit must be 1 or more, limit_from 0 or more, order DESC or ASC");
    const qsizetype count = target.messages.size();
    QJsonArray page;
    // With 5 messages, limit 2 and limit_from 1, DESC takes the rows 3 and 2, ASC the rows 1 and
    // 2. A limit_from at or past the end gives an empty page, not an error.
    for (qsizetype i = *from; i < count && page.size() < *limit; ++i)
        page.append(target.messages[order == "DESC" ? count - 1 - i : i]);
    // The count is that of the whole room, so a client can tell whether more pages follow.
    return jsonReply({{"messages", page}, {"count", int(count)}});
}

answer chatRoutes::send(const fakeRequest& request, demoChats::room& target)
{
    const std::optional<QString> text = messageText(request);
    if (!text)
        return answer::error(400, "the body must be message=<text> with a text");
    QJsonObject sent;
    // The echo goes out before the reply, as the platform's does.
    write(target, viewerOf(request), *text, &sent);
    return jsonReply(sent);
}

answer chatRoutes::markRead(const fakeRequest& request, demoChats::room& target)
{
    const QString viewer = viewerOf(request);
    // Set to 0 before the total is taken, so the pushed number no longer includes this room: with
    // 3 unread here and 2 elsewhere it is 2. Only the reader's own connections are told.
    target.unread[viewer] = 0;
    push({viewer}, "UnreadCount", {{"chatmessage", chats().unreadTotal(viewer)}});
    return jsonReply({});
}

answer chatRoutes::message(const fakeRequest&, demoChats::room& target, const QString& messageId)
{
    return jsonReply(target.messages[target.messageRow(messageId)]);
}

answer chatRoutes::editMessage(const fakeRequest& request, demoChats::room& target, const QString& messageId)
{
    const std::optional<QString> text = messageText(request);
    if (!text)
        return answer::error(400, "the body must be message=<text> with a text");
    // The text is checked first, so a blank text gets 400 even from a user who is not the author.
    if (target.messages[target.messageRow(messageId)]["pbx_user_id"].toString() != viewerOf(request))
        return answer::error(403, "only the author edits a message");
    QJsonObject edited;
    edit(target, messageId, *text, &edited);
    return jsonReply(edited);
}

answer chatRoutes::deleteMessage(const fakeRequest& request, demoChats::room& target, const QString& messageId)
{
    // The author has to be read while the message is still stored.
    if (target.messages[target.messageRow(messageId)]["pbx_user_id"].toString() != viewerOf(request))
        return answer::error(403, "only the author deletes a message");
    remove(target, messageId);
    return jsonReply({});
}
