#pragma once

#include "backend/notificationhandler.h"
#include "base/listproxy.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QModelIndex>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zuv {

class chat;
class chatMessage;
class messagingContext;
class networkRequest;
class tone;
class websocket;

// The internal chat: loads the user's rooms into the hub's room list, keeps
// them current from the event channel (messages, members, names, typing,
// unread counters), decides when a new message counts as unread, plays the
// new-message tone and shows the notice with its inline reply, starts chats
// (reusing a room with the same members), sends, edits and removes
// messages, and orders and searches the hub's visible room list. It owns no
// room: the rooms live in the hub. GUI thread only.
class chats : public QObject, public zuv::notificationHandler
{
    Q_OBJECT
    // Rooms with unread messages.
    Q_PROPERTY(zuv::listProxy* unreadChats READ unreadChats CONSTANT)
    // The chat view is the loaded module; the dashboard sets it.
    Q_PROPERTY(bool isModuleVisible READ isModuleVisible WRITE setIsModuleVisible NOTIFY isModuleVisibleChanged)

public:
    // context must outlive the manager; events may be null (no pushed
    // changes). Installs the order and the search of the hub's visible
    // rooms.
    chats(zuv::messagingContext& context, zuv::websocket* events, QObject* parent = nullptr);
    // Takes them off again.
    ~chats() override;

    zuv::listProxy* unreadChats() { return &m_unreadChats; }
    bool isModuleVisible() const { return m_isModuleVisible; }
    void setIsModuleVisible(bool value);

    // Whether the left room comes before the right one in the room list.
    bool compareChats(const QModelIndex& left, const QModelIndex& right) const;
    // Whether the room at that row of the hub's list matches the search text.
    bool chatMatchesSearch(int row) const;
    // The listed room with that id, null when none.
    QSharedPointer<zuv::chat> chatById(const QString& id) const;

Q_SIGNALS:
    void openView();
    void isModuleVisibleChanged();
    void unreadMessageReceived();
    void initialized();
    // The platform did not take the message; content is the text as the
    // view handed it, for the view to give back to the user.
    void sendFailed(zuv::chat* chat, const QString& content);

public Q_SLOTS:
    void init();
    // contactId and usersIds are directory list ids.
    void qmlStartChatWithSingleUser(const QString& contactId);
    void qmlStartChatWithUsers(const QJsonArray& usersIds);
    // Keyboard stepping over the visible rooms, wrapping at the ends; an
    // empty id gives the first room, an id not shown gives an empty text.
    QString nextChatId(const QString& id) const;
    QString prevChatId(const QString& id) const;
    void qmlSendMessage(zuv::chat* chat, const QString& content);
    void qmlRemoveMessage(const QString& messageId);
    void qmlUpdateMessage(const QString& messageId, const QString& content);
    // The selected room is read when the user looks at it; runs on a new
    // selection and on a change of isModuleVisible.
    void setChatsRead();
    // "UnreadCount" of the event channel.
    void onUnreadCount(const QJsonObject& object);
    // A chat notice was clicked or answered.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;

private Q_SLOTS:
    void writtingChanged();
    void chatMessageCreateEvent(const QJsonObject& object);
    void chatMessageUpdate(const QJsonObject& object);
    void chatMessageRemove(const QJsonObject& object);
    void chatMessageCreate(const QJsonObject& object);
    void chatWrittingStatus(const QJsonObject& object);
    void chatMemberRemove(const QJsonObject& object);
    void chatMemberAdd(const QJsonObject& object);
    void chatUpdate(const QJsonObject& object);

private:
    void connectEvents(zuv::websocket* events);
    // Sends a request under the API base; onReply runs on success while
    // the manager lives and no new room list was asked for since. Null
    // when nothing was sent.
    zuv::networkRequest* send(const QString& operation, QNetworkAccessManager::Operation verb, const QStringList& segments,
                              const QByteArray& body = {},
                              const std::function<void(zuv::networkRequest&)>& onReply = {});
    QSharedPointer<zuv::chatMessage> parseMessage(const QJsonObject& object) const;
    QSharedPointer<zuv::chat> chatAt(int row) const;
    QSharedPointer<zuv::chat> newChat();
    void onRoomsReceived(const QByteArray& reply);
    // The rooms of a list reply; none for a reply too large, and no
    // element that is not a room, each with a log record.
    QList<QSharedPointer<zuv::listItem>> parseRooms(const QByteArray& reply);
    void onRoomReceived(const QByteArray& reply);
    void onRoomCreated(const QByteArray& reply, const QStringList& memberIds);
    void fetchLastMessage(const QString& messageId);
    // Selects the room, opens its view and tells the view to focus.
    void openChat(const QSharedPointer<zuv::chat>& room);
    bool isLookingAt(const zuv::chat* room) const;
    void showMessageNotification(const zuv::chatMessage& message);
    // The visible room id that many rows from id's row, wrapping.
    QString steppedId(const QString& id, int step) const;
    void refreshVisibleChats();

    zuv::messagingContext& m_context;
    zuv::listProxy m_unreadChats;
    bool m_isModuleVisible = false;
    std::unique_ptr<zuv::tone> m_notificationTone;
    // Bumped by every room list request: replies of an older one are dropped.
    int m_generation = 0;
    // Rooms asked for because a message came for them, until they are in.
    QSet<QString> m_pendingRooms;
};

} // namespace zuv
