#pragma once

#include "tests/fakeplatform/demochats.h"
#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/fakeplatform.h"

#include <QObject>

#include <functional>
#include <optional>

// The demo company's internal chat rooms (demochats.h) as the platform
// serves them: the user's rooms, one room, creating, renaming, members, the
// write status, message pages, sending, reading, editing and deleting
// messages, read marks and the unread counters. Rights as the platform
// checks them: only members read and act on a room (403), only the author
// edits or deletes a message (403), only the owner removes another member
// (403); an unknown room, message or user is 404, a malformed body or query
// 400 ({"error"}). A refused request changes and pushes nothing.
//
// Changes are pushed, before the request is answered, to the connections of
// the room's members: "ChatMessageCreate", "ChatMessageUpdate",
// "ChatMessageDelete", "ChatRoomUserCreate", "ChatRoomUserDelete",
// "ChatRoomUpdate", "ChatRoomWriteStatus" (to the other members) and
// "UnreadCount" (to the member it counts for).
class chatRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    using pushFunction = directoryRoutes::pushFunction;
    // The result of an action of the admin interface: the connections its
    // pushes reached, or nothing and an error text.
    using reach = std::optional<int>;
    // Most messages historyAdded adds at once.
    static constexpr int maxHistory = 100000;

    // directory tells the user of a token and holds the users; fixture reads unread.json.
    chatRoutes(directoryRoutes* directory, directoryRoutes::fixtureFunction fixture, QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    void setPush(pushFunction push) { m_push = std::move(push); }
    // The stand-in's own "http://host:port", which the demo messages' links name.
    void setOrigin(const QString& origin) { m_origin = origin; }
    // Adds the counters of other areas to the "/unread" reply.
    void setOtherUnreadCounts(std::function<void(QJsonObject&)> add) { m_otherUnreadCounts = std::move(add); }
    // Back to the generated rooms; made again on the next request.
    void reset() { m_chats.reset(); }
    demoChats& chats();
    // {"rooms": [...]} as the admin interface lists them (see the README's "Chats").
    QJsonObject state();

    // What other users do (the admin interface); each pushes as the routes do.
    // A member writes now; message receives the record.
    reach memberWrites(const QString& roomId, const QString& userId, const QString& text, QJsonObject* message,
                       QString* error);
    // The author edits or removes a message.
    reach authorEdits(const QString& messageId, const QString& text, QJsonObject* message, QString* error);
    reach authorRemoves(const QString& messageId, QString* error);
    reach memberJoins(const QString& roomId, const QString& userId, QString* error);
    reach memberLeaves(const QString& roomId, const QString& userId, QString* error);
    reach renamed(const QString& roomId, const QString& name, QString* error);
    reach memberTypes(const QString& roomId, const QString& userId, int status, QString* error);
    // count messages of the members in turn, 30 s apart up to now, as if written
    // earlier: nothing pushed, no unread counted (for benchmarks). The new count.
    reach historyAdded(const QString& roomId, int count, QString* error);
    // The first user makes a room with the others; the room as the demo user sees it, empty on an error.
    QJsonObject roomMadeBy(const QStringList& users, const QString& name, QString* error);

private:
    using answer = fakePlatform::answer;
    using roomMethod = answer (chatRoutes::*)(const fakeRequest&, demoChats::room&);
    using messageMethod = answer (chatRoutes::*)(const fakeRequest&, demoChats::room&, const QString&);

    QString viewerOf(const fakeRequest& request) const;
    // The event to the connections of users; the connections reached.
    int push(const QStringList& users, const QString& name, const QJsonObject& payload);
    // Each change, stored and pushed; the connections the pushes reached.
    int write(demoChats::room& target, const QString& author, const QString& text, QJsonObject* message);
    int edit(demoChats::room& target, const QString& messageId, const QString& text, QJsonObject* message);
    int remove(demoChats::room& target, const QString& messageId);
    int join(demoChats::room& target, const QString& userId);
    int leave(demoChats::room& target, const QString& userId);
    int rename(demoChats::room& target, const QString& name);
    int typing(demoChats::room& target, const QString& userId, int status);
    // The room and message the admin interface names, or an error.
    demoChats::room* roomFor(const QString& roomId, const QString& userId, QString* error);
    demoChats::room* roomOfMessage(const QString& messageId, QString* error);

    answer rooms(const fakeRequest& request);
    answer createRoom(const fakeRequest& request);
    answer unread(const fakeRequest& request);
    answer room(const fakeRequest& request, demoChats::room& target);
    answer renameRoom(const fakeRequest& request, demoChats::room& target);
    answer addMember(const fakeRequest& request, demoChats::room& target);
    answer removeMember(const fakeRequest& request, demoChats::room& target);
    answer writeStatus(const fakeRequest& request, demoChats::room& target);
    answer messages(const fakeRequest& request, demoChats::room& target);
    answer send(const fakeRequest& request, demoChats::room& target);
    answer markRead(const fakeRequest& request, demoChats::room& target);
    answer message(const fakeRequest& request, demoChats::room& target, const QString& messageId);
    answer editMessage(const fakeRequest& request, demoChats::room& target, const QString& messageId);
    answer deleteMessage(const fakeRequest& request, demoChats::room& target, const QString& messageId);

    directoryRoutes* m_directory;
    directoryRoutes::fixtureFunction m_fixture;
    pushFunction m_push;
    std::function<void(QJsonObject&)> m_otherUnreadCounts;
    std::optional<demoChats> m_chats;
    QString m_origin;
};
