#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The demo company's internal chat rooms: the demo user's rooms with
// colleagues (a two-person room of exactly 120 messages for paging, a named
// group, rooms with unread messages, rooms without a name, a room whose
// other members all left, an empty room) and one room of two colleagues
// only. Made from a fixed plan over the directory's user ids, so every start
// serves the same rooms, messages and ids; the times are fixed offsets
// before start. A plain value: the routes keep it and change it.
//
// Ids: rooms 9001.., messages 700001...
struct demoChats
{
    struct room
    {
        // id, created, name, pbx_user_id (the owner)
        QJsonObject info;
        // Member user ids, in the order they joined.
        QStringList members;
        // id, pbx_chat_room_id, message, created, pbx_user_id; oldest first
        QList<QJsonObject> messages;
        // User id -> unread messages of that member.
        QHash<QString, int> unread;
        // User id -> the last write status the member sent (1 typing, 0 not).
        QHash<QString, int> writeStatus;

        QString id() const { return info["id"].toString(); }
        QString owner() const { return info["pbx_user_id"].toString(); }
        bool hasMember(const QString& userId) const { return members.contains(userId); }
        // The room object as viewer gets it: its unread count and the last message.
        QJsonObject object(const QString& viewer) const;
        qsizetype messageRow(const QString& messageId) const;
    };

    // colleagues: user ids other than the demo user, at least the seven
    // the plan names (fewer leave those rooms out or short of members);
    // origin: the stand-in's own "http://host:port", which the messages'
    // links name.
    static demoChats generate(const QString& demoUserId, const QStringList& colleagues, const QDateTime& start,
                              const QString& origin);

    QMap<int, room> rooms;
    // Message id -> room id.
    QHash<QString, int> messageRooms;
    QDateTime start;
    int nextRoomId = 9001;
    int nextMessageId = 700001;

    room* find(const QString& roomId);
    room* roomOfMessage(const QString& messageId);
    // A new room without messages, created at; the owner is a member first, then members in order, once each.
    room& create(const QString& owner, const QStringList& members, const QString& name, const QDateTime& at);
    // A message of author at; each other member has one more unread. Its record.
    QJsonObject addMessage(room& target, const QString& author, const QString& text, const QDateTime& at);
    // The message leaves its room; its record as it was.
    QJsonObject removeMessage(room& target, const QString& messageId);
    // The unread messages of every room the user is a member of.
    int unreadTotal(const QString& userId) const;

    static QString timeText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }
};
