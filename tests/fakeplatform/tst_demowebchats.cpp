// The stand-in's demo web chats: the channel load, the agent's requests and
// the rights they need, the pushed events, the history pages and the
// visitors on the web chat clock.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {

// Ids are kept as text because most JSON fields are compared through toString(); where a field is
// a number, as in the join event's meta, the test converts this one with toInt().
const QString demoUser = "1001";
// Channel ids, as given to openWebchat() and found again as channel_id in the history. They are
// not the omnigroup_id values, which theLoad() expects to be 61 and 62 for its two channels.
const QString sales = "71";
const QString help = "72";

// Goes through QJsonDocument so that quotes and backslashes are escaped; textBody("x") gives
// {"text_msg":"x"}. Percent signs mean nothing in JSON and pass through as they are, which the
// texts of anAgentsChat() rely on.
QByteArray textBody(const QString& text)
{
    return QJsonDocument(QJsonObject{{"text_msg", text}}).toJson(QJsonDocument::Compact);
}

// The rest is appended as it stands, so it brings its own slash or question mark: sessionPath(5,
// "/message") gives /user/webchat/session/5/message.
QString sessionPath(int id, const QString& rest = {})
{
    // The id goes in first and the rest last. The text put in by the last arg() is not searched
    // for markers again, so percent escapes in the rest stay whole.
    return QStringLiteral("/user/webchat/session/%1%2").arg(id).arg(rest);
}

} // namespace

class tst_demowebchats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theLoad();
    void anAgentsChat();
    void refusals_data();
    void refusals();
    void historyPages_data();
    void historyPages();
    void theVisitors();

private:
    // The content type is JSON for the actions without a body too; the rows of refusals() use
    // m_client.send() directly because their verb varies.
    standInClient::reply post(const QString& path, const QByteArray& body = {})
    {
        return m_client.send("POST", path, body, "application/json");
    }
    // A new chat at Sales that the demo user holds.
    int heldChat(const QString& text = "Hello");

    // Declared before m_client, which is built with its address and, by the reverse order of
    // destruction, is gone before the process object.
    fakePlatformProcess m_platform;
    standInClient m_client{&m_platform};
};

void tst_demowebchats::initTestCase()
{
    // Started once, as later resets are enough to separate the tests. If this check fails, QTest
    // runs none of the test functions and shows the error text of the process.
    QVERIFY2(m_platform.start({"--company-size", "200,10"}), qPrintable(m_platform.errorString()));
}

void tst_demowebchats::init()
{
    // QTest calls this before each data row as well, so a row of refusals() does not see the chats
    // of the row before it.
    QVERIFY(m_platform.reset());
}

void tst_demowebchats::cleanup()
{
    // Runs after a failed test too, so a client that was listening does not carry its connection
    // into the next row, where events are counted from zero.
    m_client.close();
}

int tst_demowebchats::heldChat(const QString& text)
{
    const int id = m_platform.openWebchat(sales, {{"name", "Test Visitor"}, {"text", text}});
    return id && post(sessionPath(id, "/action/reserve")).status == 200 ? id : 0;
}

void tst_demowebchats::theLoad()
{
    // A missing key gives an undefined value and then an empty array, so a wrong reply shows up as
    // a failed size check on the next line instead of a crash.
    const QJsonArray channels = m_client.send("GET", "/user/webchat/channel").object()["items"]["channels"].toArray();
    QCOMPARE(channels.size(), 2);
    QCOMPARE(channels[0]["omnigroup_id"].toString(), "61");
    QCOMPARE(channels[1]["omnigroup_id"].toString(), "62");
    const QJsonArray waiting = channels[0]["sessions"].toArray();
    // Without this check an empty list would pass the loop below with nothing looked at.
    QVERIFY(!waiting.isEmpty());
    for (const QJsonValue& session : waiting) {
        for (const char* key : {"session_id", "omnigroup_id", "created_utc", "language", "pbx_user_id", "input"})
            QVERIFY2(session.toObject().contains(key), key);
        // isNull() is false for a missing key, so a live chat has to carry terminated_utc with an
        // explicit null.
        QVERIFY(session["terminated_utc"].isNull());
        QVERIFY(session["unread_message_count"].toInt() > 0);
    }
    // Help chat has a chat a colleague holds.
    bool colleagueHolds = false;
    // "0" stands for a chat that nobody holds. One chat whose holder is neither that nor the demo
    // user is enough.
    for (const QJsonValue& session : channels[1]["sessions"].toArray())
        colleagueHolds |= session["pbx_user_id"].toString() != "0" && session["pbx_user_id"].toString() != demoUser;
    QVERIFY(colleagueHolds);

    // The queues' load lists the same live chats of the queue's group.
    const QJsonArray queues =
        m_client.send("GET", "/combifetch?browse_queues%5B%5D=webchats").object()["queues"].toArray();
    // Compares whole arrays: the same chats, in the same order, with equal fields in both replies.
    QCOMPARE(queues[0]["webchats"].toArray(), waiting);
    // toArray() gives an empty array for an empty list and for a missing one, so both count as no
    // chats here.
    QCOMPARE(queues[2]["webchats"].toArray(), QJsonArray());

    // One chat and its messages, oldest first, paged from an offset.
    const int id = waiting[1]["session_id"].toInt();
    QCOMPARE(m_client.send("GET", sessionPath(id)).object()["session_id"].toInt(), id);
    const QJsonObject all = m_client.send("GET", sessionPath(id, "/message?limit=100&limit_from=0")).object();
    const int count = all["count"].toInt();
    // The checks below read messages[0] and messages[1], so the chat needs two messages.
    QVERIFY(count >= 2);
    QCOMPARE(all["messages"].toArray().size(), count);
    const QJsonObject rest = m_client.send("GET", sessionPath(id, "/message?limit=100&limit_from=1")).object();
    // Offset 1 skips exactly one message, so index 0 of this page is index 1 of the full list.
    QCOMPARE(rest["messages"][0], all["messages"][1]);
    // Message ids grow with time, so a smaller id in front shows the oldest-first order.
    QVERIFY(all["messages"][0]["message_id"].toInt() < all["messages"][1]["message_id"].toInt());
}

// Reserve, write, edit, delete, confirm, type, return and end, each pushed
// as the platform pushes it; the ended chat is then in both histories.
void tst_demowebchats::anAgentsChat()
{
    // Before the chat is opened, or its first events would go out with nobody connected.
    QVERIFY(m_client.listen());
    // The blanks in the name and the %25 in the text are there to be kept: the name is compared
    // again in the history, the text in the event and in the history. Trimming or a stray percent
    // decoding would show.
    const int id = m_platform.openWebchat(sales, {{"name", "  anna  schmidt "}, {"email", "anna@example.com"},
                                                  {"text", "The code says 100%25 off"}});
    QVERIFY(id > 0);
    // This wait also covers WebChatSessionNew, which is read next without a wait of its own and so
    // has to be pushed ahead of the visitor's message.
    QTRY_COMPARE(m_client.eventsNamed("WebChatReceiveMessage").size(), 1);
    QCOMPARE(m_client.eventsNamed("WebChatSessionNew")[0]["session_id"].toInt(), id);
    const QJsonObject visitorMessage = m_client.eventsNamed("WebChatReceiveMessage")[0];
    QCOMPARE(visitorMessage["text_msg"].toString(), "The code says 100%25 off");
    // A message with pbx_user_id "0" comes from the visitor; theVisitors() counts answers by the
    // same mark.
    QCOMPARE(visitorMessage["pbx_user_id"].toString(), "0");

    QCOMPARE(post(sessionPath(id, "/action/reserve")).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("WebChatPartStatus").size(), 1);
    const QJsonObject joined = m_client.eventsNamed("WebChatPartStatus")[0];
    // The status codes this test meets are 1 when the agent joins, 5 for typing and 6 when the
    // agent returns the chat.
    QCOMPARE(joined["status"].toInt(), 1);
    // In the meta of a status event the id is a number, while messages carry it as text, hence the
    // toInt() on both sides.
    QCOMPARE(joined["meta"]["pbx_user_id"].toInt(), demoUser.toInt());
    QTRY_COMPARE(m_client.eventsNamed("WebChatChannel").size(), 1);

    // The echo of a sent message is pushed before the reply is written.
    const standInClient::reply sent = post(sessionPath(id, "/message"), textBody("Hi, 50%20 off it is"));
    QCOMPARE(sent.status, 200);
    const int own = sent.object()["message_id"].toInt();
    QCOMPARE(sent.object()["text_msg"].toString(), "Hi, 50%20 off it is");
    QTRY_COMPARE(m_client.eventsNamed("WebChatReceiveMessage").size(), 2);
    // The pushed echo and the reply have to be the same object in full, not just agree on the id.
    QCOMPARE(m_client.eventsNamed("WebChatReceiveMessage")[1], sent.object());

    QCOMPARE(post(QStringLiteral("/user/webchat/message/%1").arg(own), textBody("Hi there")).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("WebChatMessageUpdate").size(), 1);
    QCOMPARE(m_client.eventsNamed("WebChatMessageUpdate")[0]["msg_state"].toString(), "updated");
    QCOMPARE(m_client.send("DELETE", QStringLiteral("/user/webchat/message/%1").arg(own)).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("WebChatMessageDelete").size(), 1);
    // The id stays known after deletion, but the event goes out with an empty text; the history
    // check at the end finds the same.
    QCOMPARE(m_client.eventsNamed("WebChatMessageDelete")[0]["text_msg"].toString(), "");

    const int visitorId = visitorMessage["message_id"].toInt();
    QCOMPARE(post(QStringLiteral("/user/webchat/message/%1/status/delivered").arg(visitorId)).status, 200);
    // The chat has one visitor message, so confirming that one brings the unread count to 0.
    QCOMPARE(m_client.send("GET", sessionPath(id)).object()["unread_message_count"].toInt(), 0);

    QCOMPARE(post(sessionPath(id, "/status/typing")).status, 200);
    QVERIFY(m_platform.setVisitorTyping(id, true));
    // Waits for two events at once, the agent's typing and the visitor's, and then tells them
    // apart by index.
    QTRY_COMPARE(m_client.eventsNamed("WebChatPartStatus").size(), 3);
    QCOMPARE(m_client.eventsNamed("WebChatPartStatus")[1]["status"].toInt(), 5);
    QCOMPARE(m_client.eventsNamed("WebChatPartStatus")[2]["meta"]["pbx_user_id"].toInt(), 0);

    QCOMPARE(post(sessionPath(id, "/action/unreserve")).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("WebChatPartStatus").size(), 4);
    QCOMPARE(m_client.eventsNamed("WebChatPartStatus")[3]["status"].toInt(), 6);
    // After the return nobody holds the chat, so the user takes it again before ending it.
    QCOMPARE(post(sessionPath(id, "/action/reserve")).status, 200);
    QCOMPARE(post(sessionPath(id, "/action/terminate")).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("WebChatSessionTerminate").size(), 1);
    const QJsonObject ended = m_client.eventsNamed("WebChatSessionTerminate")[0];
    // The cause tells who ended the chat: AGENT here, USER for the visitor who loses patience in
    // theVisitors().
    QCOMPARE(ended["cause_text"].toString(), "AGENT");
    QVERIFY(!ended["terminated_utc"].isNull() && ended["meta"].toObject().contains("timestamp"));
    // The first of these came with the first reserve; two more have arrived by the time the chat
    // is over, and the last already lists it in its session_history.
    QTRY_COMPARE(m_client.eventsNamed("WebChatChannel").size(), 3);
    QCOMPARE(m_client.eventsNamed("WebChatChannel")[2]["session_history"][0]["session_id"].toInt(), id);
    QVERIFY(m_client.eventsNamed("WebChatChannel")[2]["agents"][0].toObject().contains("webchats_taken"));

    // Newest first in both histories; the events hold the texts as they are now.
    const QJsonObject own_ = m_client.send("GET", "/user/webchat/history?limit=25").object()["items"].toObject();
    QCOMPARE(own_["sessions"][0]["session_id"].toInt(), id);
    QCOMPARE(own_["sessions"][0]["session_input"][0]["input_value"].toString(), "  anna  schmidt ");
    const QJsonObject queue = m_client.send("GET", "/webchat/history?channelIds%5B%5D=71&limit=40").object();
    QCOMPARE(queue["sessions"][0]["session_id"].toInt(), id);
    const QJsonArray events =
        m_client.send("GET", sessionPath(id, "/history?limit=25&limit_from=0&order=DESC")).object()["items"]["events"]
            .toArray();
    // With order=DESC the end of the chat comes first and its start last.
    QCOMPARE(events.first()["event_type"].toString(), "end");
    QCOMPARE(events.last()["event_type"].toString(), "start");
    QStringList states;
    for (const QJsonValue& event : events) {
        // The events are newest first, so prepending each text turns the list into the order of
        // writing.
        if (event["event_type"].toString() == "text")
            states.prepend(event["msg_state"].toString() + ":" + event["text_msg"].toString());
    }
    // One entry for each message, in its present state: the agent's message was edited and then
    // deleted and appears just as "deleted:" with no text. The visitor's still reads "sent"
    // although it was confirmed.
    QCOMPARE(states, (QStringList{"sent:The code says 100%25 off", "deleted:"}));
}

// The path is what follows the chat's own path, except in the rows beginning with "visitor
// message" or "message 1", which refusals() turns into message paths once the ids are known.
void tst_demowebchats::refusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The statuses follow one scheme: 400 for a request that makes no sense, 403 for a user
    // without the right, 404 for an unknown chat or message, and 409 where the chat's state
    // forbids it, such as held already or ended.
    QTest::addColumn<int>("status");
    // "held": the user holds the chat; "colleague": a colleague does;
    // "waiting": nobody does; "ended": the user held it and the visitor left.
    QTest::newRow("reserve a colleague's") << "colleague" << QByteArray("POST") << "/action/reserve" << QByteArray() << 409;
    QTest::newRow("write in a colleague's") << "colleague" << QByteArray("POST") << "/message" << textBody("x") << 403;
    QTest::newRow("end a colleague's") << "colleague" << QByteArray("POST") << "/action/terminate" << QByteArray() << 403;
    QTest::newRow("return a colleague's") << "colleague" << QByteArray("POST") << "/action/unreserve" << QByteArray() << 403;
    QTest::newRow("type in a colleague's") << "colleague" << QByteArray("POST") << "/status/typing" << QByteArray() << 403;
    QTest::newRow("write before taking") << "waiting" << QByteArray("POST") << "/message" << textBody("x") << 403;
    QTest::newRow("reserve twice") << "held" << QByteArray("POST") << "/action/reserve" << QByteArray() << 409;
    // The text is a single blank, so a message of white space counts as empty.
    QTest::newRow("an empty message") << "held" << QByteArray("POST") << "/message" << textBody(" ") << 400;
    // Sent with the JSON content type like the other rows, so it is the body itself that is
    // refused.
    QTest::newRow("a form body") << "held" << QByteArray("POST") << "/message" << QByteArray("text_msg=x") << 400;
    QTest::newRow("another status") << "held" << QByteArray("POST") << "/status/dancing" << QByteArray() << 400;
    QTest::newRow("write after the end") << "ended" << QByteArray("POST") << "/message" << textBody("x") << 409;
    QTest::newRow("reserve after the end") << "ended" << QByteArray("POST") << "/action/reserve" << QByteArray() << 409;
    // An empty path addresses the chat itself, and the setup swaps in an id that no chat has.
    QTest::newRow("an unknown chat") << "none" << QByteArray("GET") << "" << QByteArray() << 404;
    QTest::newRow("no agent of the queue") << "not an agent" << QByteArray("GET") << "/message" << QByteArray() << 403;
    QTest::newRow("edit the visitor's") << "held" << QByteArray("POST") << "visitor message" << textBody("x") << 403;
    QTest::newRow("delete the visitor's") << "held" << QByteArray("DELETE") << "visitor message" << QByteArray() << 403;
    // What follows "visitor message" is kept and put behind the looked-up message id.
    QTest::newRow("confirm a colleague's") << "colleague" << QByteArray("POST") << "visitor message/status/delivered"
                                           << QByteArray() << 403;
    QTest::newRow("an unknown message") << "held" << QByteArray("DELETE") << "message 1" << QByteArray() << 404;
}

// A refused request answers its status and changes and pushes nothing, but
// writing to an ended chat also reports the fault on the channel.
void tst_demowebchats::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    int id = m_platform.openWebchat(sales, {{"text", "Hello"}});
    // An ended chat is reserved first as well, so that its refusal comes from the end and not from
    // a user who never held it.
    if (setup == "held" || setup == "ended")
        QCOMPARE(post(sessionPath(id, "/action/reserve")).status, 200);
    if (setup == "colleague") {
        const QJsonArray agents = m_platform.queuesState()["queues"][0]["members"].toArray();
        // The first member of this queue is the demo user, whom the "not an agent" setup removes,
        // so the second member serves as the colleague.
        QVERIFY(m_platform.colleagueReservesWebchat(id, agents[1]["pbx_user_id"].toString()));
    }
    if (setup == "ended")
        QVERIFY(m_platform.endWebchat(id));
    // The chat opened above stays unused in this row.
    if (setup == "none")
        id = 4000;
    if (setup == "not an agent") {
        const QJsonArray agents = m_platform.queuesState()["queues"][0]["members"].toArray();
        // The membership is removed by its own id, not by the user's pbx_user_id.
        QCOMPARE(m_client.send("DELETE", "/queue/801/member/" + agents[0]["id"].toString()).status, 200);
    }
    const QJsonObject before = m_platform.webchatsState();
    // Only now, so the events of opening, reserving or ending the chat are not among those
    // compared below.
    QVERIFY(m_client.listen());
    QString target = sessionPath(id, path);
    const QString visitorMessage = "visitor message";
    if (path.startsWith(visitorMessage)) {
        // Message ids are known at run time only. The chat's first message is the visitor's
        // "Hello" from openWebchat().
        const QJsonObject first = m_client.send("GET", sessionPath(id, "/message")).object();
        // For "visitor message/status/delivered", mid() leaves "/status/delivered", which gives
        // /user/webchat/message/<id>/status/delivered; for the bare name it leaves nothing.
        target = QStringLiteral("/user/webchat/message/%1%2")
                     .arg(first["messages"][0]["message_id"].toInt())
                     .arg(path.mid(visitorMessage.size()));
    } else if (path == "message 1") {
        target = "/user/webchat/message/1";
    }
    QCOMPARE(m_client.send(verb, target, body, "application/json").status, status);
    QCOMPARE(m_platform.webchatsState()["sessions"], before["sessions"]);
    // The marker is pushed after the request was answered. Once it has arrived, an event caused by
    // the request would be in the list too, so there is no need to wait a fixed time for nothing
    // to come.
    QCOMPARE(m_platform.pushEvent("Marker"), 1);
    QTRY_VERIFY(m_client.eventNames().contains("Marker"));
    QCOMPARE(m_client.eventNames(), setup == "ended" && path == "/message" ? QStringList({"WebChatFault", "Marker"})
                                                                           : QStringList{"Marker"});
}

// "own" is not a query but a switch: historyPages() then asks the user's own history, which has
// another path and another way of paging.
void tst_demowebchats::historyPages_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QSet<QString>>("channels");
    QTest::newRow("one channel") << "channelIds%5B%5D=71" << QSet<QString>{sales};
    QTest::newRow("every channel") << "" << QSet<QString>{sales, help};
    QTest::newRow("own") << "own" << QSet<QString>{sales, help};
}

// Pages newest end first, each chat once, until the total the pages give.
void tst_demowebchats::historyPages()
{
    QFETCH(QString, query);
    QFETCH(QSet<QString>, channels);
    const bool own = query == "own";
    QSet<int> seen;
    // Compared as text, "9999" sorts behind the time stamps of the history, so the first chat
    // passes.
    QString previousEnd = "9999";
    QString lastId;
    int total = -1;
    // The total is unknown until the first page is in, hence -1. With 90 chats and pages of 40 the
    // offsets are 0, 40 and 80, and the loop ends at 90.
    for (int from = 0; total < 0 || from < total;) {
        // The own history continues behind the last chat seen, named by from_session_id and left
        // out for the first page; the queue history continues from a count of rows.
        const QString path = own ? "/user/webchat/history?limit=25" + (lastId.isEmpty() ? "" : "&from_session_id=" + lastId)
                                 : QStringLiteral("/webchat/history?%1&limit=40&limit_from=%2&order=DESC").arg(query).arg(from);
        QJsonObject page = m_client.send("GET", path).object();
        if (own)
            page = page["items"].toObject();
        total = page["total_session_count"].toInt();
        const QJsonArray sessions = page["sessions"].toArray();
        // Also what ends the loop on a wrong total: an empty page would leave the offset where it
        // is and ask for the same page for ever.
        QVERIFY(!sessions.isEmpty());
        for (const QJsonValue& session : sessions) {
            QVERIFY(!seen.contains(session["session_id"].toInt()));
            seen.insert(session["session_id"].toInt());
            QVERIFY(channels.contains(session["channel_id"].toString()));
            // Time stamps of one format sort as text in the order of time. Equal ends are allowed.
            QVERIFY(session["terminated_utc"].toString() <= previousEnd);
            previousEnd = session["terminated_utc"].toString();
            QVERIFY(session.toObject().contains("session_input") && session.toObject().contains("cause_text"));
        }
        // Moves on by the rows received, not by the limit, so a short page leaves no gap.
        from += int(sessions.size());
        lastId = QString::number(sessions.last()["session_id"].toInt());
    }
    // No id came twice, so an equal count means that the pages gave the full set.
    QCOMPARE(seen.size(), total);
    // More than the larger page size of 40, so both ways of paging had to fetch a second page.
    QVERIFY(total > 40);
    QCOMPARE(m_client.send("GET", "/webchat/history?channelIds%5B%5D=79").status, 404);
    QCOMPARE(m_client.send("GET", "/user/webchat/history?from_session_id=1").status, 400);

    // The long chat's events come 25 at a time, newest first, until a short page.
    const int longChat = m_client.send("GET", "/webchat/history?channelIds%5B%5D=71&order=ASC&limit=1").object()["sessions"][0]["session_id"].toInt();
    int events = 0;
    QString previous = "9999";
    // The step adds the page's size before the next test, so it is the offset of the next page
    // too. With 110 events the offsets are 0, 25, 50, 75 and 100, and the last page of 10 ends the
    // loop.
    for (int got = 25; got == 25; events += got) {
        const QJsonArray page = m_client.send("GET", sessionPath(longChat, QStringLiteral("/history?limit=25&limit_from=%1&order=DESC").arg(events)))
                                    .object()["items"]["events"].toArray();
        got = int(page.size());
        for (const QJsonValue& event : page) {
            QVERIFY(event["added_utc"].toString() <= previous);
            previous = event["added_utc"].toString();
        }
    }
    // Over 100 events means that at least four full pages were fetched before the short one.
    QVERIFY(events > 100);
}

// On the web chat clock: a visitor without an agent leaves when its
// patience ends; one who replies confirms, types, answers and says good-bye;
// new visitors come while chats are generated.
void tst_demowebchats::theVisitors()
{
    QVERIFY(m_client.listen());
    const int impatient = m_platform.openWebchat(help, {{"text", "Anyone?"}, {"patience", 30}});
    // The patience of 30 has to hold for 29 steps and run out on the next one, so the border is
    // tested from both sides.
    QCOMPARE(m_platform.advanceWebchats(29)["ended"].toInt(), 0);
    QCOMPARE(m_platform.advanceWebchats(1)["ended"].toInt(), 1);
    QTRY_COMPARE(m_client.eventsNamed("WebChatSessionTerminate").size(), 1);
    QCOMPARE(m_client.eventsNamed("WebChatSessionTerminate")[0]["session_id"].toInt(), impatient);
    QCOMPARE(m_client.eventsNamed("WebChatSessionTerminate")[0]["cause_text"].toString(), "USER");

    const int id = m_platform.openWebchat(sales, {{"text", "Hello"}, {"replies", true}});
    QCOMPARE(post(sessionPath(id, "/action/reserve")).status, 200);
    // Drops the frames of the impatient visitor and of this chat's opening, so the counts below
    // start at zero and one WebChatSessionTerminate can be expected again.
    m_client.frames().clear();
    // The agent's own messages come back under the same event name, so the visitor's are picked
    // out by sender "0".
    const auto answers = [this] {
        int count = 0;
        for (const QJsonObject& message : m_client.eventsNamed("WebChatReceiveMessage"))
            count += message["pbx_user_id"].toString() == "0" ? 1 : 0;
        return count;
    };
    for (int round = 1; round <= 3; ++round) {
        const int sent = post(sessionPath(id, "/message"), textBody("How can I help?")).object()["message_id"].toInt();
        // One step is enough for the visitor's confirmation; the answer follows within the next
        // twenty. The counts are never cleared, so after round 2 there are two of each.
        m_platform.advanceWebchats(1);
        QTRY_COMPARE(m_client.eventsNamed("WebChatMessageDelivered").size(), round);
        QCOMPARE(m_client.eventsNamed("WebChatMessageDelivered").last()["message_id"].toInt(), sent);
        m_platform.advanceWebchats(20);
        QTRY_COMPARE(answers(), round);
    }
    // The third answer is the good-bye, which is why the loop runs three rounds.
    QCOMPARE(m_client.eventsNamed("WebChatReceiveMessage").last()["text_msg"].toString(), "Thank you, bye!");
    QList<int> typing;
    for (const QJsonObject& status : m_client.eventsNamed("WebChatPartStatus"))
        typing.append(status["status"].toInt());
    // 5 is the typing status known from anAgentsChat(). The visitor has to send 4 as well; the
    // order is not checked.
    QVERIFY(typing.contains(5) && typing.contains(4));
    m_platform.advanceWebchats(10);
    // Ten more steps after the good-bye the visitor has left by itself, without a terminate
    // request from the agent.
    QTRY_COMPARE(m_client.eventsNamed("WebChatSessionTerminate").size(), 1);
    QCOMPARE(m_client.eventsNamed("WebChatSessionTerminate")[0]["session_id"].toInt(), id);

    QVERIFY(m_platform.advanceWebchats(400, true)["opened"].toInt() >= 2);
    QVERIFY(!m_platform.webchatsState()["visitor"].toBool());
}

// Gives the test a QCoreApplication: the waits need an event loop for the sockets but no display.
QTEST_GUILESS_MAIN(tst_demowebchats)
#include "tst_demowebchats.moc"
