// The stand-in's demo chat rooms: the load, the message pages, the user's
// actions with their events and checks, and what the admin interface's
// colleagues do.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QSet>
#include <QTest>

namespace {

// The user behind the client's default token: messages sent without naming an author come back
// with this id, and the rooms listed for the token have it as a member.
const QString demoUser = "1001";
// The demo user's rooms (see the README's "Chats").
const QString pagingRoom = "9001";
// Message ids run through the rooms in turn: 700001 to 700120 belong to 9001, the next eight, up
// to 700128, to this room, and 700129 to 700131 to 9003. Adding a demo message to an earlier room
// would shift the literal ids used further down.
const QString falcon = "9002";   // owned by 1003, with 1004 and 1005
const QString unnamed = "9003";  // with 1006, who wrote the last message
const QString deserted = "9004"; // the others left
const QString empty = "9005";
const QString othersRoom = "9006"; // 1002 and 1003 only

// The rooms endpoint answers with a bare JSON array, which reply::object() can't return. A body
// that is no array gives an empty list here, so a caller that only loops over it must also check
// what it found.
QJsonArray roomList(const standInClient::reply& reply)
{
    return QJsonDocument::fromJson(reply.body).array();
}

// Keeps the order of the reply, because the tests compare it: the owner or first member stands
// first and later additions follow at the end. A room without "users" gives an empty list.
QStringList memberIds(const QJsonObject& room)
{
    QStringList ids;
    for (const QJsonValue& user : room["users"].toArray())
        ids.append(user["pbx_user_id"].toString());
    return ids;
}

} // namespace

// One platform process serves the whole class, and Qt Test calls init() and cleanup() around each
// test function and each data row. A test therefore starts from the demo rooms as generated,
// whatever the one before it did, and opens the event connection itself if it wants to see pushes.
// Actions go in by two ways: m_client sends them as the demo user over REST, m_platform makes
// colleagues act.
class tst_demochats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theRooms();
    void paging();
    void theUsersActions();
    void refusals_data();
    void refusals();
    void colleagues();
    void hostileFrames();
    void linksStayOnThisMachine();

private:
    // The default of -1 tells a missing counter from a real 0. Without it a failed request would
    // pass the check that nothing is unread after the user left the room.
    int unreadTotal() { return m_client.send("GET", "/unread").object()["chatmessage"].toInt(-1); }
    // The message id of a room's newest message.
    QString newestOf(const QString& room)
    {
        // Reads the room's own summary instead of a message page, so comparing it with a sent id
        // proves that the summary follows new messages. A room without messages gives an empty
        // string.
        return m_client.send("GET", "/chat/room/" + room).object()["last_pbx_message_id"].toString();
    }

    // Declared before the client, which gets its address on construction. Members are destroyed in
    // reverse order, so the client goes first and never holds a pointer to a destroyed platform.
    fakePlatformProcess m_platform;
    standInClient m_client{&m_platform};
};

void tst_demochats::initTestCase()
{
    // Whatever size is passed here, users 1001 to 1008 must exist, since the tests add 1007 and
    // 1008 to rooms, and user 99 must not, since it serves as the unknown id.
    QVERIFY2(m_platform.start({"--company-size", "200,10"}), qPrintable(m_platform.errorString()));
}

void tst_demochats::init()
{
    // Tests rely on fixed ids after earlier tests have written: theUsersActions() creates a room,
    // and colleagues() still expects 9007 for the next new one. That holds only because the rooms
    // are reset in between.
    QVERIFY(m_platform.reset());
}

void tst_demochats::cleanup()
{
    // Runs after a failed check too, so a connection left open by one test does not carry over to
    // the next, where a push is expected to reach exactly one connection.
    m_client.close();
}

void tst_demochats::theRooms()
{
    // The list holds full room objects, so the checks below can read members, last message and
    // unread count from it without a request per room.
    const QJsonArray rooms = roomList(m_client.send("GET", "/user/chat/rooms"));
    QStringList ids;
    for (const QJsonValue& room : rooms) {
        ids.append(room["id"].toString());
        // Looks for the key and not for a value, since a key may be present with null: room 9005
        // has no last message and still has to carry these keys.
        for (const char* key : {"created", "name", "unread_count", "pbx_user_id", "users", "last_pbx_message_id",
                                "last_pbx_message_created", "last_pbx_message_message", "last_pbx_message_pbx_user_id"})
            QVERIFY2(room.toObject().contains(key), key);
        QVERIFY(memberIds(room.toObject()).contains(demoUser));
        // The list and the single-room request must give identical objects, so that a client may
        // replace one by the other. ids.last() is the id appended at the top of this round.
        QCOMPARE(m_client.send("GET", "/chat/room/" + ids.last()).object(), room.toObject());
    }
    // Compares the order as well as the ids. Room 9006 is missing because the demo user is not one
    // of its members.
    QCOMPARE(ids, (QStringList{pagingRoom, falcon, unnamed, deserted, empty}));
    QCOMPARE(memberIds(rooms[0].toObject()), (QStringList{demoUser, "1002"}));
    // Room 9001 holds 120 messages numbered from 700001, so its newest is 700120. paging() depends
    // on the same numbers.
    QCOMPARE(rooms[0]["last_pbx_message_id"].toString(), "700120");
    QCOMPARE(rooms[1]["name"].toString(), "Project Falcon");
    QCOMPARE(rooms[1]["pbx_user_id"].toString(), "1003");
    // The owner 1003, the colleagues 1004 and 1005, and the demo user.
    QCOMPARE(memberIds(rooms[1].toObject()).size(), 4);
    // toString() gives an empty text for null as well, so this accepts either form of "no name".
    QCOMPARE(rooms[2]["name"].toString(), "");
    QCOMPARE(rooms[2]["last_pbx_message_pbx_user_id"].toString(), "1006");
    QCOMPARE(memberIds(rooms[3].toObject()), QStringList{demoUser});
    // isNull() is false for a missing key, so the platform has to send an explicit null for a room
    // without messages.
    QVERIFY(rooms[4]["last_pbx_message_id"].isNull());

    QList<int> unread;
    for (const QJsonValue& room : rooms)
        unread.append(room["unread_count"].toInt());
    // In the order of the list: two unread in 9002 and one in 9003. Their sum, 0 + 2 + 1 + 0 + 0 =
    // 3, is what the total counter has to show next.
    QCOMPARE(unread, (QList<int>{0, 2, 1, 0, 0}));
    const QJsonObject counters = m_client.send("GET", "/unread").object();
    QCOMPARE(counters["chatmessage"].toInt(), 3);
    QCOMPARE(counters["recording"].toInt(), 1);

    // The last message of a room is the newest of its pages.
    const QJsonObject newest =
        m_client.send("GET", "/chat/room/" + falcon + "/messages?limit=1&order=DESC&limit_from=0").object();
    // The page was limited to one message, yet count is 8: it tells how many messages the room
    // holds, not how many came with the page. Clients use it to know when they have them all.
    QCOMPARE(newest["count"].toInt(), 8);
    QCOMPARE(newest["messages"][0]["id"], rooms[1]["last_pbx_message_id"]);
    QCOMPARE(newest["messages"][0]["created"], rooms[1]["last_pbx_message_created"]);
    // A message fetched alone has the same fields as the one in a page, so both can feed the same
    // parser.
    QCOMPARE(m_client.send("GET", "/chat/message/" + newest["messages"][0]["id"].toString()).object(),
             newest["messages"][0].toObject());
}

// Pages of 50 newest first, offset by the messages held, to the count; a
// message that arrives between pages moves the offsets by one.
void tst_demochats::paging()
{
    // The place marker takes the number of messages already held, which is the offset of the next
    // older one when pages run newest first.
    const QString path = "/chat/room/" + pagingRoom + "/messages?limit=50&order=DESC&limit_from=%1";
    QList<int> ids;
    // Times are compared as text, which works because they begin with the year. "9999" sorts after
    // a present-day time, so the first message passes without a special case.
    QString previous = "9999";
    // Starts at -1 only to enter the loop, which ends on the first empty page. The offsets asked
    // for are 0, 50, 100 and 120, and the pages hold 50, 50, 20 and 0 messages.
    for (int got = -1; got != 0;) {
        const QJsonObject page = m_client.send("GET", path.arg(ids.size())).object();
        // Checked on the empty last page too: the total must not depend on the offset.
        QCOMPARE(page["count"].toInt(), 120);
        const QJsonArray messages = page["messages"].toArray();
        got = int(messages.size());
        QVERIFY(got <= 50);
        for (const QJsonValue& message : messages) {
            ids.append(message["id"].toString().toInt());
            QCOMPARE(message["pbx_chat_room_id"].toString(), pagingRoom);
            // Equal times are allowed, since two messages may share one. The strict order is
            // checked through the ids after the loop.
            QVERIFY(message["created"].toString() <= previous);
            previous = message["created"].toString();
        }
    }
    QCOMPARE(ids.size(), 120);
    // Steps of exactly one from 700120 down to 700001 rule out gaps, repeats and swapped messages
    // at the page borders.
    for (int i = 0; i < 120; ++i)
        QCOMPARE(ids[i], 700120 - i);

    // The first page is kept as the client would hold it: 700120 down to 700071. The page after it
    // is then asked for with one new message in between.
    const QJsonObject first = m_client.send("GET", path.arg(0)).object();
    QVERIFY(!m_platform.writeChatMessage(pagingRoom, "1002", "Just now").isEmpty());
    // The client now holds 50 paged messages and the new one, hence 51. Counted newest first,
    // entry 0 is the new message and entry 51 is 700070, one below the 700071 that ended the first
    // page. An offset of 50 would deliver 700071 a second time.
    const QJsonObject next = m_client.send("GET", path.arg(51)).object();
    QCOMPARE(next["count"].toInt(), 121);
    QCOMPARE(next["messages"][0]["id"].toString().toInt(), first["messages"][49]["id"].toString().toInt() - 1);
    // Without limit_from the page starts at the beginning of the chosen order, which for ASC is
    // the oldest message.
    const QJsonArray oldest =
        m_client.send("GET", "/chat/room/" + pagingRoom + "/messages?limit=2&order=ASC").object()["messages"].toArray();
    QCOMPARE(oldest[0]["id"].toString(), "700001");

    // A long history in one call, for benchmarks: newest last, nothing unread.
    QCOMPARE(m_platform.addChatHistory(unnamed, 10000), 10003);
    // An accepted call returns the room's new total, 3 + 10000 = 10003 above, so -1 can't be
    // mistaken for a count.
    QCOMPARE(m_platform.addChatHistory(othersRoom, 0), -1);
    const QJsonObject filled = m_client.send("GET", "/chat/room/" + unnamed).object();
    QCOMPARE(filled["last_pbx_message_message"].toString(), "History 10000 of 10000");
    // The one message that was unread from the start stays unread, and the 10000 added ones are
    // not counted.
    QCOMPARE(filled["unread_count"].toInt(), 1);
}

// Each action of the user, its reply and the event it pushes back.
void tst_demochats::theUsersActions()
{
    // Has to come before the first action, because events pushed without a connection would not be
    // recorded and the exact list of names at the end would fail.
    QVERIFY(m_client.listen());
    // The body mixes both ways of writing a space, + and %20, and carries an encoded &. It must be
    // split into fields before it is decoded, or the text would end at "& me". The tags have to
    // come back as plain text, neither removed nor escaped.
    const standInClient::reply sent =
        m_client.send("POST", "/chat/room/" + unnamed + "/message", "message=Hello+%3Cb%3Eyou%3C%2Fb%3E%20%26%20me");
    QCOMPARE(sent.status, 200);
    const QJsonObject message = sent.object();
    QCOMPARE(message["message"].toString(), "Hello <b>you</b> & me");
    QCOMPARE(message["pbx_user_id"].toString(), demoUser);
    QCOMPARE(message["pbx_chat_room_id"].toString(), unnamed);
    // The reply and the event travel on different connections, so the event may come later than
    // the reply. The TRY form keeps the event loop running until it is there or the time is up.
    QTRY_COMPARE(m_client.eventsNamed("ChatMessageCreate").size(), 1);
    // The pushed payload equals the reply in full, so a client that sees the message twice can
    // match both by id and content.
    QCOMPARE(m_client.eventsNamed("ChatMessageCreate")[0], message);
    const QString id = message["id"].toString();
    QCOMPARE(newestOf(unnamed), id);

    QCOMPARE(m_client.send("PATCH", "/chat/message/" + id, "message=Edited").status, 200);
    QTRY_COMPARE(m_client.eventsNamed("ChatMessageUpdate").size(), 1);
    QCOMPARE(m_client.eventsNamed("ChatMessageUpdate")[0]["message"].toString(), "Edited");
    QCOMPARE(m_client.send("GET", "/chat/message/" + id).object()["message"].toString(), "Edited");
    QCOMPARE(m_client.send("DELETE", "/chat/message/" + id).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("ChatMessageDelete").size(), 1);
    QCOMPARE(m_client.eventsNamed("ChatMessageDelete")[0]["id"].toString(), id);
    QCOMPARE(m_client.send("GET", "/chat/message/" + id).status, 404);
    // Three messages at the start, one sent and one deleted: the count is back at 3.
    QCOMPARE(m_client.send("GET", "/chat/room/" + unnamed + "/messages").object()["count"].toInt(), 3);

    // The reply is read as the changed room, while the event checked below has just the id and the
    // new name. A client must merge that event into what it holds instead of replacing the room by
    // it.
    QCOMPARE(m_client.send("PATCH", "/chat/room/" + unnamed, "name=Coffee+%26+cake").object()["name"].toString(),
             "Coffee & cake");
    QTRY_COMPARE(m_client.eventsNamed("ChatRoomUpdate").size(), 1);
    QCOMPARE(m_client.eventsNamed("ChatRoomUpdate")[0], (QJsonObject{{"id", unnamed}, {"name", "Coffee & cake"}}));
    QCOMPARE(m_client.send("POST", "/chat/room/" + unnamed + "/user/1007").status, 200);
    QTRY_COMPARE(m_client.eventsNamed("ChatRoomUserCreate").size(), 1);
    QCOMPARE(m_client.eventsNamed("ChatRoomUserCreate")[0],
             (QJsonObject{{"pbx_chat_room_id", unnamed}, {"pbx_user_id", "1007"}}));
    // A new member is appended, so the earlier order stays as it was.
    QCOMPARE(memberIds(m_client.send("GET", "/chat/room/" + unnamed).object()),
             (QStringList{"1006", demoUser, "1007"}));

    // Typing is recorded but not pushed back to the one who types.
    QCOMPARE(m_client.send("POST", "/chat/room/" + unnamed + "/write-status", "status=1").status, 200);
    // The state lists the rooms by id, including those the demo user is not in, so index 2 is room
    // 9003. The status is kept per user id.
    QCOMPARE(m_platform.chatsState()["rooms"][2]["writeStatus"][demoUser].toInt(), 1);

    // Still 2 in Falcon and 1 in 9003: the user's own message neither counts as unread nor marks
    // its room as read.
    QCOMPARE(unreadTotal(), 3);
    QCOMPARE(m_client.send("POST", "/unread/chatroom/" + falcon).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("UnreadCount").size(), 1);
    // Marking Falcon read takes its 2 from the total of 3. This event carries the new total,
    // unlike the count per room that follows a colleague's message.
    QCOMPARE(m_client.eventsNamed("UnreadCount")[0], (QJsonObject{{"chatmessage", 1}}));
    QCOMPARE(m_client.send("GET", "/chat/room/" + falcon).object()["unread_count"].toInt(), 0);
    QCOMPARE(unreadTotal(), 1);

    // Leaving: the one who leaves is told too, and the room is gone from its list.
    QCOMPARE(m_client.send("DELETE", "/chat/room/" + unnamed + "/user/" + demoUser).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("ChatRoomUserDelete").size(), 1);
    QCOMPARE(m_client.eventsNamed("ChatRoomUserDelete")[0]["pbx_user_id"].toString(), demoUser);
    // 403 and not 404, because the room still exists for its other members.
    QCOMPARE(m_client.send("GET", "/chat/room/" + unnamed).status, 403);
    // The last unread message was in the room just left, so its count has to vanish together with
    // the membership.
    QCOMPARE(unreadTotal(), 0);
    // Comparing the complete list also proves what did not come: no event for the typing status
    // and none twice.
    QCOMPARE(m_client.eventNames(), (QStringList{"ChatMessageCreate", "ChatMessageUpdate", "ChatMessageDelete",
                                                 "ChatRoomUpdate", "ChatRoomUserCreate", "UnreadCount",
                                                 "ChatRoomUserDelete"}));

    // A new room: the user owns it and is its first member, each id once.
    const QJsonObject created =
        m_client.send("POST", "/chat/room", "users[][pbx_user_id]=1004&users%5B%5D%5Bpbx_user_id%5D=1002"
                                            "&users[][pbx_user_id]=1004&users[][pbx_user_id]=1001")
            .object();
    // The body names 1004, 1002, 1004 and 1001, with the brackets both plain and percent-encoded.
    // The creator is put first wherever it stands in the body, and the repeated 1004 is dropped,
    // which leaves 1001, 1004, 1002.
    QCOMPARE(created["pbx_user_id"].toString(), demoUser);
    QCOMPARE(memberIds(created), (QStringList{demoUser, "1004", "1002"}));
    QCOMPARE(created["name"].toString(), "");
    QCOMPARE(created["unread_count"].toInt(), 0);
    QVERIFY(created["last_pbx_message_id"].isNull());
    // A new room is appended to the list, and its entry there equals the reply that created it.
    QCOMPARE(roomList(m_client.send("GET", "/user/chat/rooms")).last().toObject(), created);
}

void tst_demochats::refusals_data()
{
    // A row holds one request and the status it must get. The statuses keep a system: 404 for what
    // does not exist, 403 for what exists but is not the user's to touch, 409 for a member already
    // there, 400 for a malformed request.
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // 9006's first message is 700136, Falcon's first (by 1003) 700121, 9003's last (by 1006) 700131.
    QTest::newRow("an unknown room") << QByteArray("GET") << "/chat/room/9999" << QByteArray() << 404;
    QTest::newRow("no room id") << QByteArray("GET") << "/chat/room/x/messages" << QByteArray() << 404;
    QTest::newRow("an unknown message") << QByteArray("PATCH") << "/chat/message/1" << QByteArray("message=x") << 404;
    QTest::newRow("read another's room") << QByteArray("GET") << "/chat/room/9006/messages" << QByteArray() << 403;
    QTest::newRow("write in another's room") << QByteArray("POST") << "/chat/room/9006/message"
                                             << QByteArray("message=x") << 403;
    QTest::newRow("rename another's room") << QByteArray("PATCH") << "/chat/room/9006" << QByteArray("name=x") << 403;
    // The user tries to add itself: one has to be a member already to add anybody, so this can't
    // be a way into a room.
    QTest::newRow("join another's room") << QByteArray("POST") << "/chat/room/9006/user/1001" << QByteArray() << 403;
    QTest::newRow("type in another's room") << QByteArray("POST") << "/chat/room/9006/write-status"
                                            << QByteArray("status=1") << 403;
    QTest::newRow("mark another's room read") << QByteArray("POST") << "/unread/chatroom/9006" << QByteArray() << 403;
    QTest::newRow("read another's message") << QByteArray("GET") << "/chat/message/700136" << QByteArray() << 403;
    QTest::newRow("edit a colleague's message") << QByteArray("PATCH") << "/chat/message/700121"
                                                << QByteArray("message=x") << 403;
    QTest::newRow("delete a colleague's message") << QByteArray("DELETE") << "/chat/message/700131" << QByteArray()
                                                  << 403;
    // Falcon belongs to 1003. The demo user is a plain member there and may remove itself, as
    // theUsersActions() does in 9003, but not others.
    QTest::newRow("remove a member, not owning") << QByteArray("DELETE") << "/chat/room/9002/user/1004" << QByteArray()
                                                 << 403;
    QTest::newRow("remove a non-member") << QByteArray("DELETE") << "/chat/room/9003/user/1002" << QByteArray() << 404;
    QTest::newRow("add an unknown user") << QByteArray("POST") << "/chat/room/9003/user/99" << QByteArray() << 404;
    QTest::newRow("add a member again") << QByteArray("POST") << "/chat/room/9003/user/1006" << QByteArray() << 409;
    // Decodes to two spaces, so the text has to be judged after decoding and without its white
    // space.
    QTest::newRow("a blank message") << QByteArray("POST") << "/chat/room/9003/message" << QByteArray("message=+%20")
                                     << 400;
    QTest::newRow("another key") << QByteArray("POST") << "/chat/room/9003/message" << QByteArray("text=x") << 400;
    QTest::newRow("a blank edit") << QByteArray("PATCH") << "/chat/message/700130" << QByteArray("message=") << 400;
    QTest::newRow("rename without name") << QByteArray("PATCH") << "/chat/room/9003" << QByteArray("title=x") << 400;
    QTest::newRow("another status") << QByteArray("POST") << "/chat/room/9003/write-status" << QByteArray("status=2")
                                    << 400;
    QTest::newRow("a page of none") << QByteArray("GET") << "/chat/room/9003/messages?limit=0" << QByteArray() << 400;
    QTest::newRow("an unknown order") << QByteArray("GET") << "/chat/room/9003/messages?order=NEW" << QByteArray()
                                      << 400;
    QTest::newRow("a room of nobody") << QByteArray("POST") << "/chat/room" << QByteArray() << 400;
    // User 1002 exists, but the entry lacks the pbx_user_id key, so the shape of the body alone
    // causes the refusal.
    QTest::newRow("a room of ids") << QByteArray("POST") << "/chat/room" << QByteArray("users[]=1002") << 400;
    // One unknown id refuses the whole room. Creating it with just 1002 would be a change that the
    // status denies.
    QTest::newRow("a room of strangers") << QByteArray("POST") << "/chat/room"
                                         << QByteArray("users[][pbx_user_id]=1002&users[][pbx_user_id]=99") << 400;
    // The platform's refusals that tests inject: nothing stored, nothing pushed.
    QTest::newRow("a refused edit") << QByteArray("PATCH") << "/chat/message/700130" << QByteArray("message=x") << 500;
    // The rows with 500 and above are valid requests. refusals() orders the failure for them
    // beforehand and sends them again afterwards to show that they work.
    QTest::newRow("a refused removal") << QByteArray("DELETE") << "/chat/message/700130" << QByteArray() << 500;
    QTest::newRow("a failed send") << QByteArray("POST") << "/chat/room/9003/message" << QByteArray("message=x") << 503;
}

// A refused request answers its status, changes nothing and pushes nothing.
void tst_demochats::refusals()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // 700130 is the demo user's own message in 9003.
    QCOMPARE(m_client.send("GET", "/chat/message/700130").object()["pbx_user_id"].toString(), demoUser);
    // A failure is registered for a route: message paths go under their pattern with {id}, whereas
    // the room path of the failing send is given as it stands.
    const QString pattern = path.startsWith("/chat/message") ? "/chat/message/{id}" : path;
    if (status >= 500)
        QVERIFY(m_platform.setFailure(verb, pattern, status, 0, 1));
    // Taken after the failure is set up and before the request, so that the comparison covers the
    // request alone.
    const QJsonObject before = m_platform.chatsState();
    QVERIFY(m_client.listen());
    QCOMPARE(m_client.send(verb, path, body).status, status);
    QCOMPARE(m_platform.chatsState(), before);
    // That nothing was pushed can't be waited for, so a marker is pushed after the request. Frames
    // keep their order on a connection: once the marker is there, an event of the refused request
    // would be there too. The result 1 is the number of connections reached.
    QCOMPARE(m_platform.pushEvent("Marker"), 1);
    QTRY_VERIFY(m_client.eventNames().contains("Marker"));
    QCOMPARE(m_client.eventNames(), QStringList{"Marker"});
    // The ordered failure is used up by one request. The second try succeeds, which also shows
    // that the refused delete had left the message in place.
    if (status >= 500)
        QCOMPARE(m_client.send(verb, path, body).status, 200);
}

// What colleagues do reaches the members' connections only; a room the
// client does not know is there to fetch when its first message comes.
void tst_demochats::colleagues()
{
    QVERIFY(m_client.listen());
    const QJsonObject message = m_platform.writeChatMessage(unnamed, "1006", "Are you there?");
    QCOMPARE(message["pbx_user_id"].toString(), "1006");
    // Of the two events a new message causes, this is the later one, so the ChatMessageCreate
    // below can be checked without waiting.
    QTRY_COMPARE(m_client.eventsNamed("UnreadCount").size(), 1);
    QCOMPARE(m_client.eventsNamed("ChatMessageCreate"), QList<QJsonObject>{message});
    // One message was unread in the room from the start and this is the second. The event names
    // the room and its count, not the total over all rooms.
    QCOMPARE(m_client.eventsNamed("UnreadCount")[0],
             (QJsonObject{{"chatroom", QJsonObject{{"id", unnamed}, {"count", 2}}}}));
    QCOMPARE(unreadTotal(), 4);
    const QString id = message["id"].toString();
    // These calls return how many connections got the event: 1 is the demo user's own. Renaming a
    // room without the user gives 0, and a refused call gives -1.
    QCOMPARE(m_platform.editChatMessage(id, "Still there?"), 1);
    QCOMPARE(m_platform.setChatTyping(unnamed, "1006", true), 1);
    QCOMPARE(m_platform.renameChat(unnamed, "Calls"), 1);
    QCOMPARE(m_platform.addChatMember(unnamed, "1008"), 1);
    // The order matters here: the author leaves first, then its message is deleted, which must
    // still work and still reach the members who stayed.
    QCOMPARE(m_platform.removeChatMember(unnamed, "1006"), 1);
    QCOMPARE(m_platform.deleteChatMessage(id), 1);
    // The two events of the first message and one for each of the six calls above. mid(2) then
    // skips those first two.
    QTRY_COMPARE(m_client.eventNames().size(), 8);
    QCOMPARE(m_client.eventNames().mid(2),
             (QStringList{"ChatMessageUpdate", "ChatRoomWriteStatus", "ChatRoomUpdate", "ChatRoomUserCreate",
                          "ChatRoomUserDelete", "ChatMessageDelete"}));
    QCOMPARE(m_client.eventsNamed("ChatMessageUpdate")[0]["message"].toString(), "Still there?");
    QCOMPARE(m_client.eventsNamed("ChatRoomWriteStatus")[0],
             (QJsonObject{{"pbx_chat_room_id", unnamed}, {"pbx_user_id", "1006"}, {"status", 1}}));
    QCOMPARE(m_client.send("GET", "/chat/room/" + unnamed).object()["name"].toString(), "Calls");

    // Not a member: nothing reaches the user; bad names are refused.
    QVERIFY(!m_platform.writeChatMessage(othersRoom, "1002", "Between us").isEmpty());
    // Accepted, but 0 connections were told, since the demo user is not in that room.
    QCOMPARE(m_platform.renameChat(othersRoom, "Secret"), 0);
    QVERIFY(m_platform.writeChatMessage(othersRoom, "1004", "I'm not in it").isEmpty());
    QVERIFY(m_platform.writeChatMessage("9999", "1002", "Nowhere").isEmpty());
    // User 1006 was removed from the room above, so it can no longer type there, and the refusal
    // is -1 instead of 0.
    QCOMPARE(m_platform.setChatTyping(unnamed, "1006", false), -1);

    // The first id becomes the owner, here a colleague, so the demo user finds itself in a room it
    // neither made nor asked for.
    const QString made = m_platform.createChatRoom({"1005", demoUser, "1004"}, "Surprise");
    QCOMPARE(made, "9007");
    // A single unknown member refuses the room, and the empty id says so.
    QCOMPARE(m_platform.createChatRoom({"1005", "99"}), QString());
    QVERIFY(!m_platform.writeChatMessage(made, "1005", "Welcome!").isEmpty());
    // The first one came from "Are you there?" and the second from this room. The message "Between
    // us" written in 9006 would have made it three.
    QTRY_COMPARE(m_client.eventsNamed("ChatMessageCreate").size(), 2);
    QCOMPARE(m_client.eventsNamed("ChatMessageCreate")[1]["pbx_chat_room_id"].toString(), made);
    const QJsonObject room = m_client.send("GET", "/chat/room/" + made).object();
    QCOMPARE(room["name"].toString(), "Surprise");
    QCOMPARE(room["pbx_user_id"].toString(), "1005");
    QCOMPARE(room["unread_count"].toInt(), 1);
    QCOMPARE(room["last_pbx_message_message"].toString(), "Welcome!");
}

// Unchecked events for the client's bad-input tests, sent as given.
void tst_demochats::hostileFrames()
{
    // Rebuilds a frame as it goes over the wire: the letter a and a JSON array whose one element
    // is the event, itself JSON written as a string. Quotes inside the event are thus escaped once
    // more.
    const auto frame = [](const QString& event) {
        return "a" + QString::fromUtf8(QJsonDocument(QJsonArray{event}).toJson(QJsonDocument::Compact));
    };
    const QString undecodable = "{\"id\":\"700130\",\"message\":\"\\udc80 <img src=x>\"}";
    QVERIFY(m_client.listen());
    QCOMPARE(m_platform.pushChatEvent("ChatMessageCreate", QJsonArray{1, 2}), 1);
    QCOMPARE(m_platform.pushChatEventText("ChatMessageUpdate", undecodable), 1);
    // The text variant passes its payload on unparsed, which allows a frame whose outer array is
    // valid while the event inside is not JSON.
    QCOMPARE(m_platform.pushChatEventText("ChatMessageCreate", "{not json"), 1);
    // One frame is there from connecting, which mid(1) skips below, plus the three pushed here.
    QTRY_COMPARE(m_client.frames().size(), 4);
    QCOMPARE(m_client.frames().mid(1), (QStringList{frame("[\"ChatMessageCreate\",[1,2]]"),
                                                    frame("[\"ChatMessageUpdate\"," + undecodable + "]"),
                                                    frame("[\"ChatMessageCreate\",{not json]")}));
    // What the client's two parses make of it: text no UTF-8 can carry.
    const QString inner = QJsonDocument::fromJson(m_client.frames()[2].mid(1).toUtf8()).array()[0].toString();
    // The outer parse only removes the string quoting, so inner still has the escape as six ASCII
    // characters and survives toUtf8(). The second parse turns it into the lone surrogate.
    const QString text = QJsonDocument::fromJson(inner.toUtf8()).array()[1].toObject().value("message").toString();
    QCOMPARE(text.front().unicode(), 0xdc80);
    // Message index 1 of room 9003 is 700130, the one the pushed update names. Its stored text is
    // unchanged: these pushes touch the connections and not the rooms.
    QCOMPARE(m_platform.chatsState()["rooms"][2]["messages"][1]["message"].toString(), "Sure, after 3 pm.");
}


// Every link of the demo's messages names the stand-in itself, so that a
// preview of it never reaches outside this machine.
void tst_demochats::linksStayOnThisMachine()
{
    const QUrl standIn(m_platform.apiUrl());
    // Takes any scheme, not just http, and runs to the next white space. Punctuation right after a
    // link's path is captured too but does not alter the host and port compared below.
    const QRegularExpression link(QStringLiteral(R"([a-z][a-z0-9+.-]*://\S+)"), QRegularExpression::CaseInsensitiveOption);
    int links = 0;
    // Goes through the rooms the demo user can list, so 9006 is not looked at. A limit of 500 is
    // well above the 120 messages of the largest room, so one page holds them all.
    for (const QJsonValue& room : roomList(m_client.send("GET", "/user/chat/rooms"))) {
        const QJsonObject page = m_client.send("GET", "/chat/room/" + room["id"].toString()
                                                          + "/messages?limit=500&order=DESC&limit_from=0")
                                     .object();
        for (const QJsonValue& message : page["messages"].toArray()) {
            auto found = link.globalMatch(message["message"].toString());
            while (found.hasNext()) {
                const QUrl url(found.next().captured());
                QCOMPARE(url.host(), standIn.host());
                // QUrl gives -1 for a link without a port, so a link that names the right host but
                // leaves the port out fails here.
                QCOMPARE(url.port(), standIn.port());
                ++links;
            }
        }
    }
    // Without a link in the messages the loops would check nothing and pass, so at least one is
    // demanded.
    QVERIFY(links > 0);
}

// Runs the tests with an event loop but without a GUI, enough for sockets and the TRY macros. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_demochats)
#include "tst_demochats.moc"
