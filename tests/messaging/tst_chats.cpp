// The chats manager against the platform stand-in, whose pushes arrive over
// the real event channel: the room list and its order, keyboard stepping,
// the seven chat events applied to their room and message, the own typing,
// unread counters and read marks, the notice only while the window is
// inactive and its reply, room reuse for the same members, a message for an
// unknown room, refused edits, removals and sends, and hostile text from the
// socket.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "messaging/chats.h"
#include "settings/notifications.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using chatPtr = QSharedPointer<zuv::chat>;
using messagePtr = QSharedPointer<zuv::chatMessage>;

// The demo user the stand-in's token signs in, and colleagues of its rooms.
const QString ownUserId = QStringLiteral("1001");
// Rooms of the demo company: a pair with 1002 (120 messages), "Project
// Falcon" with 1003, 1004 and 1005, a pair with 1006, a room all others
// left, and "Sales & Support" with 1003 and 1006 and no messages.
const QString pairRoom = QStringLiteral("9001");
const QString falconRoom = QStringLiteral("9002");
const QString pair1006Room = QStringLiteral("9003");
const QString leftRoom = QStringLiteral("9004");
const QString emptyRoom = QStringLiteral("9005");

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

// The manager on a context of its own over the demo company's first users.
struct chatsRig
{
    explicit chatsRig(platformSession& session)
    {
        context.setRest(session.rest.get());
        for (int user = 1001; user <= 1008; ++user) {
            const QString id = QString::number(user);
            auto entry = context.addContact(id + "_user", id, "User" + id, "Surname");
            if (id == ownUserId)
                context.setOwnUserEntry(entry);
        }
        manager = std::make_unique<zuv::chats>(context, session.events.get());
    }

    bool load(int waitMs = platformSession::waitMs)
    {
        QSignalSpy done(manager.get(), &zuv::chats::initialized);
        manager->init();
        return QTest::qWaitFor([&] { return !done.isEmpty(); }, scaledMs(waitMs));
    }

    chatPtr room(const QString& id) const { return manager->chatById(id); }
    // The user looks at the room: selected, the chat view loaded, the
    // window in front.
    void lookAt(const QString& id)
    {
        context.shell.windowActive = true;
        manager->setIsModuleVisible(true);
        context.setSelectedChat(room(id));
        manager->setChatsRead();
    }
    void lookAway()
    {
        context.shell.windowActive = false;
        manager->setIsModuleVisible(false);
    }
    QStringList visibleIds() const
    {
        QStringList ids;
        for (int row = 0; row < context.visibleChatList.count(); ++row)
            ids.append(context.visibleChatList.getAt(row)->id());
        return ids;
    }
    // The notices shown with that header.
    qsizetype notices(const QString& header) const
    {
        return std::count_if(context.shown.cbegin(), context.shown.cend(), [&](const auto& shown) {
            return shown.data.value("headerText").toString() == header;
        });
    }

    testMessagingContext context;
    QAbstractItemModelTester chatsTester{&context.chatList, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::chats> manager;
};

messagePtr messageAt(const chatPtr& room, int row)
{
    return room ? room->messages()->getAt(row).objectCast<zuv::chatMessage>() : nullptr;
}

QString idOf(const QJsonObject& message)
{
    return message.value("id").toString();
}

} // namespace

class tst_chats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void roomListAndOrder();
    void stepping_data();
    void stepping();
    void messageEvents_data();
    void messageEvents();
    void roomEvents_data();
    void roomEvents();
    void ownTypingPosted();
    void unreadAndReadMarks_data();
    void unreadAndReadMarks();
    void noticeOnlyWhileInactive_data();
    void noticeOnlyWhileInactive();
    void noticeClickAndReply_data();
    void noticeClickAndReply();
    void roomReuse_data();
    void roomReuse();
    void unknownRoomAddedOnce();
    void refusedEditOrRemoval_data();
    void refusedEditOrRemoval();
    void failedSendKeepsText_data();
    void failedSendKeepsText();
    void hostileTextShowsAsText_data();
    void hostileTextShowsAsText();
    void roomListDropsWhatIsNoRoom();
    void largeRoomListStaysQuick();

private:
    // A member writes in the room; waits until the message is listed there.
    messagePtr written(const QString& roomId, const QString& userId, const QString& text);
    // The requests the stand-in got with that method and path below the API base.
    int requestsTo(const QString& method, const QString& path);
    // The stand-in's unread messages of the demo user in the room; in all
    // the user's rooms.
    int unreadOnStandIn(const QString& roomId);
    int unreadTotalOnStandIn();

    platformSession m_session;
    std::unique_ptr<chatsRig> m_rig;
};

// The stand-in is not reset between the tests: a reset drops the event
// channel. Tests read what they need off the stand-in.
void tst_chats::initTestCase()
{
    QVERIFY(m_session.start());
    // The stand-in makes its demo company on the first request, which takes
    // a busy machine long: once, with room for it.
    QVERIFY(chatsRig(m_session).load(6 * platformSession::waitMs));
}

void tst_chats::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    m_rig = std::make_unique<chatsRig>(m_session);
    QVERIFY(m_rig->load());
}

void tst_chats::cleanup()
{
    m_rig.reset();
}

int tst_chats::requestsTo(const QString& method, const QString& path)
{
    return int(m_session.platform.requestsTo(method, "/v1" + path).size());
}

int tst_chats::unreadOnStandIn(const QString& roomId)
{
    for (const QJsonValue& room : m_session.platform.chatsState().value("rooms").toArray()) {
        if (room["id"].toString() == roomId)
            return room["unread"][ownUserId].toInt();
    }
    return -1;
}

int tst_chats::unreadTotalOnStandIn()
{
    int total = 0;
    for (const QJsonValue& room : m_session.platform.chatsState().value("rooms").toArray())
        total += room["unread"][ownUserId].toInt();
    return total;
}

messagePtr tst_chats::written(const QString& roomId, const QString& userId, const QString& text)
{
    const QString id = idOf(m_session.platform.writeChatMessage(roomId, userId, text));
    const chatPtr room = m_rig->room(roomId);
    if (id.isEmpty() || !room
        || !QTest::qWaitFor([&] { return room->messages()->contains(id); }, scaledMs(platformSession::waitMs)))
        return nullptr;
    return room->messages()->getById(id).objectCast<zuv::chatMessage>();
}

// The user's rooms once each, the first selected; rooms with members come
// first, newest message first, then those without a message, then the room
// nobody else is left in. The search keeps the names that hold its text.
void tst_chats::roomListAndOrder()
{
    QStringList listed;
    for (const auto& item : m_rig->context.chatList.items())
        listed.append(item->id());
    for (const QString& id : {pairRoom, falconRoom, pair1006Room, leftRoom, emptyRoom})
        QCOMPARE(listed.count(id), 1);
    QVERIFY(!listed.contains("9006"));
    QCOMPARE(m_rig->context.selectedChat(), m_rig->context.chatList.getAt(0).data());
    QCOMPARE(m_rig->room(falconRoom)->unreadCount(), unreadOnStandIn(falconRoom));

    const QStringList visible = m_rig->visibleIds();
    QCOMPARE(visible.size(), listed.size());
    QCOMPARE(visible.constLast(), leftRoom);
    QCOMPARE(visible.at(visible.size() - 2), emptyRoom);
    for (int row = 1; row < visible.size() - 2; ++row)
        QVERIFY(m_rig->room(visible.at(row - 1))->lastMessageCreated()
                > m_rig->room(visible.at(row))->lastMessageCreated());

    m_rig->context.setSearchText("FALCON");
    m_rig->context.visibleChatList.invalidate();
    QCOMPARE(m_rig->visibleIds(), QStringList{falconRoom});
    m_rig->context.setSearchText({});
    m_rig->context.visibleChatList.invalidate();
    QCOMPARE(m_rig->visibleIds(), visible);

    // A new message moves its room to the top.
    QVERIFY(written(emptyRoom, "1003", "first words"));
    QCOMPARE(m_rig->visibleIds().constFirst(), emptyRoom);
}

void tst_chats::stepping_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    // Rows of the visible list: "0", "1", "last", "second last"; "" none.
    QTest::newRow("no room yet") << "" << "0" << "0";
    QTest::newRow("first") << "0" << "1" << "last";
    QTest::newRow("last wraps") << "last" << "0" << "second last";
    QTest::newRow("not shown") << "4711" << "" << "";
}

// Tab and Backtab walk the visible rooms and wrap; an id not shown gives
// nothing.
void tst_chats::stepping()
{
    QFETCH(QString, from);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    const QStringList visible = m_rig->visibleIds();
    QVERIFY(visible.size() > 2);
    const auto idAt = [&](const QString& row) -> QString {
        if (row == "last")
            return visible.constLast();
        if (row == "second last")
            return visible.at(visible.size() - 2);
        if (row == "0" || row == "1")
            return visible.at(row.toInt());
        return row;
    };
    QCOMPARE(m_rig->manager->nextChatId(idAt(from)), idAt(next));
    QCOMPARE(m_rig->manager->prevChatId(idAt(from)), idAt(previous));
}

void tst_chats::messageEvents_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("ChatMessageCreate") << "create";
    QTest::newRow("ChatMessageUpdate") << "update";
    QTest::newRow("ChatMessageDelete") << "delete";
}

// A message event changes its own room and message: a new one tops the
// room and its summary, an edit changes the held message, a removal takes
// it out; the other rooms stay as they were.
void tst_chats::messageEvents()
{
    QFETCH(QString, event);
    const chatPtr room = m_rig->room(falconRoom);
    const chatPtr other = m_rig->room(pair1006Room);
    const int before = room->allRowsCount();
    const messagePtr message = written(falconRoom, "1003", "to <b>Falcon</b>");
    QVERIFY(message);
    QCOMPARE(messageAt(room, 0), message);
    QCOMPARE(room->allRowsCount(), before + 1);
    QCOMPARE(room->lastMessageId(), message->id());
    QCOMPARE(message->content(), QString("to <b>Falcon</b>"));
    // The summary is the safe display text, never the raw markup.
    QCOMPARE(room->lastMessageContent(), message->text());
    QVERIFY(!room->lastMessageContent().contains("<b>"));

    if (event == "update") {
        QVERIFY(m_session.platform.editChatMessage(message->id(), "edited <i>text</i>") > 0);
        WAIT_FOR(message->content() == "edited <i>text</i>");
        QCOMPARE(room->messages()->getById(message->id()), message);
        QCOMPARE(room->lastMessageContent(), message->text());
        QVERIFY(!room->lastMessageContent().contains("<i>"));
    } else if (event == "delete") {
        QVERIFY(m_session.platform.deleteChatMessage(message->id()) > 0);
        WAIT_FOR(!room->messages()->contains(message->id()));
        QCOMPARE(room->allRowsCount(), before);
    }
    QCOMPARE(other->messages()->count(), 0);
    QVERIFY(other->lastMessageId() != message->id());
}

void tst_chats::roomEvents_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("ChatRoomUserCreate") << "member added";
    QTest::newRow("ChatRoomUserDelete") << "member removed";
    QTest::newRow("ChatRoomUpdate") << "renamed";
    QTest::newRow("ChatRoomWriteStatus 1") << "typing";
    QTest::newRow("ChatRoomWriteStatus 0") << "stopped typing";
}

// Members, names and typing reach the room the event names only.
void tst_chats::roomEvents()
{
    QFETCH(QString, event);
    const chatPtr room = m_rig->room(emptyRoom);
    const chatPtr other = m_rig->room(falconRoom);
    const QStringList otherMembers = other->memberIds();
    const QString otherName = other->name();
    if (event == "member added") {
        QVERIFY(m_session.platform.addChatMember(emptyRoom, "1002") > 0);
        WAIT_FOR(room->memberIds().contains("1002_user"));
        QCOMPARE(room->memberIds().count("1002_user"), 1);
    } else if (event == "member removed") {
        QVERIFY(room->memberIds().contains("1006_user"));
        QVERIFY(m_session.platform.removeChatMember(emptyRoom, "1006") > 0);
        WAIT_FOR(!room->memberIds().contains("1006_user"));
    } else if (event == "renamed") {
        QVERIFY(m_session.platform.renameChat(emptyRoom, "Sales & more") > 0);
        WAIT_FOR(room->name() == "Sales & more");
    } else {
        QVERIFY(m_session.platform.setChatTyping(emptyRoom, "1003", true) > 0);
        WAIT_FOR(room->writtingContact() && room->writtingContact()->id() == "1003_user");
        if (event == "stopped typing") {
            QVERIFY(m_session.platform.setChatTyping(emptyRoom, "1003", false) > 0);
            WAIT_FOR(!room->writtingContact());
        }
        QVERIFY(m_session.platform.setChatTyping(emptyRoom, "1003", false) > 0);
        WAIT_FOR(!room->writtingContact());
    }
    QCOMPARE(other->memberIds(), otherMembers);
    QCOMPARE(other->name(), otherName);
    QVERIFY(!other->writtingContact());
}

// The own user's typing in a room reaches the platform, as it starts and
// as it stops.
void tst_chats::ownTypingPosted()
{
    const chatPtr room = m_rig->room(pair1006Room);
    const auto status = [this] {
        for (const QJsonValue& listed : m_session.platform.chatsState().value("rooms").toArray()) {
            if (listed["id"].toString() == pair1006Room)
                return listed["writeStatus"].toObject().value(ownUserId).toInt(-1);
        }
        return -1;
    };
    room->setWritting(true);
    WAIT_FOR(status() == 1);
    room->setWritting(false);
    WAIT_FOR(status() == 0);
    QCOMPARE(requestsTo("POST", "/chat/room/" + pair1006Room + "/write-status"), 2);
}

void tst_chats::unreadAndReadMarks_data()
{
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("lookedAt");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<bool>("markPosted");
    QTest::newRow("colleague, room looked at") << falconRoom << "1004" << true << false << true;
    QTest::newRow("colleague, room not looked at") << falconRoom << "1005" << false << true << false;
    QTest::newRow("own user on another device") << pair1006Room << ownUserId << false << false << true;
}

// A message counts as unread unless the user looks at its room or wrote it;
// the platform's counter for a room looked at is answered with a read mark,
// any other one is taken.
void tst_chats::unreadAndReadMarks()
{
    QFETCH(QString, roomId);
    QFETCH(QString, author);
    QFETCH(bool, lookedAt);
    QFETCH(bool, counted);
    QFETCH(bool, markPosted);
    const chatPtr room = m_rig->room(roomId);
    const bool marking = lookedAt && room->unreadCount() != 0;
    if (lookedAt)
        m_rig->lookAt(roomId);
    else
        m_rig->lookAway();
    // Opening a room with unread messages marks it read; that mark is not
    // the one looked for below.
    if (marking)
        WAIT_FOR(requestsTo("POST", "/unread/chatroom/" + roomId) == 1);
    // The counter the platform had; the own message on another device
    // clears a counter the client holds.
    room->setUnreadCount(lookedAt ? 0 : 2);
    QVERIFY(m_session.platform.clearRequests());
    QSignalSpy received(m_rig->manager.get(), &zuv::chats::unreadMessageReceived);
    QSignalSpy counters(m_session.events.get(), &zuv::websocket::unreadCountEvent);

    QVERIFY(written(roomId, author, "count me?"));
    QCOMPARE(received.count(), counted ? 1 : 0);
    QCOMPARE(m_rig->manager->unreadChats()->contains(room), room->unreadCount() > 0);
    if (author != ownUserId) {
        // The platform's own counter of the room follows the message.
        WAIT_FOR(!counters.isEmpty());
        QCoreApplication::processEvents();
    }
    if (markPosted)
        WAIT_FOR(requestsTo("POST", "/unread/chatroom/" + roomId) == 1);
    if (lookedAt || author == ownUserId) {
        QCOMPARE(room->unreadCount(), 0);
    } else {
        QCOMPARE(room->unreadCount(), unreadOnStandIn(roomId));
        QVERIFY(room->unreadCount() > 0);
        QCOMPARE(requestsTo("POST", "/unread/chatroom/" + roomId), 0);
    }
    // A read mark makes the platform tell the user's new total.
    if (markPosted)
        WAIT_FOR(m_rig->context.unreadChatMessagesCount() == unreadTotalOnStandIn());
}

void tst_chats::noticeOnlyWhileInactive_data()
{
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("noticesOn");
    QTest::addColumn<bool>("shown");
    QTest::newRow("inactive, colleague") << false << "1003" << true << true;
    QTest::newRow("active, other room selected") << true << "1003" << true << false;
    QTest::newRow("inactive, own user elsewhere") << false << ownUserId << true << false;
    QTest::newRow("inactive, notices off") << false << "1003" << false << false;
}

// The notice of a new message comes only while the window is not in front,
// with the message's raw text for the tray to show as plain text.
void tst_chats::noticeOnlyWhileInactive()
{
    QFETCH(bool, windowActive);
    QFETCH(QString, author);
    QFETCH(bool, noticesOn);
    QFETCH(bool, shown);
    m_rig->context.shell.windowActive = windowActive;
    m_rig->manager->setIsModuleVisible(windowActive);
    m_rig->context.setSelectedChat(m_rig->room(pairRoom));
    m_rig->context.preferences.notifications()->setNewChatMessage(noticesOn);
    const QString text = "Tom & <b>Jerry</b>";
    const messagePtr message = written(falconRoom, author, text);
    QVERIFY(message);
    const auto notice = std::find_if(m_rig->context.shown.cbegin(), m_rig->context.shown.cend(),
                                     [&](const auto& item) { return item.id == "chatMessage" + message->id(); });
    QCOMPARE(notice != m_rig->context.shown.cend(), shown);
    if (!shown)
        return;
    QCOMPARE(notice->type, QString("withTextInput"));
    QCOMPARE(notice->timeout, 7000);
    QCOMPARE(notice->data.value("itemId").toString(), falconRoom);
    QCOMPARE(notice->data.value("origin").toInt(), int(zuv::NotificationOrigin::ChatMessage));
    QCOMPARE(notice->data.value("group").toString(), falconRoom);
    QCOMPARE(notice->data.value("subHeaderText").toString(), message->author()->fullName());
    QCOMPARE(notice->data.value("contentText").toString(), text);
    QCOMPARE(notice->data.value("iconName").toString(), QString("chat.svg"));
}

void tst_chats::noticeClickAndReply_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("failureNotice");
    using zuv::NotificationAction;
    QTest::newRow("reply") << falconRoom << int(NotificationAction::Reply) << " thanks \n" << true << false << false;
    QTest::newRow("click") << falconRoom << int(NotificationAction::Open) << "" << false << true << false;
    QTest::newRow("button") << falconRoom << int(NotificationAction::Press) << "" << false << false << false;
    QTest::newRow("click, room gone") << "4711" << int(NotificationAction::Open) << "" << false << false << false;
    QTest::newRow("reply, room gone") << "4711" << int(NotificationAction::Reply) << "lost?" << false << false
                                      << true;
}

// A click opens the room; a reply from the notice's field is sent to it.
void tst_chats::noticeClickAndReply()
{
    QFETCH(QString, itemId);
    QFETCH(int, action);
    QFETCH(QString, text);
    QFETCH(bool, sent);
    QFETCH(bool, opened);
    QFETCH(bool, failureNotice);
    m_rig->context.setSelectedChat(m_rig->room(pairRoom));
    const chatPtr room = m_rig->room(falconRoom);
    const int held = room->messages()->count();
    m_rig->manager->actOnNotification(zuv::NotificationOrigin::ChatMessage, itemId, zuv::NotificationAction::Enum(action),
                                      text);
    if (sent) {
        WAIT_FOR(room->messages()->count() == held + 1);
        QCOMPARE(messageAt(room, 0)->content(), QString("thanks"));
        QVERIFY(messageAt(room, 0)->isOwn());
    }
    QCOMPARE(m_rig->context.selectedChat(), opened ? room.data() : m_rig->room(pairRoom).data());
    QCOMPARE(m_rig->context.navigations.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(m_rig->context.navigations.constFirst().module, QString("chatDetails"));
    QCOMPARE(m_rig->notices("Message not sent"), failureNotice ? 1 : 0);
    QCOMPARE(requestsTo("POST", "/chat/room/" + falconRoom + "/message"), sent ? 1 : 0);
}

void tst_chats::roomReuse_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("existing");
    QTest::newRow("same members in another order") << QStringList{"1005_user", "1003_user", "1004_user"}
                                                   << falconRoom;
    QTest::newRow("own user among them, twice")
        << QStringList{"1004_user", "1001_user", "1003_user", "1005_user", "1001_user"} << falconRoom;
    QTest::newRow("one colleague") << QStringList{"1006_user"} << pair1006Room;
    QTest::newRow("new people: made once, then reused") << QStringList{"1007_user", "1002_user"} << QString();
}

// Starting a chat with people the user already has a room with opens that
// room without asking the platform; other people get one new room, which
// the next start finds.
void tst_chats::roomReuse()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, existing);
    QSignalSpy opened(m_rig->manager.get(), &zuv::chats::openView);
    const int rooms = m_rig->context.chatList.count();
    for (int start = 1; start <= 2; ++start) {
        m_rig->manager->qmlStartChatWithUsers(QJsonArray::fromStringList(ids));
        WAIT_FOR(opened.count() == start);
        const auto* selected = qobject_cast<zuv::chat*>(m_rig->context.selectedChat());
        QVERIFY(selected);
        if (!existing.isEmpty())
            QCOMPARE(selected->id(), existing);
        QStringList members = selected->memberIds();
        members.sort();
        QStringList expected = ids;
        expected.append("1001_user");
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(members, expected);
        QCOMPARE(m_rig->context.navigations.size(), start);
        QCOMPARE(m_rig->context.navigations.constLast().module, QString("chatDetails"));
        QCOMPARE(requestsTo("POST", "/chat/room"), existing.isEmpty() ? 1 : 0);
        QCOMPARE(m_rig->context.chatList.count(), existing.isEmpty() ? rooms + 1 : rooms);
    }
}

// Two messages for a room the client does not know fetch it once and list
// it once, selected when nothing was; its counter is the platform's.
void tst_chats::unknownRoomAddedOnce()
{
    const QString roomId = m_session.platform.createChatRoom({"1003", ownUserId}, "Hidden");
    QVERIFY(!roomId.isEmpty());
    m_rig->context.setSelectedChat(nullptr);
    const auto pushed = [&](const QString& id) {
        return QJsonObject{{"name", "ChatMessageCreate"},
                           {"payload", QJsonObject{{"id", id}, {"pbx_chat_room_id", roomId}, {"message", "hi"},
                                                   {"pbx_user_id", "1003"}, {"created", "2026-12-16T09:30:00Z"}}}};
    };
    QVERIFY(m_session.platform.pushEvents({pushed("8000001"), pushed("8000002")}) > 0);
    WAIT_FOR(m_rig->room(roomId));
    const chatPtr room = m_rig->room(roomId);
    QCOMPARE(room->name(), QString("Hidden"));
    QCOMPARE(room->unreadCount(), unreadOnStandIn(roomId));
    QCOMPARE(room->messages()->count(), 0);
    QCOMPARE(m_rig->context.selectedChat(), room.data());

    // A message written now is the room's and asks for nothing more.
    QVERIFY(written(roomId, "1003", "now you know"));
    QCOMPARE(requestsTo("GET", "/chat/room/" + roomId), 1);
    int listed = 0;
    for (const auto& item : m_rig->context.chatList.items())
        listed += item->id() == roomId ? 1 : 0;
    QCOMPARE(listed, 1);
}

void tst_chats::refusedEditOrRemoval_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("refused");
    QTest::newRow("edit refused") << "PATCH" << true;
    QTest::newRow("removal refused") << "DELETE" << true;
    QTest::newRow("edit accepted") << "PATCH" << false;
    QTest::newRow("removal accepted") << "DELETE" << false;
}

// An edit or removal the platform refuses leaves the message as it was and
// tells the user; an accepted one changes it when the platform's event
// comes.
void tst_chats::refusedEditOrRemoval()
{
    QFETCH(QString, method);
    QFETCH(bool, refused);
    const chatPtr room = m_rig->room(falconRoom);
    const messagePtr message = written(falconRoom, ownUserId, "mine to change");
    QVERIFY(message);
    if (refused)
        QVERIFY(m_session.platform.setFailure(method, "/chat/message/{id}", 500, 0, 1));
    const QString header = method == "PATCH" ? "Message not changed" : "Message not removed";
    if (method == "PATCH")
        m_rig->manager->qmlUpdateMessage(message->id(), "  changed  ");
    else
        m_rig->manager->qmlRemoveMessage(message->id());
    if (refused) {
        WAIT_FOR(m_rig->notices(header) == 1);
        QCOMPARE(room->messages()->getById(message->id()), message);
        QCOMPARE(message->content(), QString("mine to change"));
        return;
    }
    if (method == "PATCH")
        WAIT_FOR(message->content() == "changed");
    else
        WAIT_FOR(!room->messages()->contains(message->id()));
    QCOMPARE(m_rig->notices(header), 0);
}

void tst_chats::failedSendKeepsText_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused") << true;
    QTest::newRow("accepted") << false;
}

// A send the platform refuses hands the text back as typed and tells the
// user; an accepted one arrives trimmed through the event channel.
void tst_chats::failedSendKeepsText()
{
    QFETCH(bool, refused);
    const chatPtr room = m_rig->room(falconRoom);
    const int held = room->messages()->count();
    if (refused)
        QVERIFY(m_session.platform.setFailure("POST", "/chat/room/{id}/message", 500, 0, 1));
    QSignalSpy failed(m_rig->manager.get(), &zuv::chats::sendFailed);
    const QString typed = "  keep me\n";
    m_rig->manager->qmlSendMessage(room.data(), typed);
    if (refused) {
        WAIT_FOR(failed.count() == 1);
        QCOMPARE(failed.constFirst().at(0).value<zuv::chat*>(), room.data());
        QCOMPARE(failed.constFirst().at(1).toString(), typed);
        QCOMPARE(m_rig->notices("Message not sent"), 1);
        QCOMPARE(room->messages()->count(), held);
        return;
    }
    WAIT_FOR(room->messages()->count() == held + 1);
    QCOMPARE(messageAt(room, 0)->content(), QString("keep me"));
    QCOMPARE(failed.count(), 0);
    // Blank text and no room send nothing.
    m_rig->manager->qmlSendMessage(room.data(), " \n ");
    m_rig->manager->qmlSendMessage(nullptr, "nowhere");
    QCOMPARE(requestsTo("POST", "/chat/room/" + falconRoom + "/message"), 1);
}

void tst_chats::hostileTextShowsAsText_data()
{
    QTest::addColumn<QString>("payloadText");
    QTest::addColumn<QString>("content");
    const auto payload = [](const QString& id, const QString& messageJson) {
        return QString(R"({"id":"%1","pbx_chat_room_id":"9002","pbx_user_id":"1003",)"
                       R"("created":"2026-12-16T09:30:00Z","message":%2})")
            .arg(id, messageJson);
    };
    const auto quoted = [](const QString& text) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    const QString image = "<img src=x onerror=alert(1)>";
    const QString fileLink = R"(<a href="file:///etc/passwd">passwd</a>)";
    const QString big = QString(100 * 1024 - 3, QChar('x')) + "<b>";
    QTest::newRow("image with script") << payload("880001", quoted(image)) << image;
    QTest::newRow("file link") << payload("880002", quoted(fileLink)) << fileLink;
    QTest::newRow("100 KB") << payload("880003", quoted(big)) << big;
    // Bytes no UTF-8 carries arrive as escapes of lone surrogates.
    QTest::newRow("invalid UTF-8") << payload("880004", R"("bad \udc80\udcff bytes")") << QString();
}

// Hostile text from the socket is held as it came and shown only as text:
// no picture, no file link, in the room, its summary and the notice.
void tst_chats::hostileTextShowsAsText()
{
    QFETCH(QString, payloadText);
    QFETCH(QString, content);
    m_rig->lookAway();
    const chatPtr room = m_rig->room(falconRoom);
    const QString id = QJsonDocument::fromJson(payloadText.toUtf8()).object().value("id").toString();
    QVERIFY(m_session.platform.pushChatEventText("ChatMessageCreate", payloadText) > 0);
    WAIT_FOR(room->messages()->contains(id));
    const messagePtr message = room->messages()->getById(id).objectCast<zuv::chatMessage>();
    if (!content.isEmpty())
        QCOMPARE(message->content(), content);
    else
        QVERIFY(message->content().startsWith("bad ") && message->content().endsWith(" bytes"));
    const QString text = message->text();
    QVERIFY(!text.contains("<img", Qt::CaseInsensitive));
    QVERIFY(!text.contains("href=\"file:", Qt::CaseInsensitive));
    QVERIFY(!text.contains("<b>"));
    // The room list's line is cut before any layout.
    const QString summary = room->lastMessageContent();
    QVERIFY(summary.size() <= 8 * zuv::chatMessage::summaryLength);
    QVERIFY(text.startsWith(summary));
    const auto notice = std::find_if(m_rig->context.shown.cbegin(), m_rig->context.shown.cend(),
                                     [&](const auto& item) { return item.id == "chatMessage" + id; });
    QVERIFY(notice != m_rig->context.shown.cend());
    QCOMPARE(notice->data.value("contentText").toString(), message->content().left(zuv::chatMessage::summaryLength));
}

// Elements of the room list that are not rooms are left out, with a log
// record; the rooms around them are listed.
void tst_chats::roomListDropsWhatIsNoRoom()
{
    const QJsonArray rooms{QJsonObject{{"id", "7001"}, {"name", "Kept"}}, QJsonValue(), "9002", QJsonArray{1, 2},
                           QJsonObject{{"id", QJsonValue()}, {"name", "No id"}},
                           QJsonObject{{"id", "7002"}, {"name", "Kept too"}}};
    QVERIFY(m_session.platform.setReply("GET", "/user/chat/rooms", {{"status", 200}, {"json", rooms}}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("room list: elements that are no room dropped.*4"));
    const bool loaded = m_rig->load();
    QVERIFY(m_session.platform.setRoute({{"method", "GET"}, {"path", "/user/chat/rooms"}, {"handler", "chatRooms"}}));
    QVERIFY(loaded);
    QCOMPARE(m_rig->visibleIds(), (QStringList{"7001", "7002"}));
}

// Thousands of rooms over a directory of thousands: each room finds its
// members by id, so the list loads in a moment; an absurd list is refused
// with a log record.
void tst_chats::largeRoomListStaysQuick()
{
    for (int user = 2000; user < 4000; ++user)
        m_rig->context.addContact(QString::number(user) + "_user", QString::number(user), "User", "Many");
    const auto roomsOf = [](int count) {
        QJsonArray rooms;
        for (int index = 0; index < count; ++index)
            rooms.append(QJsonObject{{"id", QString::number(100000 + index)},
                                     {"users", QJsonArray{QJsonObject{{"pbx_user_id", QString::number(2000 + index % 2000)}},
                                                          QJsonObject{{"pbx_user_id", ownUserId}}}}});
        return rooms;
    };
    QVERIFY(m_session.platform.setReply("GET", "/user/chat/rooms", {{"status", 200}, {"json", roomsOf(2000)}}));
    QElapsedTimer stall;
    stall.start();
    const bool loaded = m_rig->load();
    const qint64 elapsed = stall.elapsed();
    QVERIFY(loaded);
    QCOMPARE(m_rig->context.chatList.count(), 2000);
    QCOMPARE(m_rig->room("100005")->members()->count(), 1);
    QCOMPARE(m_rig->room("100005")->name(), QStringLiteral("User Many"));
    QVERIFY2(elapsed < scaledMs(4000), qPrintable(QString::number(elapsed)));

    QVERIFY(m_session.platform.setReply("GET", "/user/chat/rooms", {{"status", 200}, {"json", roomsOf(20000)}}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("room list refused: too many rooms.*20000"));
    const bool refused = m_rig->load();
    QVERIFY(m_session.platform.setRoute({{"method", "GET"}, {"path", "/user/chat/rooms"}, {"handler", "chatRooms"}}));
    QVERIFY(refused);
    QCOMPARE(m_rig->context.chatList.count(), 0);
}

QTEST_MAIN(tst_chats)
#include "tst_chats.moc"
