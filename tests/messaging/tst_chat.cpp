// One chat room: the platform's room record and its members, the read mark,
// paging against the platform stand-in (stale pages dropped), renaming,
// leaving the room and the member pickers.
#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "tests/messaging/chatstandin.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

using chatPtr = QSharedPointer<zuv::chat>;

QJsonArray users(const QStringList& ids)
{
    QJsonArray result;
    for (const QString& id : ids)
        result.append(QJsonObject{{"pbx_user_id", id}});
    return result;
}

QStringList messageIds(zuv::list& messages)
{
    QStringList ids;
    for (int row = 0; row < messages.count(); ++row)
        ids.append(messages.getAt(row)->id());
    return ids;
}

QStringList listIds(const QList<QSharedPointer<zuv::listItem>>& entries)
{
    QStringList ids;
    for (const auto& entry : entries)
        ids.append(entry->id());
    return ids;
}

} // namespace

class tst_chat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parseRoom();
    void parseRoomWithoutLastMessage();
    void unreadWriterPostsReadMarkOnce();
    void pagingToTheEnd();
    void stalePageDropped();
    void pageRepeatingHeldMessage();
    void renameAsksThePlatform();
    void leavingRemovesTheRoomLater();
    void removingOthers();
    void memberPickers();
    void answerSendsUntrimmed();

private:
    // A room with that id and members, listed in the hub's rooms.
    chatPtr listedRoom(const QString& id, const QStringList& memberIds = {"1001", "1002"});
    void waitForReplies(QSignalSpy& replies, int count);

    chatStandIn m_standIn;
    fakePlatformProcess& m_platform = m_standIn.platform;
};

void tst_chat::initTestCase()
{
    QVERIFY2(m_standIn.start(), qPrintable(m_platform.errorString()));
}

void tst_chat::init()
{
    QVERIFY2(m_standIn.reset(), qPrintable(m_platform.errorString()));
}

chatPtr tst_chat::listedRoom(const QString& id, const QStringList& memberIds)
{
    auto room = chatPtr::create(*m_standIn.context);
    room->parseFromJSON({{"id", id}, {"pbx_user_id", "1001"}, {"users", users(memberIds)}});
    m_standIn.context->chatList.append(room);
    return room;
}

void tst_chat::waitForReplies(QSignalSpy& replies, int count)
{
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), count, scaledMs(15000));
}

// The name is made of the colleagues in directory order, never the own
// user; ids the request already added are not added twice, so the room is
// found again for the same people; the summary is safe display text.
void tst_chat::parseRoom()
{
    zuv::chat room(*m_standIn.context);
    room.addMemberId("1003_user");
    room.addMemberId("1001_user");
    QVERIFY(room.parseFromJSON({{"id", 9010},
                                {"created", "2026-06-01T08:00:00"},
                                {"unread_count", 4},
                                {"pbx_user_id", 1003},
                                {"users", users({"1003", "1001", "1002", "1999"})},
                                {"last_pbx_message_id", 77},
                                {"last_pbx_message_created", "2026-06-02T10:00:00"},
                                {"last_pbx_message_message", "<img src=x onerror=alert(1)> see https://example.com"},
                                {"last_pbx_message_pbx_user_id", 1002}}));
    QCOMPARE(room.id(), QString("9010"));
    QCOMPARE(room.memberIds(), (QStringList{"1003_user", "1001_user", "1002_user", "1999_user"}));
    QVERIFY(room.hasExactMembers({"1999_user", "1002_user", "1001_user", "1003_user"}));
    QVERIFY(!room.hasExactMembers({"1002_user", "1001_user", "1003_user"}));
    QCOMPARE(room.members()->count(), 2);
    QCOMPARE(room.name(), QString("Alice Andersson, Bo Berg"));
    QCOMPARE(room.firstMemberItem()->id(), QString("1002_user"));
    QCOMPARE(room.ownerItem()->id(), QString("1003_user"));
    QVERIFY(!room.isOwn());
    QCOMPARE(room.unreadCount(), 4);
    QCOMPARE(room.lastMessageId(), QString("77"));
    QCOMPARE(room.lastMessageCreated(), QDateTime(QDate(2026, 6, 2), QTime(10, 0)));
    QCOMPARE(room.lastMessageContent(),
             zuv::utility::toSafeDisplayHtml("<img src=x onerror=alert(1)> see https://example.com"));
    QVERIFY(!room.lastMessageContent().contains("<img"));

    // A named room keeps its name; the own user's room is its own.
    zuv::chat named(*m_standIn.context);
    named.parseFromJSON({{"id", "9011"}, {"name", "Team"}, {"pbx_user_id", "1001"}, {"users", users({"1002"})}});
    QCOMPARE(named.name(), QString("Team"));
    QVERIFY(named.isOwn());

    // A member id already present changes nothing.
    QSignalSpy changes(&named, &zuv::listItem::dataChanged);
    named.addMemberId("1002_user");
    QCOMPARE(changes.count(), 0);
    named.removeMemberId("1002_user");
    QCOMPARE(named.members()->count(), 0);

    // The room's taken unread count posted no read mark.
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requestsTo("POST", "/v1/unread/chatroom/9010").size(), 0);
}

void tst_chat::parseRoomWithoutLastMessage()
{
    zuv::chat room(*m_standIn.context);
    room.parseFromJSON({{"id", "9005"},
                        {"users", users({"1001"})},
                        {"last_pbx_message_id", QJsonValue::Null},
                        {"last_pbx_message_message", "ignored"}});
    QVERIFY(room.lastMessageId().isEmpty());
    QVERIFY(room.lastMessageContent().isEmpty());
    QVERIFY(!room.lastMessageCreated().isValid());
    QVERIFY(room.name().isEmpty());
    QVERIFY(!room.firstMemberItem());
}

void tst_chat::unreadWriterPostsReadMarkOnce()
{
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto room = listedRoom("9002", {"1003", "1001", "1004"});
    room->setUnreadCount(3);
    room->setUnreadCount(0);
    room->setUnreadCount(0);
    waitForReplies(replies, 1);
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requestsTo("POST", "/v1/unread/chatroom/9002").size(), 1);
    QCOMPARE(room->unreadCount(), 0);
}

// The demo room of exactly 120 messages, in pages of 50: no duplicate, no
// gap, the third page from offset 100, and no request after it.
void tst_chat::pagingToTheEnd()
{
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto room = listedRoom("9001");
    for (int page = 1; page <= 3; ++page) {
        room->requestNextRows();
        room->requestNextRows(); // one page at a time
        QTRY_COMPARE_WITH_TIMEOUT(room->messages()->count(), qMin(page * 50, 120), scaledMs(15000));
        QVERIFY(!room->loading());
    }
    QCOMPARE(room->allRowsCount(), 120);
    QCOMPARE(room->messages()->count(), 120);
    const QStringList ids = messageIds(*room->messages());
    for (int row = 0; row < ids.size(); ++row)
        QCOMPARE(ids.at(row), QString::number(700120 - row));

    room->requestNextRows();
    QTest::qWait(scaledMs(100));
    const QJsonArray seen = m_platform.requestsTo("GET", "/v1/chat/room/9001/messages");
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen.at(0)["query"].toString(), QString("limit=50&order=DESC&limit_from=0"));
    QCOMPARE(seen.at(1)["query"].toString(), QString("limit=50&order=DESC&limit_from=50"));
    QCOMPARE(seen.at(2)["query"].toString(), QString("limit=50&order=DESC&limit_from=100"));

    // The summary follows the newest message.
    QCOMPARE(room->lastMessageContent(), room->messages()->getAt(0).objectCast<zuv::chatMessage>()->text());

    // A failed page only ends the loading; the next call asks again.
    auto other = listedRoom("9003", {"1006", "1001"});
    QVERIFY(m_platform.setFailure("GET", "/chat/room/9003/messages", 500, 0, 1));
    other->requestNextRows();
    waitForReplies(replies, 4);
    QVERIFY(!other->loading());
    QCOMPARE(other->messages()->count(), 0);
    // Waited for by its outcome: under load the reply count can run ahead
    // of the page being taken in.
    other->requestNextRows();
    QTRY_COMPARE_WITH_TIMEOUT(other->messages()->count(), 3, scaledMs(15000));
}

// A page that comes after the room was cleared, or after it left the list,
// is dropped, never appended.
void tst_chat::stalePageDropped()
{
    const QString path = "/chat/room/9001/messages";
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto room = listedRoom("9001");
    QVERIFY(m_platform.setFailure("GET", path, 0, 300, 1));
    room->requestNextRows();
    room->clear();
    waitForReplies(replies, 1);
    QCOMPARE(room->messages()->count(), 0);
    QCOMPARE(room->allRowsCount(), 0);
    QVERIFY(!room->loading());

    // The room's next page is its own again.
    room->setAllRowsCount(50);
    room->requestNextRows();
    waitForReplies(replies, 2);
    QCOMPARE(room->messages()->count(), 50);
    QCOMPARE(room->messages()->getAt(0)->id(), QString("700120"));

    QVERIFY(m_platform.setFailure("GET", path, 0, 300, 1));
    room->requestNextRows();
    m_standIn.context->chatList.remove(room->id());
    waitForReplies(replies, 3);
    QCOMPARE(room->messages()->count(), 50);
}

// A colleague writes while the next page is on its way: the page then
// starts with the oldest message held, which is not added again.
void tst_chat::pageRepeatingHeldMessage()
{
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto room = listedRoom("9001");
    room->requestNextRows();
    waitForReplies(replies, 1);
    QVERIFY(!m_platform.writeChatMessage("9001", "1002", "meanwhile").isEmpty());
    room->requestNextRows();
    waitForReplies(replies, 2);
    const QStringList ids = messageIds(*room->messages());
    QCOMPARE(ids.size(), 99);
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
    QCOMPARE(ids.last(), QString("700022"));
    QCOMPARE(room->allRowsCount(), 121);
}

// The name changes only with the platform's event; a refusal is told.
void tst_chat::renameAsksThePlatform()
{
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto room = listedRoom("9002", {"1003", "1001", "1004"});
    room->setName("Project Falcon");
    room->changeName("Falcon & friends");
    waitForReplies(replies, 1);
    const QJsonArray seen = m_platform.requestsTo("PATCH", "/v1/chat/room/9002");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0)["body"].toString(), QString("name=Falcon%20%26%20friends"));
    QCOMPARE(room->name(), QString("Project Falcon"));
    QVERIFY(m_standIn.context->shown.isEmpty());

    QVERIFY(m_platform.setFailure("PATCH", "/chat/room/9002", 500, 0, 1));
    room->changeName("Other");
    waitForReplies(replies, 2);
    QCOMPARE(m_standIn.context->shown.size(), 1);
    QCOMPARE(m_standIn.context->shown.at(0).data["iconName"].toString(), QString("error.svg"));
}

// After the platform took the own user out, the room leaves the list on a
// later turn, not inside its own reply, and the first room left is selected.
void tst_chat::leavingRemovesTheRoomLater()
{
    testMessagingContext& context = *m_standIn.context;
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto first = listedRoom("9002", {"1003", "1001", "1004"});
    QPointer<zuv::chat> leaving = listedRoom("9003", {"1006", "1001"}).data();
    context.setSelectedChat(context.chatList.getById("9003"));

    bool listedDuringReply = false;
    connect(&context.chatList, &zuv::list::countChanged, this, [&] { listedDuringReply = replies.count() == 0; });
    leaving->exit();
    waitForReplies(replies, 1);
    QTRY_COMPARE_WITH_TIMEOUT(context.chatList.count(), 1, scaledMs(5000));
    QVERIFY(!listedDuringReply);
    QCOMPARE(context.selectedChat(), first.data());
    QVERIFY(!leaving); // the list and the selection held the last shares
    QCOMPARE(m_platform.requestsTo("DELETE", "/v1/chat/room/9003/user/1001").size(), 1);

    // The last room left: nothing is selected.
    first->exit();
    waitForReplies(replies, 2);
    QTRY_COMPARE_WITH_TIMEOUT(context.chatList.count(), 0, scaledMs(5000));
    QVERIFY(!context.selectedChat());

    // Without an own user nothing is sent.
    auto orphan = listedRoom("9005", {"1001", "1003"});
    context.setOwnUserEntry(nullptr);
    orphan->exit();
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requestsTo("DELETE", "/v1/chat/room/9005/user/1001").size(), 0);
}

// Another member's removal leaves the room listed; a refusal is told; an
// id the directory lacks sends nothing.
void tst_chat::removingOthers()
{
    testMessagingContext& context = *m_standIn.context;
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto own = listedRoom("9005", {"1001", "1003", "1006"});
    own->requestRemoveMember("1003_user");
    waitForReplies(replies, 1);
    QTest::qWait(scaledMs(100));
    QCOMPARE(context.chatList.count(), 1);
    QVERIFY(context.shown.isEmpty());

    // Only the owner removes others: the platform refuses it here.
    auto others = listedRoom("9002", {"1003", "1001", "1004"});
    others->requestRemoveMember("1004_user");
    waitForReplies(replies, 2);
    QTRY_COMPARE_WITH_TIMEOUT(context.shown.size(), 1, scaledMs(5000));
    QCOMPARE(context.chatList.count(), 2);

    others->requestRemoveMember("1999_user");
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requestsTo("DELETE", "/v1/chat/room/9002/user/1999").size(), 0);
}

void tst_chat::memberPickers()
{
    zuv::contactsModel& directory = m_standIn.context->contacts;
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto room = listedRoom("9005", {"1001", "1003", "1006"});

    room->initMembersOnlyPopupModel();
    QVERIFY(directory.popupShowMembersOnly());
    QCOMPARE(listIds(directory.popupMembers()), (QStringList{"1003_user", "1006_user"}));
    room->initMembersPopupModel(false);
    QVERIFY(!directory.popupShowMembersOnly());
    QVERIFY(directory.popupMembers().isEmpty());

    // Joining: one request per known member; the picker is filled again.
    room->requestJoinMembers({"1002_user", "1999_user"});
    waitForReplies(replies, 1);
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requestsTo("POST", "/v1/chat/room/9005/user/1002").size(), 1);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/chat/room/9005/user/1999").size(), 0);
    QCOMPARE(listIds(directory.popupMembers()), (QStringList{"1003_user", "1006_user"}));

    // Already a member: the platform refuses, and the user is told.
    room->requestJoinMember("1003_user");
    waitForReplies(replies, 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_standIn.context->shown.size(), 1, scaledMs(5000));
}

void tst_chat::answerSendsUntrimmed()
{
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    zuv::chatMessage message(*m_standIn.context);
    message.parseFromJSON({{"id", "700001"}, {"pbx_chat_room_id", "9001"}, {"message", "hi"}});
    message.answer(" yes & no ");
    waitForReplies(replies, 1);
    const QJsonArray seen = m_platform.requestsTo("POST", "/v1/chat/room/9001/message");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0)["body"].toString(), QString("message=%20yes%20%26%20no%20"));
}

QTEST_MAIN(tst_chat)
#include "tst_chat.moc"
