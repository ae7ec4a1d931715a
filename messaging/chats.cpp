#include "messaging/chats.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryrequest.h"
#include "media/tone.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "messaging/chatnotice.h"
#include "messaging/messagingcontext.h"
#include "settings/notifications.h"
#include "settings/user.h"

#include <QAudioDevice>
#include <QJsonDocument>
#include <QUrl>

namespace zuv {

namespace {

constexpr int notificationTimeoutMs = 7000;
// Far beyond any real company's rooms; a larger list is a faulty reply.
constexpr qsizetype maxRooms = 10000;
constexpr qsizetype maxRoomsReplyBytes = 64 * 1024 * 1024;
const QString chatMessageType = QStringLiteral("chatMessage");

QString userListId(const QJsonObject& object)
{
    const QString userId = jsonRecord(object, chats::staticMetaObject).text("pbx_user_id").value_or(QString());
    return userId.isEmpty() ? QString() : userId + QStringLiteral("_user");
}

QString roomIdOf(const QJsonObject& object)
{
    return jsonRecord(object, chats::staticMetaObject).text("pbx_chat_room_id").value_or(QString());
}

} // namespace

chats::chats(messagingContext& context, websocket* events, QObject* parent)
    : QObject(parent), m_context(context),
      m_notificationTone(std::make_unique<tone>(
          QUrl::fromLocalFile(utility::assetsDir() + QStringLiteral("/tones/notificationNewChatMessage.wav"))
              .toString()))
{
    setObjectName(QStringLiteral("chats"));
    m_unreadChats.setSourceModel(m_context.chats());
    m_unreadChats.setFilterFunction([this](int row) {
        const QSharedPointer<chat> room = chatAt(row);
        return room && room->unreadCount() > 0;
    });
    if (listProxy* visible = m_context.visibleChats()) {
        visible->setFilterFunction([this](int row) { return chatMatchesSearch(row); });
        visible->setSortFunction(
            [this](const QModelIndex& left, const QModelIndex& right) { return compareChats(left, right); });
    }
    connectEvents(events);
    connect(this, &chats::isModuleVisibleChanged, this, &chats::setChatsRead);
}

chats::~chats()
{
    if (listProxy* visible = m_context.visibleChats()) {
        visible->setFilterFunction({});
        visible->setSortFunction({});
    }
}

void chats::connectEvents(websocket* events)
{
    if (!events)
        return;
    // The room's own handler runs first; the fetch of an unknown room second.
    connect(events, &websocket::chatMessageUpdateEvent, this, &chats::chatMessageUpdate, Qt::UniqueConnection);
    connect(events, &websocket::chatMessageRemoveEvent, this, &chats::chatMessageRemove, Qt::UniqueConnection);
    connect(events, &websocket::chatMessageCreateEvent, this, &chats::chatMessageCreate, Qt::UniqueConnection);
    connect(events, &websocket::chatWrittingStatusEvent, this, &chats::chatWrittingStatus, Qt::UniqueConnection);
    connect(events, &websocket::chatMessageCreateEvent, this, &chats::chatMessageCreateEvent, Qt::UniqueConnection);
    connect(events, &websocket::chatMemberAddEvent, this, &chats::chatMemberAdd, Qt::UniqueConnection);
    connect(events, &websocket::chatMemberRemoveEvent, this, &chats::chatMemberRemove, Qt::UniqueConnection);
    connect(events, &websocket::chatUpdateEvent, this, &chats::chatUpdate, Qt::UniqueConnection);
    connect(events, &websocket::unreadCountEvent, this, &chats::onUnreadCount);
}

void chats::setIsModuleVisible(bool value)
{
    if (m_isModuleVisible == value)
        return;
    m_isModuleVisible = value;
    Q_EMIT isModuleVisibleChanged();
}

networkRequest* chats::send(const QString& operation, QNetworkAccessManager::Operation verb,
                            const QStringList& segments, const QByteArray& body,
                            const std::function<void(networkRequest&)>& onReply)
{
    directoryRequest::replyHandler handler;
    if (onReply) {
        handler = [this, generation = m_generation, onReply](networkRequest& reply) {
            if (generation == m_generation)
                onReply(reply);
        };
    }
    return directoryRequest::send(this, m_context.rest(), operation, verb, segments, body, handler);
}

// --- rooms ------------------------------------------------------------------

QSharedPointer<chat> chats::chatAt(int row) const
{
    const list* all = m_context.chats();
    return all ? all->getAt(row).objectCast<chat>() : nullptr;
}

QSharedPointer<chat> chats::chatById(const QString& id) const
{
    const list* all = m_context.chats();
    return all && !id.isEmpty() ? all->getById(id).objectCast<chat>() : nullptr;
}

QSharedPointer<chat> chats::newChat()
{
    auto room = QSharedPointer<chat>::create(m_context);
    connect(room.data(), &chat::writtingChanged, this, &chats::writtingChanged, Qt::UniqueConnection);
    return room;
}

void chats::init()
{
    // A reply to an older list, or to a fetch made for it, is dropped.
    ++m_generation;
    m_pendingRooms.clear();
    send(QStringLiteral("init"), QNetworkAccessManager::GetOperation,
         {QStringLiteral("user"), QStringLiteral("chat"), QStringLiteral("rooms")}, {},
         [this](networkRequest& reply) { onRoomsReceived(reply.readAll()); });
}

void chats::onRoomsReceived(const QByteArray& reply)
{
    m_context.setSelectedChat(nullptr);
    list* all = m_context.chats();
    if (all) {
        all->clear();
        all->update(parseRooms(reply));
        // The assistant's room plugs in here: once the rooms and the
        // directory are loaded, the assistant adds its own room to the list.
        if (all->count() > 0)
            m_context.setSelectedChat(all->getAt(0));
    }
    Q_EMIT initialized();
}

QList<QSharedPointer<listItem>> chats::parseRooms(const QByteArray& reply)
{
    QList<QSharedPointer<listItem>> rooms;
    if (reply.size() > maxRoomsReplyBytes) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("room list refused: reply too large"),
                                    QString::number(reply.size()));
        return rooms;
    }
    const QJsonArray elements = QJsonDocument::fromJson(reply).array();
    if (elements.size() > maxRooms) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("room list refused: too many rooms"),
                                    QString::number(elements.size()));
        return rooms;
    }
    int dropped = 0;
    for (const QJsonValue& element : elements) {
        QSharedPointer<chat> room = newChat();
        // An element without an id cannot be addressed: it is no room.
        if (!element.isObject() || !room->parseFromJSON(element.toObject()) || room->id().isEmpty()) {
            ++dropped;
            continue;
        }
        rooms.append(room);
    }
    if (dropped > 0)
        logger::instance()->warning(logger::classModule(this), QStringLiteral("room list: elements that are no room dropped"),
                                    QString::number(dropped));
    return rooms;
}

void chats::chatMessageCreateEvent(const QJsonObject& object)
{
    const QString roomId = roomIdOf(object);
    // A second message for a room already asked for waits for that reply.
    if (roomId.isEmpty() || chatById(roomId) || m_pendingRooms.contains(roomId))
        return;
    m_pendingRooms.insert(roomId);
    networkRequest* sent = send(QStringLiteral("chatMessageCreateEvent"), QNetworkAccessManager::GetOperation,
                                {QStringLiteral("chat"), QStringLiteral("room"), roomId}, {},
                                [this, roomId](networkRequest& reply) {
                                    m_pendingRooms.remove(roomId);
                                    onRoomReceived(reply.readAll());
                                });
    if (!sent) {
        m_pendingRooms.remove(roomId);
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, [this, roomId] { m_pendingRooms.remove(roomId); });
}

void chats::onRoomReceived(const QByteArray& reply)
{
    list* all = m_context.chats();
    QSharedPointer<chat> room = newChat();
    room->parseFromJSON(QJsonDocument::fromJson(reply).object());
    // A room that came in meanwhile (a started chat) is not listed twice.
    if (!all || room->id().isEmpty() || all->contains(room->id()))
        return;
    all->append(room);
    if (!room->lastMessageId().isEmpty())
        fetchLastMessage(room->lastMessageId());
    if (!m_context.selectedChat())
        m_context.setSelectedChat(room);
}

void chats::fetchLastMessage(const QString& messageId)
{
    send(QStringLiteral("fetchLastMessage"), QNetworkAccessManager::GetOperation,
         {QStringLiteral("chat"), QStringLiteral("message"), messageId}, {}, [this](networkRequest& reply) {
             const QSharedPointer<chatMessage> message =
                 parseMessage(QJsonDocument::fromJson(reply.readAll()).object());
             if (const QSharedPointer<chat> room = chatById(message->chatId()))
                 room->setLastMessage(message->summary(), message->created());
         });
}

void chats::refreshVisibleChats()
{
    if (listProxy* visible = m_context.visibleChats())
        visible->invalidate();
}

// --- messages ---------------------------------------------------------------

QSharedPointer<chatMessage> chats::parseMessage(const QJsonObject& object) const
{
    auto message = QSharedPointer<chatMessage>::create(m_context);
    message->parseFromJSON(object);
    return message;
}

bool chats::isLookingAt(const chat* room) const
{
    return room && m_context.selectedChat() == room && m_isModuleVisible && m_context.isWindowActive();
}

void chats::chatMessageCreate(const QJsonObject& object)
{
    const QSharedPointer<chatMessage> message = parseMessage(object);
    const QSharedPointer<chat> room = chatById(message->chatId());
    if (!room)
        return;
    room->pushMessage(message);
    refreshVisibleChats();
    room->setLastMessageId(message->id());
    // The summary is drawn as rich text: the safe display text, never what
    // the author typed.
    room->setLastMessage(message->summary(), message->created());

    bool notify = false;
    bool playTone = false;
    if (zuvPref::user* shared = m_context.sharedPreferences()) {
        notify = shared->notifications()->newChatMessage();
        playTone = shared->notifications()->playSoundOnNewChatMessage();
    } else {
        logger::instance()->warning(
            logger::classModule(this),
            QStringLiteral("chatMessageCreate: selected shared user is null, notification preferences skipped"));
    }
    const bool own = message->isOwn();
    if (!own && notify && !m_context.isWindowActive())
        showMessageNotification(*message);
    if (!isLookingAt(room.data()) && !own) {
        room->setUnreadCount(room->unreadCount() + 1);
        if (playTone)
            m_notificationTone->play(QString(), QAudioDevice());
        m_unreadChats.invalidate();
        Q_EMIT unreadMessageReceived();
        return;
    }
    if (own)
        room->setUnreadCount(0);
    m_unreadChats.invalidate();
}

void chats::showMessageNotification(const chatMessage& message)
{
    const QSharedPointer<contact> author = message.author();
    // The tray shows the body as plain text: the raw text, as written, cut
    // before any layout.
    m_context.showNotification(chatMessageType + message.id(), QStringLiteral("withTextInput"),
                               notificationTimeoutMs,
                               {{QStringLiteral("itemId"), message.chatId()},
                                {QStringLiteral("origin"), NotificationOrigin::ChatMessage},
                                // One card per room, however many messages come.
                                {QStringLiteral("group"), message.chatId()},
                                {QStringLiteral("headerText"), tr("Chat message")},
                                {QStringLiteral("subHeaderText"), author ? author->fullName() : QString()},
                                {QStringLiteral("contentText"), message.leadingContent()},
                                {QStringLiteral("iconName"), QStringLiteral("chat.svg")}});
}

void chats::chatMessageUpdate(const QJsonObject& object)
{
    const QSharedPointer<chatMessage> parsed = parseMessage(object);
    const QSharedPointer<chat> room = chatById(parsed->chatId());
    if (!room)
        return;
    const QSharedPointer<chatMessage> held = room->messages()->getById(parsed->id()).objectCast<chatMessage>();
    if (!held)
        return;
    held->update(parsed);
    m_unreadChats.invalidate();
    if (room->lastMessageId() == held->id())
        room->setLastMessage(held->summary(), held->created());
}

void chats::chatMessageRemove(const QJsonObject& object)
{
    const QSharedPointer<chatMessage> parsed = parseMessage(object);
    const QSharedPointer<chat> room = chatById(parsed->chatId());
    if (!room)
        return;
    room->setAllRowsCount(room->allRowsCount() - 1);
    room->messages()->remove(parsed->id());
}

// --- members, names, typing ---------------------------------------------------

void chats::chatMemberAdd(const QJsonObject& object)
{
    const QSharedPointer<chat> room = chatById(roomIdOf(object));
    const QString memberId = userListId(object);
    if (room && !memberId.isEmpty())
        room->addMemberId(memberId);
}

void chats::chatMemberRemove(const QJsonObject& object)
{
    const QSharedPointer<chat> room = chatById(roomIdOf(object));
    const QString memberId = userListId(object);
    if (room && !memberId.isEmpty())
        room->removeMemberId(memberId);
}

void chats::chatUpdate(const QJsonObject& object)
{
    if (!object.contains(QLatin1String("id")) || !object.contains(QLatin1String("name")))
        return;
    if (const QSharedPointer<chat> room = chatById(utility::parseString(object.value(QLatin1String("id")))))
        room->setName(utility::parseString(object.value(QLatin1String("name"))));
}

void chats::chatWrittingStatus(const QJsonObject& object)
{
    const QSharedPointer<chat> room = chatById(roomIdOf(object));
    if (!room || !object.contains(QLatin1String("status")))
        return;
    QSharedPointer<contact> writer;
    const contactsModel* directory = m_context.directory();
    if (utility::parseBool(object.value(QLatin1String("status"))) && directory)
        writer = directory->contactById(userListId(object)).objectCast<contact>();
    room->setWrittingContact(writer);
}

void chats::writtingChanged()
{
    const auto* room = qobject_cast<const chat*>(sender());
    if (!room)
        return;
    send(QStringLiteral("writtingChanged"), QNetworkAccessManager::PostOperation,
         {QStringLiteral("chat"), QStringLiteral("room"), room->id(), QStringLiteral("write-status")},
         room->writting() ? QByteArrayLiteral("status=1") : QByteArrayLiteral("status=0"));
}

// --- unread -------------------------------------------------------------------

void chats::onUnreadCount(const QJsonObject& object)
{
    if (object.contains(QLatin1String("chatmessage"))) {
        m_context.setUnreadChatMessagesCount(utility::parseInt(object.value(QLatin1String("chatmessage")), -1));
        return;
    }
    if (!object.contains(QLatin1String("chatroom")))
        return;
    const QJsonObject counter = object.value(QLatin1String("chatroom")).toObject();
    const int count = utility::parseInt(counter.value(QLatin1String("count")), -1);
    const QSharedPointer<chat> room = chatById(utility::parseString(counter.value(QLatin1String("id"))));
    if (!room)
        return;
    if (isLookingAt(room.data())) {
        if (count > 0)
            room->requestMarkRead();
    } else {
        room->setUnreadCount(count);
    }
    m_unreadChats.invalidate();
}

void chats::setChatsRead()
{
    auto* room = qobject_cast<chat*>(m_context.selectedChat());
    if (isLookingAt(room))
        room->setUnreadCount(0);
    m_unreadChats.invalidate();
}

// --- notices ------------------------------------------------------------------

void chats::actOnNotification(NotificationOrigin::Enum, const QString& itemId, NotificationAction::Enum action,
                              const QString& text)
{
    const QSharedPointer<chat> room = chatById(itemId);
    if (action == NotificationAction::Reply) {
        if (room)
            qmlSendMessage(room.data(), text);
        else
            chatNotice::showFailure(m_context, tr("Message not sent"));
        return;
    }
    if (action != NotificationAction::Open)
        return;
    if (!room) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("notification chat not found"), itemId);
        return;
    }
    m_context.setSelectedChat(room);
    m_context.navigateTo(QStringLiteral("chatDetails"), {});
}

// --- sending, editing, removing -------------------------------------------------

void chats::qmlSendMessage(chat* room, const QString& content)
{
    if (!room)
        return;
    const QString roomId = room->id();
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty())
        return;
    // The message itself comes back through the event channel; a refusal
    // gives the text back to the view.
    const auto failed = [this, roomId, content] {
        chatNotice::showFailure(m_context, tr("Message not sent"));
        Q_EMIT sendFailed(chatById(roomId).data(), content);
    };
    networkRequest* sent = send(QStringLiteral("qmlSendMessage"), QNetworkAccessManager::PostOperation,
                                {QStringLiteral("chat"), QStringLiteral("room"), roomId, QStringLiteral("message")},
                                QByteArrayLiteral("message=") + utility::escape(trimmed));
    if (!sent) {
        failed();
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, failed);
}

void chats::qmlUpdateMessage(const QString& messageId, const QString& content)
{
    // The held message changes only when the platform's event comes: a
    // refused edit leaves it as it was.
    networkRequest* sent =
        send(QStringLiteral("qmlUpdateMessage"), QNetworkAccessManager::CustomOperation,
             {QStringLiteral("chat"), QStringLiteral("message"), messageId},
             QByteArrayLiteral("message=") + utility::escape(content.trimmed()));
    const auto failed = [this] { chatNotice::showFailure(m_context, tr("Message not changed")); };
    if (!sent) {
        failed();
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, failed);
}

void chats::qmlRemoveMessage(const QString& messageId)
{
    networkRequest* sent = send(QStringLiteral("qmlRemoveMessage"), QNetworkAccessManager::DeleteOperation,
                                {QStringLiteral("chat"), QStringLiteral("message"), messageId});
    const auto failed = [this] { chatNotice::showFailure(m_context, tr("Message not removed")); };
    if (!sent) {
        failed();
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, failed);
}

// --- starting a chat ------------------------------------------------------------

void chats::qmlStartChatWithSingleUser(const QString& contactId)
{
    qmlStartChatWithUsers(QJsonArray{contactId});
}

void chats::qmlStartChatWithUsers(const QJsonArray& usersIds)
{
    const contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("qmlStartChatWithUsers: own user is null"));
        return;
    }
    // Each member once, the own user among them: the same people in another
    // order, or named twice, find the same room.
    QStringList memberIds;
    QStringList userIds;
    for (const QJsonValue& value : usersIds) {
        const QString listId = value.toString();
        if (listId.isEmpty() || memberIds.contains(listId))
            continue;
        memberIds.append(listId);
        userIds.append(listId.section(QLatin1Char('_'), 0, 0));
    }
    if (!memberIds.contains(own->id())) {
        memberIds.append(own->id());
        userIds.append(own->baseId());
    }
    if (const list* all = m_context.chats()) {
        for (const QSharedPointer<listItem>& item : all->items()) {
            const QSharedPointer<chat> room = item.objectCast<chat>();
            if (room && room->hasExactMembers(memberIds)) {
                openChat(room);
                return;
            }
        }
    }
    QByteArrayList pairs;
    for (const QString& userId : userIds)
        pairs.append(QByteArrayLiteral("users[][pbx_user_id]=") + utility::escape(userId));
    networkRequest* sent = send(QStringLiteral("qmlStartChatWithUsers"), QNetworkAccessManager::PostOperation,
                                {QStringLiteral("chat"), QStringLiteral("room")}, pairs.join('&'),
                                [this, memberIds](networkRequest& reply) { onRoomCreated(reply.readAll(), memberIds); });
    const auto failed = [this] { chatNotice::showFailure(m_context, tr("Chat not started")); };
    if (!sent) {
        failed();
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, failed);
}

void chats::onRoomCreated(const QByteArray& reply, const QStringList& memberIds)
{
    list* all = m_context.chats();
    if (!all)
        return;
    QSharedPointer<chat> room = newChat();
    for (const QString& memberId : memberIds)
        room->addMemberId(memberId);
    if (const contact* own = m_context.ownUser(); own && m_context.directory())
        room->setOwner(m_context.directory()->contactById(own->id()).objectCast<contact>());
    room->setCreated(m_context.time()->now());
    room->parseFromJSON(QJsonDocument::fromJson(reply).object());
    if (room->id().isEmpty()) {
        chatNotice::showFailure(m_context, tr("Chat not started"));
        return;
    }
    // The room may have been listed meanwhile, by a message pushed for it.
    if (const QSharedPointer<chat> listed = chatById(room->id())) {
        openChat(listed);
        return;
    }
    all->append(room);
    openChat(room);
}

void chats::openChat(const QSharedPointer<chat>& room)
{
    m_context.setSelectedChat(room);
    refreshVisibleChats();
    m_context.navigateTo(QStringLiteral("chatDetails"), {});
    Q_EMIT openView();
}

// --- room list order, search and stepping -----------------------------------------

bool chats::compareChats(const QModelIndex& left, const QModelIndex& right) const
{
    const QSharedPointer<chat> first = chatAt(left.row());
    const QSharedPointer<chat> second = chatAt(right.row());
    if (!first || !second)
        return first && !second;
    if (first->isBot() != second->isBot())
        return first->isBot();
    if (first->folder() != second->folder())
        return first->folder() > second->folder();
    const bool firstHasMembers = first->members()->count() > 0;
    const bool secondHasMembers = second->members()->count() > 0;
    if (firstHasMembers != secondHasMembers)
        return firstHasMembers;
    const QDateTime firstTime = first->lastMessageCreated();
    const QDateTime secondTime = second->lastMessageCreated();
    if (firstTime.isValid() && secondTime.isValid())
        return firstTime > secondTime;
    return firstTime.isValid();
}

bool chats::chatMatchesSearch(int row) const
{
    const QSharedPointer<chat> room = chatAt(row);
    if (!room)
        return false;
    const QString search = m_context.searchText();
    return search.isEmpty() || room->name().contains(search, Qt::CaseInsensitive);
}

QString chats::nextChatId(const QString& id) const
{
    return steppedId(id, 1);
}

QString chats::prevChatId(const QString& id) const
{
    return steppedId(id, -1);
}

QString chats::steppedId(const QString& id, int step) const
{
    const listProxy* visible = m_context.visibleChats();
    return visible ? visible->steppedId(id, step) : QString();
}

} // namespace zuv
