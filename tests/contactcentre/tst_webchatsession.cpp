// One live web chat: the session record and its visitor's form inputs, the
// view states of the list item base, message merging, runs and read state,
// paging, sending with the platform's echo, the agent's requests against the
// platform stand-in, assignment, delivery and the ownership of messages.
#include "backend/restapimanager.h"
#include "contactcentre/omnigroup.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contactcentre/webchatsessiondata.h"
#include "contacts/contact.h"
#include "tests/contactcentre/webchatstandin.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using sessionPtr = QSharedPointer<zuv::webchatSession>;
using messagePtr = QSharedPointer<zuv::webchatMessage>;

// Messages written by this user id count as own, and a chat assigned to it counts as assigned to
// me. A message author of "0" is the visitor.
const QString ownId = QStringLiteral("7");
// An agent found in the directory: a chat held by "12" resolves to the contact whose id is
// "12_user".
const QString colleagueId = QStringLiteral("12");
// Replies are registered under this path as it stands, but recorded requests are looked up with
// "/v1" in front of it.
const QString sessionPath = QStringLiteral("/user/webchat/session/s1");

// The id goes out as a string, as the platform sends it. Id 0 marks a message that the platform
// has not numbered yet; several such messages may exist side by side.
QJsonObject messageRecord(int id, const QString& author, const QString& text = QStringLiteral("hello"))
{
    return {{"message_id", QString::number(id)}, {"session_id", "s1"}, {"pbx_user_id", author},
            {"text_msg", text}, {"event_type", "text"}};
}

// The total in "count" is independent of the number of messages in the page, so a test can claim
// 250 and deliver 100. Ids ascend from first, with the visitor as author; a size of 0 gives an
// empty page.
QJsonObject messagePage(int count, int first, int size)
{
    QJsonArray messages;
    for (int id = first; id < first + size; ++id)
        messages.append(messageRecord(id, "0"));
    return {{"count", count}, {"messages", messages}};
}

// Ids in row order, so that one comparison checks content, order and duplicates together.
QStringList ids(const zuv::list& rows)
{
    QStringList result;
    for (const auto& item : rows.items())
        result.append(item->id());
    return result;
}

// The overload for a filtered view reads through getAt, so it returns the rows as the view shows
// them and not as the source list stores them.
QStringList ids(const zuv::listProxy& rows)
{
    QStringList result;
    for (int row = 0; row < rows.count(); ++row)
        result.append(rows.getAt(row)->id());
    return result;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot named with the suffix _data
// supplies the rows for its namesake. Each test builds its own sessions and messages on the
// context shared through m_standIn.
class tst_webchatsession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void listItemStates();
    void parseSession();
    void inputRecord_data();
    void inputRecord();
    void updateCopiesNewValues();
    void addMessage_data();
    void addMessage();
    void unreadCount();
    void paging();
    void firstSelectionFetchesOnce();
    void sendWithEcho_data();
    void sendWithEcho();
    void actionRequests_data();
    void actionRequests();
    void actionRefused_data();
    void actionRefused();
    void terminateEndedUnloads();
    void typingOncePerBurst();
    void assignment();
    void queueMembership();
    void delivery();
    void deliveredDeferredUntilExpanded();
    void editingOneAtATime();
    void endOnce();
    void messagesDoNotKeepSessionAlive();

private:
    // The default record has no agent, no unread count and no messages, which makes a free, open
    // and empty chat in group g1.
    sessionPtr session(const QJsonObject& record = {{"session_id", "s1"}, {"omnigroup_id", "g1"}});
    messagePtr message(const QJsonObject& record);
    // Waits for the REST manager's next count replies.
    void waitForReplies(QSignalSpy& replies, int count);

    webchatStandIn m_standIn;
    // A reference into m_standIn, so it must stay declared after it: members are initialised in
    // order of declaration.
    fakePlatformProcess& m_platform = m_standIn.platform;
};

void tst_webchatsession::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so a platform that cannot start is
    // reported once.
    QVERIFY2(m_standIn.start(), qPrintable(m_platform.errorString()));
}

void tst_webchatsession::init()
{
    // Runs before each test function and each data row. The tests count requests and notices from
    // zero, so they depend on this reset.
    QVERIFY2(m_standIn.reset(), qPrintable(m_platform.errorString()));
}

sessionPtr tst_webchatsession::session(const QJsonObject& record)
{
    auto made = sessionPtr::create(*m_standIn.context);
    // Set before parsing, so that the session already knows which form state it presents when the
    // inputs come in. The partial inputs are the ones of this state.
    made->setDefaultInputState(QSharedPointer<QString>::create("start"));
    made->parseFromJSON(record);
    return made;
}

messagePtr tst_webchatsession::message(const QJsonObject& record)
{
    // The message belongs to no session yet; it gets its session and its link to the previous
    // message when it is added to a chat.
    auto made = messagePtr::create(*m_standIn.context);
    made->parseFromJSON(record);
    return made;
}

void tst_webchatsession::waitForReplies(QSignalSpy& replies, int count)
{
    // The count is the total since the spy was made, so a test waits for 1 and then for 2. The spy
    // has to exist before the request is sent, and the comparison is exact: one reply too many
    // fails as well.
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), count, scaledMs(15000));
}

void tst_webchatsession::listItemStates()
{
    auto chat = session();
    QSignalSpy changed(chat.data(), &zuv::listItem::dataChanged);
    QSignalSpy loading(chat.data(), &zuv::webchatListItem::isLoadingChanged);
    QSignalSpy unloaded(chat.data(), &zuv::webchatListItem::isUnloadedChanged);

    const QDateTime when = QDateTime::currentDateTime();
    chat->setEndedWhen(when);
    // Repeating the same time must do no harm. The number of signals is left open here, since only
    // at least one change is required.
    chat->setEndedWhen(when);
    QVERIFY(chat->isEnded());
    QVERIFY(changed.count() >= 1);
    const int afterEnd = int(changed.count());
    // An invalid time takes the end back, and the view has to hear of that too, hence the
    // comparison with the count taken before.
    chat->setEndedWhen({});
    QVERIFY(!chat->isEnded());
    QVERIFY(changed.count() > afterEnd);

    chat->setIsLoading(true);
    chat->setIsLoading(true);
    chat->setIsUnloaded(true);
    chat->setIsUnloaded(true);
    // Each setter was called twice with the same value, so one signal shows that an unchanged
    // value is not announced.
    QCOMPARE(loading.count(), 1);
    QCOMPARE(unloaded.count(), 1);
}

void tst_webchatsession::parseSession()
{
    auto group = QSharedPointer<zuv::omnigroup>::create();
    group->parseFromJSON({{"id", "g1"}, {"name", "Support"}});
    // The session finds its channel name by looking up its omnigroup_id in this list, so the group
    // must be in the context before the name is read.
    m_standIn.context->omnigroupList.append(group);

    // The rows cover a value with blanks around it, a record without a state, an ordinary form
    // field, a phone number, and an input of the end state that must stay out of the partial view.
    const QJsonArray inputs{
        QJsonObject{{"session_state", "start"}, {"input_key", "name"}, {"input_value", "  Vera Visitor "}},
        QJsonObject{{"input_key", "email"}, {"input_value", "vera@example.org"}},
        QJsonObject{{"session_state", "start"}, {"input_key", "order"}, {"input_value", "A-17"}},
        QJsonObject{{"session_state", "start"}, {"input_key", "callbacknumber"}, {"input_value", "0701234567"}},
        QJsonObject{{"session_state", "end"}, {"input_key", "rating"}, {"input_value", "5"}},
    };
    auto chat = session({{"session_id", "s1"}, {"omnigroup_id", "g1"}, {"unread_message_count", 3},
                         {"created_utc", "2026-12-16T10:00:00Z"}, {"language", "sv"}, {"pbx_user_id", colleagueId},
                         {"input", inputs}});

    QCOMPARE(chat->id(), QString("s1"));
    QCOMPARE(chat->omnigroupId(), QString("g1"));
    QCOMPARE(chat->language(), QString("sv"));
    QCOMPARE(chat->channelName(), QString("Support"));
    // The platform sends UTC and the session keeps local time. The expected value is converted in
    // the same way, so the test holds in any time zone.
    QCOMPARE(chat->createdWhen(), QDateTime::fromString("2026-12-16T10:00:00Z", Qt::ISODate).toLocalTime());
    QVERIFY(!chat->isEnded());
    QCOMPARE(chat->unreadMessageCount(), 3);
    QVERIFY(chat->isReserved());
    QCOMPARE(chat->assignedAgent()->id(), QString("12_user"));
    QVERIFY(!chat->isAssignedToMe());

    QCOMPARE(chat->remoteName(), QString("Vera Visitor"));
    QCOMPARE(chat->remoteEmail(), QString("vera@example.org"));
    QCOMPARE(chat->remotePhonenumber(), QString("0701234567"));
    // An input's id is its state and key joined by a bar. The full list keeps the order of the
    // record, and the email input without a state falls under "start".
    QCOMPARE(ids(*chat->inputs()),
             QStringList({"start|name", "start|email", "start|order", "start|callbacknumber", "end|rating"}));
    // The partial view differs from the list in three ways: the name is left out, the "end" input
    // is filtered away, and the rest is sorted, so callbacknumber comes before email although it
    // arrived last of the three.
    QCOMPARE(ids(*chat->partialInputs()), QStringList({"start|callbacknumber", "start|email", "start|order"}));

    // An agent id of "0" means that nobody holds the chat. Without an omnigroup_id no group
    // matches, and the channel name is empty.
    auto ended = session({{"session_id", "s2"}, {"terminated_utc", "2026-12-16T11:00:00Z"}, {"pbx_user_id", "0"}});
    QVERIFY(ended->isEnded());
    QVERIFY(!ended->isReserved());
    QCOMPARE(ended->channelName(), QString());
}

void tst_webchatsession::inputRecord_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");

    // The blanks around the value are trimmed, while the given state and type are kept.
    QTest::newRow("full") << QJsonObject{{"session_state", "end"}, {"input_key", "rating"}, {"input_value", " 5 "},
                                         {"input_type", "int"}}
                          << "end|rating" << "end" << "5" << "int";
    QTest::newRow("defaults") << QJsonObject{{"input_key", "email"}} << "start|email" << "start" << "" << "string";
    // Without a key the id stays empty and does not become "start|", although the state still gets
    // its default.
    QTest::newRow("no key, no id") << QJsonObject{{"input_value", "x"}} << "" << "start" << "x" << "string";
    QTest::newRow("markup stays text") << QJsonObject{{"input_key", "name"}, {"input_value", "<b>Bo</b>"}}
                                       << "start|name" << "start" << "<b>Bo</b>" << "string";
}

void tst_webchatsession::inputRecord()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, id);
    QFETCH(QString, state);
    QFETCH(QString, value);
    QFETCH(QString, type);

    zuv::webchatSessionData input;
    QVERIFY(input.parseFromJSON(record));
    QCOMPARE(input.id(), id);
    QCOMPARE(input.state(), state);
    QCOMPARE(input.value(), value);
    QCOMPARE(input.type(), type);
    // There is nothing to copy from a null item, and the return value says so.
    QVERIFY(!input.update(nullptr));
}

// The manager hands a listed session the platform's newer record; the
// listed object must take its values and keep its messages.
void tst_webchatsession::updateCopiesNewValues()
{
    auto listed = session();
    listed->addMessage(message(messageRecord(1, "0")));
    // Each value differs from the listed session: group, agent, end, unread count and inputs. A
    // field that update forgets to copy therefore shows up below.
    auto newer = session({{"session_id", "s1"}, {"omnigroup_id", "g2"}, {"pbx_user_id", colleagueId},
                          {"terminated_utc", "2026-12-16T11:00:00Z"}, {"unread_message_count", 2},
                          {"input", QJsonArray{QJsonObject{{"input_key", "name"}, {"input_value", "Vera"}}}}});

    QSignalSpy changed(listed.data(), &zuv::listItem::dataChanged);
    QVERIFY(listed->update(newer));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(listed->omnigroupId(), QString("g2"));
    QVERIFY(listed->isEnded());
    QVERIFY(listed->isReserved());
    QCOMPARE(listed->assignedAgent()->id(), QString("12_user"));
    // The platform's 2 stands, although the listed chat holds only one message.
    QCOMPARE(listed->unreadMessageCount(), 2);
    QCOMPARE(listed->remoteName(), QString("Vera"));
    // The newer record carries no messages, so copying must leave the list alone; message 1 is
    // still there.
    QCOMPARE(ids(*listed->messages()), QStringList({"1"}));

    QCOMPARE(ids(*listed->inputs()), QStringList({"start|name"}));

    // A chat on screen already shows its inputs: the header's view follows.
    auto shown = session({{"session_id", "s2"},
                          {"input", QJsonArray{QJsonObject{{"input_key", "email"}, {"input_value", "a@b.example"}}}}});
    // Reading the view before the update matters: the checks below must see a view already in use
    // follow the change, not one first read afterwards.
    QCOMPARE(ids(*shown->partialInputs()), QStringList({"start|email"}));
    QVERIFY(shown->update(session({{"session_id", "s2"},
                                   {"input", QJsonArray{QJsonObject{{"input_key", "order"}, {"input_value", "7"}},
                                                        QJsonObject{{"input_key", "name"}, {"input_value", "V"}}}}})));
    // The inputs are replaced, not merged. The email input is gone, which also empties remoteEmail
    // further down.
    QCOMPARE(ids(*shown->inputs()), QStringList({"start|order", "start|name"}));
    QCOMPARE(ids(*shown->partialInputs()), QStringList({"start|order"}));
    QCOMPARE(shown->remoteEmail(), QString());
    QCOMPARE(shown->remoteName(), QString("V"));

    QVERIFY(!listed->update(nullptr));
    // An item of another type cannot update a session; it is refused with false, just as null is.
    QVERIFY(!listed->update(QSharedPointer<zuv::webchatSessionData>::create()));
}

void tst_webchatsession::addMessage_data()
{
    QTest::addColumn<QList<QJsonObject>>("added");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<QString>("lastPrevious");
    // Row insertions when the messages come as one page.
    QTest::addColumn<int>("pageInsertions");

    // A system event without an id of its own. Unlike an unsent text, it must not become a row.
    QJsonObject system = messageRecord(0, "0");
    system["event_type"] = "join";
    struct addition
    {
        const char* name;
        QList<QJsonObject> added;
        QStringList rows;
        QString lastText;
        QString lastPrevious;
        int pageInsertions;
    };
    // Each case lists the records in order of arrival, the row ids expected, the text of the last
    // row, the id before it, and the number of insertions when all arrive as one page.
    const QList<addition> additions{
        {"unsent non-text ignored", {messageRecord(1, "0"), system}, {"1"}, "hello", "", 1},
        {"unsent text taken", {messageRecord(1, "0"), messageRecord(0, ownId)}, {"1", "0"}, "hello", "1", 1},
        {"two unsent texts are two rows",
         {messageRecord(0, ownId, "one"), messageRecord(0, ownId, "two")},
         {"0", "0"},
         "two",
         "0",
         1},
        {"same id as last updates in place",
         {messageRecord(1, "0"), messageRecord(2, "0"), messageRecord(2, "0", "edited")},
         {"1", "2"},
         "edited",
         "1",
         1},
        {"older id updates in place, links kept",
         {messageRecord(1, "0"), messageRecord(2, "0"), messageRecord(3, ownId), messageRecord(2, "0", "edited")},
         {"1", "2", "3"},
         "hello",
         "2",
         1},
        {"new rows after an update in place",
         {messageRecord(1, "0"), messageRecord(2, "0"), messageRecord(1, "0", "edited"), messageRecord(3, ownId)},
         {"1", "2", "3"},
         "hello",
         "2",
         2},
    };
    // Every case runs twice on the same data. Only the end of the row's name tells addMessage
    // which way to add the messages, so the two suffixes must match the check made there.
    for (const addition& row : additions) {
        QTest::addRow("%s, one by one", row.name)
            << row.added << row.rows << row.lastText << row.lastPrevious << row.pageInsertions;
        QTest::addRow("%s, as one page", row.name)
            << row.added << row.rows << row.lastText << row.lastPrevious << row.pageInsertions;
    }
}

void tst_webchatsession::addMessage()
{
    QFETCH(QList<QJsonObject>, added);
    QFETCH(QStringList, rows);
    QFETCH(QString, lastText);
    QFETCH(QString, lastPrevious);
    QFETCH(int, pageInsertions);

    auto chat = session();
    // A chat only listed has no messages yet, and no oldest one.
    QVERIFY(!chat->isOldestMessage(rows.first()));
    // Counts insertions, not rows. In the last case messages 1 and 2 go in together, the edit of 1
    // ends that run, and 3 goes in alone, which makes two.
    QSignalSpy inserted(chat->messages(), &QAbstractItemModel::rowsInserted);
    const bool asPage = QByteArray(QTest::currentDataTag()).endsWith("as one page");
    QList<QSharedPointer<zuv::webchatMessage>> page;
    // Each record becomes a message object of its own, even when its id came before, so an update
    // in place has to copy values into the row already listed.
    for (const QJsonObject& record : added) {
        if (asPage)
            page.append(message(record));
        else
            chat->addMessage(message(record));
    }
    if (asPage) {
        chat->addMessages(page);
        QCOMPARE(inserted.count(), pageInsertions);
    }
    QCOMPARE(ids(*chat->messages()), rows);
    for (int row = 0; row < chat->messages()->count(); ++row) {
        // Checks the whole chain and not just the last link: each row points back at its session
        // and at the very object in the row above, and the first row at nothing.
        auto item = chat->messages()->getAt(row).staticCast<zuv::webchatMessage>();
        QCOMPARE(item->session(), chat);
        const auto before = row > 0 ? chat->messages()->getAt(row - 1) : nullptr;
        QCOMPARE(item->previousMessage().data(), before.data());
    }
    auto last = chat->messages()->getAt(chat->messages()->count() - 1).staticCast<zuv::webchatMessage>();
    QCOMPARE(last->textContent(), lastText);
    QCOMPARE(last->previousMessage() ? last->previousMessage()->id() : QString(), lastPrevious);
    QVERIFY(chat->isOldestMessage(rows.first()));
    QVERIFY(!chat->isOldestMessage("99"));
    // The chat is not expanded, so each row counts as unread. The user's own messages count too:
    // rows "1" and "0" give 2.
    QCOMPARE(chat->unreadMessageCount(), chat->messages()->count());
}

void tst_webchatsession::unreadCount()
{
    // The platform's count covers messages that are not loaded yet, so the session starts at 3
    // with an empty list.
    auto chat = session({{"session_id", "s1"}, {"unread_message_count", 3}});
    QCOMPARE(chat->unreadMessageCount(), 3);
    QSignalSpy counted(chat.data(), &zuv::webchatSession::unreadMessageCountChanged);

    chat->addMessage(message(messageRecord(1, "0")));
    // The count behaves as the larger of the platform's number and the unread rows held here: with
    // 3 and 1 it stays 3, and no signal is due.
    QCOMPARE(chat->unreadMessageCount(), 3);
    QCOMPARE(counted.count(), 0);

    chat->setUnreadMessageCount(0);
    // With the platform's number at 0, the one unread row held here still counts.
    QCOMPARE(chat->unreadMessageCount(), 1);
    chat->addMessage(message(messageRecord(2, "0")));
    QCOMPARE(chat->unreadMessageCount(), 2);

    // Opening the chat reads what it holds, and a message arriving while it is open is read at
    // once.
    chat->setIsExpanded(true);
    QCOMPARE(chat->unreadMessageCount(), 0);
    chat->addMessage(message(messageRecord(3, "0")));
    QCOMPARE(chat->unreadMessageCount(), 0);
    // The three changes are 3 to 1, 1 to 2 and 2 to 0. The message added to the open chat leaves
    // the count at 0 and sends no signal.
    QCOMPARE(counted.count(), 3);
}

void tst_webchatsession::paging()
{
    const QString path = sessionPath + "/message";
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto chat = session({{"session_id", "s1"}, {"unread_message_count", 3}});

    // The middle page claims a total of 999 and the last one 250 again; the session must end with
    // the total of the latest page and with all 250 rows.
    const QList<QJsonObject> pages{messagePage(250, 1, 100), messagePage(999, 101, 100), messagePage(250, 201, 50)};
    for (int page = 0; page < pages.size(); ++page) {
        // The pages share one path and differ only in the query, so the reply has to be exchanged
        // before each fetch.
        QVERIFY(m_platform.setReply("GET", path, {{"status", 200}, {"json", pages.at(page)}}));
        chat->fetchMessages();
        chat->fetchMessages(); // a page is outstanding: nothing more is asked
        waitForReplies(replies, page + 1);
        QVERIFY(!chat->isLoading());
    }
    QCOMPARE(chat->messageTotal(), 250);
    QCOMPARE(chat->messages()->count(), 250);
    // The 250 unread rows now outnumber the platform's 3.
    QCOMPARE(chat->unreadMessageCount(), 250);

    const QJsonArray seen = m_platform.requestsTo("GET", "/v1" + path);
    QCOMPARE(seen.size(), 3);
    // The offset is the number of messages already held: 0, then 100, then 200.
    QCOMPARE(seen.at(0)["query"].toString(), QString("limit=100&limit_from=0"));
    QCOMPARE(seen.at(1)["query"].toString(), QString("limit=100&limit_from=100"));
    QCOMPARE(seen.at(2)["query"].toString(), QString("limit=100&limit_from=200"));

    // With 250 of 250 messages held there is nothing left to ask for, and the chat must not be
    // left in its loading state.
    chat->fetchMessages();
    QVERIFY(!chat->isLoading());

    // A failed page lets the next selection ask again, and is told.
    auto failing = session({{"session_id", "s2"}});
    QVERIFY(m_platform.setFailure("GET", "/user/webchat/session/s2/message", 500));
    failing->fetchMessages();
    // The spy counts on across both sessions: three pages came before, so the failed one is the
    // fourth reply.
    waitForReplies(replies, 4);
    QVERIFY(!failing->isLoading());
    // This flag must fall back on failure, or the chat would pass for fetched and stay empty.
    QVERIFY(!failing->messagesRequested());
    QCOMPARE(m_standIn.context->shown.size(), 1);
}

// The page arrives while the chat is open: its newest visitor message is
// confirmed delivered as well.
void tst_webchatsession::firstSelectionFetchesOnce()
{
    // Messages 1 and 2 are both the visitor's, so the confirmation has to name 2.
    QVERIFY(m_platform.setReply("GET", sessionPath + "/message",
                                {{"status", 200}, {"json", messagePage(2, 1, 2)}}));
    QVERIFY(m_platform.setReply("POST", "/user/webchat/message/{id}/status/delivered",
                                {{"status", 200}, {"json", QJsonObject{}}}));
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto chat = session();
    chat->setIsSelected(true);
    QVERIFY(chat->isExpanded());
    // One reply is for the page and one for the delivery confirmation that follows it.
    waitForReplies(replies, 2);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/user/webchat/message/2/status/delivered").size(), 1);
    chat->setIsSelected(false);
    QVERIFY(!chat->isExpanded());
    chat->setIsSelected(true);
    // A request that should not happen cannot be awaited, so a surplus fetch gets a short while to
    // show up before the count.
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requestsTo("GET", "/v1" + sessionPath + "/message").size(), 1);
    QCOMPARE(chat->messages()->count(), 2);
    QCOMPARE(chat->unreadMessageCount(), 0);
}

void tst_webchatsession::sendWithEcho_data()
{
    QTest::addColumn<bool>("echoFirst");
    QTest::newRow("echo before the reply") << true;
    QTest::newRow("echo after the reply") << false;
}

void tst_webchatsession::sendWithEcho()
{
    QFETCH(bool, echoFirst);

    // The text holds "%25", so decoding or formatting it anywhere on the way would change it. It
    // must come back and go out letter for letter.
    const QJsonObject platformCopy = messageRecord(57, ownId, "100%25 sure");
    QVERIFY(m_platform.setReply("POST", sessionPath + "/message", {{"status", 200}, {"json", platformCopy}}));
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto chat = session();
    // An earlier message gives the sent one a predecessor, so the link can be checked after the id
    // has changed.
    chat->addMessage(message(messageRecord(56, "0")));

    chat->sendMessage("100%25 sure");
    QVERIFY(chat->isLoading());
    // The text is shown at once as a local row with id "0"; the platform's number replaces it
    // later.
    QCOMPARE(ids(*chat->messages()), QStringList({"56", "0"}));
    // The reply is only handled once the event loop runs, inside waitForReplies. An echo added
    // before that call therefore always comes first, without any timing.
    if (echoFirst)
        chat->addMessage(message(platformCopy));
    waitForReplies(replies, 1);
    if (!echoFirst)
        chat->addMessage(message(platformCopy));

    QVERIFY(!chat->isLoading());
    // In either order there is one row for the message: the local "0" has become 57, and whichever
    // of echo and reply comes second adds nothing.
    QCOMPARE(ids(*chat->messages()), QStringList({"56", "57"}));
    auto sent = chat->messages()->getAt(1).staticCast<zuv::webchatMessage>();
    QCOMPARE(sent->textContent(), QString("100%25 sure"));
    QVERIFY(sent->isOwn());
    QCOMPARE(sent->previousMessage()->id(), QString("56"));

    const QJsonArray seen = m_platform.requestsTo("POST", "/v1" + sessionPath + "/message");
    QCOMPARE(seen.size(), 1);
    // Compares the raw body, so a further field or another spacing fails too.
    QCOMPARE(seen.first()["body"].toString(), QString(R"({"text_msg":"100%25 sure"})"));
    QCOMPARE(fakePlatformProcess::header(seen.first().toObject(), "Content-Type"), QString("application/json"));
}

void tst_webchatsession::actionRequests_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");

    QTest::newRow("reserve") << "reserve" << "/action/reserve";
    QTest::newRow("unreserve") << "unreserve" << "/action/unreserve";
    QTest::newRow("terminate") << "terminate" << "/action/terminate";
}

// Asked twice before the answer, each goes once; once answered it may go again.
void tst_webchatsession::actionRequests()
{
    QFETCH(QString, action);
    QFETCH(QString, path);

    QVERIFY(m_platform.setReply("POST", sessionPath + path, {{"status", 200}, {"json", QJsonObject{}}}));
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto chat = session();
    // The action is called by name through the meta-object system, so each name in the data must
    // be a method invokable without arguments.
    const std::function<void()> run = [&] { QMetaObject::invokeMethod(chat.data(), action.toUtf8().constData()); };
    run();
    run();
    waitForReplies(replies, 1);
    // Shows that the guard against doubles covers only the time until the answer; a third call
    // after it goes out.
    run();
    waitForReplies(replies, 2);
    QCOMPARE(m_platform.requestsTo("POST", "/v1" + sessionPath + path).size(), 2);
    // Counts requests to any path, so an action that also called something else would be noticed.
    QCOMPARE(m_platform.requests().size(), 2);
    // After an accepted reserve the wish stays noted, because the chat should open when the
    // assignment arrives. It does not block a further request, as the second one above shows.
    QCOMPARE(chat->isReserveRequested(), action == "reserve");
    // An accepted request is not yet an assignment: the chat counts as reserved only once an agent
    // id is set.
    QVERIFY(!chat->isReserved());
    QVERIFY(m_standIn.context->shown.isEmpty());
}

void tst_webchatsession::actionRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("notice");

    QTest::newRow("reserve") << "reserve" << "/action/reserve" << "Chat not taken";
    QTest::newRow("unreserve") << "unreserve" << "/action/unreserve" << "Chat not returned to the queue";
    QTest::newRow("terminate") << "terminate" << "/action/terminate" << "Chat not ended";
    QTest::newRow("send") << "send" << "/message" << "Message not sent";
}

void tst_webchatsession::actionRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, notice);

    QVERIFY(m_platform.setFailure("POST", sessionPath + path, 409));
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto chat = session();
    // Sending takes a text and so cannot be called by its name alone like the other actions.
    if (action == "send")
        chat->sendMessage("hi");
    else
        QMetaObject::invokeMethod(chat.data(), action.toUtf8().constData());
    waitForReplies(replies, 1);

    QCOMPARE(m_standIn.context->shown.size(), 1);
    QCOMPARE(m_standIn.context->shown.first().data.value("headerText").toString(), notice);
    // A refused reserve must withdraw the wish, or a later assignment would open the chat unasked.
    QVERIFY(!chat->isReserveRequested());
    QVERIFY(!chat->isLoading());
    QVERIFY(!chat->isEnded());
    // A refused send leaves the local message, unsent.
    QCOMPARE(chat->messages()->count(), action == "send" ? 1 : 0);

    // The flag is clear again: the next attempt is sent.
    QVERIFY(m_platform.clearFailures());
    if (action != "send") {
        QMetaObject::invokeMethod(chat.data(), action.toUtf8().constData());
        // The spy counts finished replies whatever their status, so this shows that a second
        // request went out, not that it succeeded.
        waitForReplies(replies, 2);
    }
}

void tst_webchatsession::terminateEndedUnloads()
{
    auto chat = session();
    chat->end(QDateTime::currentDateTime(), "USER", "left");
    // The spy is made after the end, so it counts only what terminate causes.
    QSignalSpy unload(chat.data(), &zuv::webchatSession::unloadRequested);
    // The platform has nothing left to end here. The same call then only asks for the chat to be
    // unloaded, and the request count below stays at 0.
    chat->terminate();
    QCOMPARE(unload.count(), 1);
    QTest::qWait(scaledMs(100));
    QCOMPARE(m_platform.requests().size(), 0);
}

void tst_webchatsession::typingOncePerBurst()
{
    // One reply serves both states, since the last part of the path is a placeholder for "typing"
    // or "idle".
    QVERIFY(m_platform.setReply("POST", sessionPath + "/status/{status}", {{"status", 200}, {"json", QJsonObject{}}}));
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto chat = session();
    QSignalSpy typing(chat.data(), &zuv::webchatSession::isTypingChanged);
    for (int key = 0; key < 5; ++key)
        chat->setIsTyping(true);
    chat->setIsTyping(false);
    chat->setIsTyping(false);
    waitForReplies(replies, 2);
    // Five keystrokes make one change and the two stops another: only a change of state is
    // announced and sent.
    QCOMPARE(typing.count(), 2);
    QCOMPARE(m_platform.requestsTo("POST", "/v1" + sessionPath + "/status/typing").size(), 1);
    QCOMPARE(m_platform.requestsTo("POST", "/v1" + sessionPath + "/status/idle").size(), 1);
}

void tst_webchatsession::assignment()
{
    // Being assigned selects the chat, which fetches its messages. An empty page answers that
    // request.
    QVERIFY(m_platform.setReply("GET", sessionPath + "/message", {{"status", 200}, {"json", messagePage(0, 1, 0)}}));
    auto chat = session();
    QSignalSpy reserved(chat.data(), &zuv::webchatSession::isReservedChanged);

    // A colleague takes it: reserved, not selected.
    chat->setAssignedAgentId(colleagueId);
    QVERIFY(chat->isReserved());
    QVERIFY(!chat->isSelected());
    QVERIFY(!chat->isAssignedToMe());
    // A release names the agent who lets go. One for somebody other than the holder is ignored, so
    // the colleague keeps the chat.
    chat->clearAssignedAgent(ownId);
    QVERIFY(chat->isReserved());
    chat->clearAssignedAgent(colleagueId);
    QVERIFY(!chat->isReserved());
    QCOMPARE(chat->assignedAgent(), nullptr);

    // The user asked for it: it opens when the platform assigns it.
    chat->setIsReserveRequested(true);
    chat->setAssignedAgentId(ownId);
    QVERIFY(chat->isAssignedToMe());
    QCOMPARE(chat->assignedAgent(), m_standIn.context->ownUserEntry);
    QVERIFY(chat->isSelected());
    QVERIFY(chat->isExpanded());
    // Release undoes both the selection and the wish, so a later assignment does not open the chat
    // by itself.
    chat->clearAssignedAgent(ownId);
    QVERIFY(!chat->isSelected());
    QVERIFY(!chat->isReserveRequested());
    // Four changes: the colleague takes it and lets go, then the user does the same. The release
    // that was ignored adds none.
    QCOMPARE(reserved.count(), 4);

    // An agent the directory lacks still holds the chat.
    chat->setAssignedAgentId("77");
    // Being reserved depends on the agent id and not on finding a contact for it.
    QVERIFY(chat->isReserved());
    QCOMPARE(chat->assignedAgent(), nullptr);

    // Without an own entry there is nobody to compare with, so both questions are answered with
    // no.
    m_standIn.context->setOwnUserEntry(nullptr);
    QVERIFY(!chat->isAssignedToMe());
    QVERIFY(!chat->iAmMemberOfQueue());
}

void tst_webchatsession::queueMembership()
{
    auto chat = session();
    QVERIFY(!chat->iAmMemberOfQueue());
    // Membership is found in two steps: the queue whose omnigroup id equals the chat's, then the
    // own user among its members. The checks in between show that the queue alone is not enough.
    auto channelQueue = QSharedPointer<zuv::queue>::create(*m_standIn.context);
    channelQueue->setPbxOmnigroupId("g1");
    m_standIn.context->queueList.append(channelQueue);
    QVERIFY(!chat->iAmMemberOfQueue());

    auto agent = QSharedPointer<zuv::queueMember>::create(*m_standIn.context);
    agent->setUserId(ownId);
    channelQueue->members()->append(agent);
    QVERIFY(chat->iAmMemberOfQueue());

    // The user is in a queue, but not in the one for group g9.
    auto other = session({{"session_id", "s2"}, {"omnigroup_id", "g9"}});
    QVERIFY(!other->iAmMemberOfQueue());
}

void tst_webchatsession::delivery()
{
    auto chat = session();
    // Visitor and own messages alternate up to 4, then two visitor messages follow, so marking one
    // side must skip rows of the other.
    for (const QJsonObject& record : {messageRecord(1, "0"), messageRecord(2, ownId), messageRecord(3, "0"),
                                      messageRecord(4, ownId), messageRecord(5, "0"), messageRecord(6, "0")})
        chat->addMessage(message(record));
    const auto delivered = [&] {
        QStringList result;
        for (const auto& item : chat->messages()->items()) {
            if (item.staticCast<zuv::webchatMessage>()->isDelivered())
                result.append(item->id());
        }
        return result;
    };
    const auto at = [&](int row) { return chat->messages()->getAt(row).staticCast<zuv::webchatMessage>(); };

    // Row 1 is the user's message 2. The visitor's message 1 above it stays unmarked, as does own
    // message 4 below it.
    chat->markOwnMessagesDeliveredUpTo(at(1));
    QCOMPARE(delivered(), QStringList({"2"}));
    // One visitor message is already delivered, so the next call has to cope with a row marked
    // before.
    at(0)->setIsDelivered(true);
    // Up to message 5 this adds 3 and 5; own message 4 lies between them and is left out, and 6
    // comes after the limit.
    chat->markVisitorMessagesDeliveredUpTo(at(4));
    QCOMPARE(delivered(), QStringList({"1", "2", "3", "5"}));
    chat->markVisitorMessagesDeliveredUpTo(at(5));
    QCOMPARE(delivered(), QStringList({"1", "2", "3", "5", "6"}));
}

void tst_webchatsession::deliveredDeferredUntilExpanded()
{
    QVERIFY(m_platform.setReply("POST", "/user/webchat/message/{id}/status/delivered",
                                {{"status", 200}, {"json", QJsonObject{}}}));
    // The newest message of the page is the user's own, so the confirmation must go back to the
    // visitor's message 8.
    QVERIFY(m_platform.setReply("GET", sessionPath + "/message",
                                {{"status", 200},
                                 {"json", QJsonObject{{"count", 2},
                                                      {"messages", QJsonArray{messageRecord(8, "0"),
                                                                              messageRecord(9, ownId)}}}}}));
    QSignalSpy replies(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    auto chat = session();
    // The chat is closed and empty, so there is nothing to confirm yet; the session only remembers
    // that a confirmation is due.
    chat->updateDeliveredStatusForLatestReceivedMessage();
    QVERIFY(chat->deliveredStatusDeferred());

    // Opening the chat fetches the page and then sends the confirmation held back: two replies,
    // after which nothing is deferred.
    chat->setIsSelected(true);
    waitForReplies(replies, 2);
    QVERIFY(!chat->deliveredStatusDeferred());
    QCOMPARE(m_platform.requestsTo("POST", "/v1/user/webchat/message/8/status/delivered").size(), 1);
}

void tst_webchatsession::editingOneAtATime()
{
    auto chat = session();
    for (const QJsonObject& record : {messageRecord(1, ownId), messageRecord(2, "0"), messageRecord(3, ownId)})
        chat->addMessage(message(record));
    const auto at = [&](int row) { return chat->messages()->getAt(row).staticCast<zuv::webchatMessage>(); };
    // The first message is put into editing directly, so the session has to find it in the list by
    // itself when another one starts.
    at(0)->setIsEditing(true, false);
    // The session both stops the other message and sets the state on the one passed in, which
    // nothing here has done before.
    chat->onMessageEditingChanged(at(2), true);
    QVERIFY(!at(0)->isEditing());
    QVERIFY(at(2)->isEditing());
    chat->onMessageEditingChanged(at(2), false);
    QVERIFY(!at(2)->isEditing());
}

void tst_webchatsession::endOnce()
{
    auto chat = session();
    const QDateTime first = QDateTime::currentDateTime();
    chat->end(first, "AGENT", "done");
    // A second end differs in time, side and reason, and none of the three may replace what the
    // first one recorded.
    chat->end(first.addSecs(60), "USER", "later");
    QVERIFY(chat->isEnded());
    QCOMPARE(chat->endedWhen(), first);
    QCOMPARE(chat->endedBy(), QString("AGENT"));
    QCOMPARE(chat->endedReasonText(), QString("done"));
}

void tst_webchatsession::messagesDoNotKeepSessionAlive()
{
    auto chat = session();
    for (int id = 1; id <= 3; ++id)
        chat->addMessage(message(messageRecord(id, id % 2 ? "0" : ownId)));
    // Weak pointers observe without owning. The shared pointer made by the cast is gone at the end
    // of the statement, so it cannot keep the message alive.
    const QPointer<zuv::webchatMessage> last = chat->messages()->getAt(2).staticCast<zuv::webchatMessage>().data();
    const QPointer<zuv::webchatSession> alive = chat.data();
    // This drops the test's only strong reference. If messages held their session strongly, the
    // two would keep each other alive and neither pointer would turn null.
    chat.reset();
    QVERIFY(alive.isNull());
    QVERIFY(last.isNull());
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the declaration.
QTEST_MAIN(tst_webchatsession)
#include "tst_webchatsession.moc"
