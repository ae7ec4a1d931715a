// Web chat messages: platform records read with their authors, delivery and
// states, runs of one author, the display time on a manual clock, copies,
// and the edit, delete and delivered requests against the platform
// stand-in.
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "tests/contactcentre/webchatstandin.h"
#include "tests/support/manualclock.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using messagePointer = QSharedPointer<zuv::webchatMessage>;

class tst_webchatmessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void parseWithoutOwnUserReadsNothing();
    void deliveredAndStates_data();
    void deliveredAndStates();
    void runs_data();
    void runs();
    void createdWhenText_data();
    void createdWhenText();
    void initAndUpdate();
    void editAndDeleteRequests();
    void deliveredRequestMarksTheSession();
    void failedDeliveredChangesNothing();
    void oneOwnMessageInTheEditor();

private:
    messagePointer parsed(const QByteArray& json) const;
    // A session holding visitor messages "1".."3", none delivered.
    QSharedPointer<zuv::webchatSession> sessionWithVisitorMessages() const;

    // Declared before the two references because members are initialised in declaration order and
    // both bind to parts of this object.
    webchatStandIn m_standIn;
    fakePlatformProcess& m_platform = m_standIn.platform;
    std::unique_ptr<testContactCentreContext>& m_context = m_standIn.context;
};

void tst_webchatmessages::initTestCase()
{
    QVERIFY2(m_standIn.start(), qPrintable(m_platform.errorString()));
}

void tst_webchatmessages::init()
{
    // Qt Test calls init() before every test function and again before every data row, so no row
    // sees requests or context changes left by the row before it.
    QVERIFY(m_standIn.reset());
}

// Builds a message in the current context and drops the result of parseFromJSON(), so a refused
// record comes back as an unfilled message, not as null. Text that is not valid JSON turns into an
// empty object.
messagePointer tst_webchatmessages::parsed(const QByteArray& json) const
{
    auto message = messagePointer::create(*m_context);
    message->parseFromJSON(QJsonDocument::fromJson(json).object());
    return message;
}

// The expectations rest on three kinds of author: "0" is the visitor and has no contact, "7" is
// the own user, and "12" is a colleague whose contact has the id "12_user". An author who matches
// nobody, such as "99", keeps the id but gets no contact.
void tst_webchatmessages::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("eventType");
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("isOwn");
    QTest::addColumn<QString>("contactId");
    QTest::addColumn<QString>("text");

    QTest::newRow("visitor") << QByteArray(R"({"event_type": "text", "pbx_user_id": "0", "text_msg": "Hello"})")
                             << "text" << "0" << false << "" << "Hello";
    QTest::newRow("colleague as number") << QByteArray(R"({"pbx_user_id": 12, "text_msg": "Hi"})") << ""
                                         << "12" << false << "12_user" << "Hi";
    // With no text_msg key the content comes from "text". An own message is expected to carry no
    // contact.
    QTest::newRow("own") << QByteArray(R"({"pbx_user_id": "7", "text": "Mine"})") << "" << "7" << true << ""
                         << "Mine";
    // Only the author falls back to the meta object. The event type there is ignored, so the
    // expected value is empty although meta says "text".
    QTest::newRow("author and event type only in meta")
        << QByteArray(R"({"meta": {"pbx_user_id": "12", "event_type": "text"}, "text_msg": "x"})") << ""
        << "12" << false << "12_user" << "x";
    QTest::newRow("top-level author wins")
        << QByteArray(R"({"meta": {"pbx_user_id": "12"}, "pbx_user_id": "0", "text_msg": "x"})") << "" << "0"
        << false << "" << "x";
    QTest::newRow("unknown colleague") << QByteArray(R"({"pbx_user_id": "99", "text_msg": "x"})") << "" << "99"
                                       << false << "" << "x";
    // What the visitor typed, not decoded and not markup.
    QTest::newRow("percent as typed") << QByteArray(R"({"pbx_user_id": "0", "text_msg": "100%25 <b>off</b>"})")
                                      << "" << "0" << false << "" << "100%25 <b>off</b>";
    QTest::newRow("text_msg before text")
        << QByteArray(R"({"pbx_user_id": "0", "text_msg": "first", "text": "second"})") << "" << "0" << false << ""
        << "first";
    // The presence of the text_msg key decides, not its value: a null there gives empty text and
    // "second" is never used.
    QTest::newRow("null text_msg still before text")
        << QByteArray(R"({"pbx_user_id": "0", "text_msg": null, "text": "second"})") << "" << "0" << false << "" << "";
}

void tst_webchatmessages::parse()
{
    QFETCH(QByteArray, json);
    const messagePointer message = parsed(json);
    QTEST(message->eventType(), "eventType");
    QTEST(message->pbxUserId(), "author");
    QTEST(message->isOwn(), "isOwn");
    // Visitors, own messages and unknown authors have no contact, so null is mapped to an empty
    // string before comparing with the column.
    QTEST(message->contact() ? message->contact()->id() : QString(), "contactId");
    QTEST(message->textContent(), "text");
    // Holds for all rows, since a freshly parsed message has no previous message to continue.
    QVERIFY(message->isFirst());
}

void tst_webchatmessages::parseWithoutOwnUserReadsNothing()
{
    // Read while the own user is still set, to show that these fields do get filled. The types are
    // mixed on purpose of the check: the number 4 becomes the session id "4", and the text "17"
    // becomes the sequence number 17.
    const messagePointer full = parsed(R"({"message_id": "m9", "session_id": 4, "msg_seqno": "17",
        "created_utc": "2026-03-02T08:15:00Z", "pbx_user_id": "0", "text_msg": "Hi"})");
    QCOMPARE(full->id(), QStringLiteral("m9"));
    QCOMPARE(full->sessionId(), QStringLiteral("4"));
    QCOMPARE(full->seqno(), 17);
    QCOMPARE(full->created(), QDateTime(QDate(2026, 3, 2), QTime(8, 15), Qt::UTC).toLocalTime());

    // Without an own user the reader must return false and leave the message untouched, so the id
    // and text stay empty although both are in the record.
    m_context->setOwnUserEntry(nullptr);
    zuv::webchatMessage message(*m_context);
    QVERIFY(!message.parseFromJSON(QJsonObject{{"message_id", "m1"}, {"text_msg", "Hi"}}));
    QCOMPARE(message.id(), QString());
    QCOMPARE(message.textContent(), QString());
}

// Each row gives two records read one after the other into the same message, and the flags
// expected after the second. For delivered, 1 or "1" sets the flag, another value clears it and a
// missing key keeps it. The deleted and edited states stay once set, even when a later record says
// "pending" or has no state.
void tst_webchatmessages::deliveredAndStates_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("edited");

    QTest::newRow("1 as number") << QByteArray("{}") << QByteArray(R"({"delivered": 1})") << true << false
                                 << false;
    QTest::newRow("1 as text") << QByteArray("{}") << QByteArray(R"({"delivered": "1"})") << true << false << false;
    QTest::newRow("0 clears") << QByteArray(R"({"delivered": 1})") << QByteArray(R"({"delivered": 0})") << false
                              << false << false;
    QTest::newRow("other value clears") << QByteArray(R"({"delivered": 1})") << QByteArray(R"({"delivered": "yes"})")
                                        << false << false << false;
    QTest::newRow("missing keeps") << QByteArray(R"({"delivered": 1})") << QByteArray("{}") << true << false << false;
    QTest::newRow("deleted stays") << QByteArray(R"({"msg_state": "deleted"})")
                                   << QByteArray(R"({"msg_state": "pending"})") << false << true << false;
    QTest::newRow("updated stays") << QByteArray(R"({"msg_state": "updated"})") << QByteArray("{}") << false << false
                                   << true;
}

void tst_webchatmessages::deliveredAndStates()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const messagePointer message = parsed(first);
    // Reads into the existing message, not a new one, because what survives from the first record
    // is the point of the test.
    QVERIFY(message->parseFromJSON(QJsonDocument::fromJson(second).object()));
    QTEST(message->isDelivered(), "delivered");
    QTEST(message->isDeleted(), "deleted");
    QTEST(message->isEdited(), "edited");
}

// A message is first in its run when there is no previous one, when the author differs, or when
// the clock minute has moved on. The minute counts, not the distance: 10:00:50 to 10:01:10 is only
// 20 seconds but starts a run, while 10:01:05 to 10:01:55 is 50 seconds and does not.
void tst_webchatmessages::runs_data()
{
    QTest::addColumn<QString>("previousAuthor"); // empty: no previous message
    QTest::addColumn<QDateTime>("previousTime");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("isFirst");

    const QDate day(2026, 5, 4);
    const auto at = [](QDate date, int h, int m, int s) { return QDateTime(date, QTime(h, m, s)); };
    QTest::newRow("no previous") << "" << QDateTime() << "0" << at(day, 10, 0, 0) << true;
    QTest::newRow("another author") << "12" << at(day, 10, 0, 10) << "0" << at(day, 10, 0, 20) << true;
    QTest::newRow("own after colleague") << "12" << at(day, 10, 0, 10) << "7" << at(day, 10, 0, 20) << true;
    QTest::newRow("clock minute moved") << "0" << at(day, 10, 0, 50) << "0" << at(day, 10, 1, 10) << true;
    QTest::newRow("same clock minute") << "0" << at(day, 10, 1, 5) << "0" << at(day, 10, 1, 55) << false;
    QTest::newRow("next day, earlier clock") << "0" << at(day, 10, 5, 0) << "0" << at(day.addDays(1), 9, 0, 0)
                                             << false;
    // With the same author and no valid previous time there is nothing to compare, and the message
    // continues the run.
    QTest::newRow("time unknown") << "0" << QDateTime() << "0" << at(day, 10, 0, 0) << false;
}

void tst_webchatmessages::runs()
{
    QFETCH(QString, previousAuthor);
    QFETCH(QDateTime, previousTime);
    QFETCH(QString, author);
    QFETCH(QDateTime, time);
    auto message = messagePointer::create(*m_context);
    message->setPbxUserId(author);
    message->setCreated(time);
    if (!previousAuthor.isEmpty()) {
        auto previous = messagePointer::create(*m_context);
        previous->setPbxUserId(previousAuthor);
        previous->setCreated(previousTime);
        message->setPreviousMessage(previous);
        // Checked while the previous message is still alive, because the link alone does not keep
        // it and the answer depends on its author and time.
        QTEST(message->isFirst(), "isFirst");
        // The link is weak: the older message going leaves no dangling header.
        previous.reset();
        QVERIFY(!message->previousMessage());
        return;
    }
    QTEST(message->isFirst(), "isFirst");
}

// The text gets shorter the closer the date is to the clock's 15 June 2026: time only for the same
// day, month and day within the same year, and the full date otherwise. The calendar year decides,
// so 31 December 2025 shows its year although it is less than six months back.
void tst_webchatmessages::createdWhenText_data()
{
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QString>("text");

    QTest::newRow("today") << QDateTime(QDate(2026, 6, 15), QTime(9, 30)) << "09:30";
    QTest::newRow("this year") << QDateTime(QDate(2026, 2, 3), QTime(8, 5)) << "02-03 08:05";
    QTest::newRow("last year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << "2025-12-31 23:59";
    QTest::newRow("no time") << QDateTime() << "";
}

void tst_webchatmessages::createdWhenText()
{
    QFETCH(QDateTime, created);
    // Declared before the message so that it outlives it, as the context holds only a plain
    // pointer to this local clock.
    manualClock clock(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    m_context->clock = &clock;
    zuv::webchatMessage message(*m_context);
    // Gives the message a text first, so the row without a time proves that an invalid date
    // empties it and does not merely leave it unset.
    message.setCreated(QDateTime(QDate(2020, 1, 1), QTime(1, 1)));
    message.setCreated(created);
    QTEST(message.createdWhenText(), "text");

    // The hourly refresh moves "today" on.
    if (created.isValid() && created.date() == clock.now().date()) {
        // Only the "today" row gets here. A full day moves the clock to noon on 16 June, and the
        // 09:30 message then needs its date in front.
        clock.advance(24 * 3600 * 1000);
        message.updateMessageCreatedWhenText();
        QCOMPARE(message.createdWhenText(), QStringLiteral("06-15 09:30"));
    }
}

void tst_webchatmessages::initAndUpdate()
{
    zuv::webchatMessage local(*m_context);
    // A message created locally has the id "0" until a platform record supplies the real one.
    // Author "7" makes it an own message.
    local.init("text", "7", "Hello");
    QCOMPARE(local.id(), QStringLiteral("0"));
    QVERIFY(local.isOwn());
    QVERIFY(!local.isDelivered());
    QCOMPARE(local.textContent(), QStringLiteral("Hello"));
    QCOMPARE(local.eventType(), QStringLiteral("text"));

    auto session = QSharedPointer<zuv::webchatSession>::create(*m_context);
    const messagePointer older = parsed(R"({"pbx_user_id": "12"})");
    // Differs from the local message in id, author, text, sequence number and flags, so a field
    // that update() fails to copy shows up below.
    const messagePointer source = parsed(R"({"message_id": "m5", "session_id": "s1", "msg_seqno": 3,
        "delivered": 1, "msg_state": "updated", "created_utc": "2026-03-02T08:15:00Z", "pbx_user_id": "12",
        "event_type": "text", "text_msg": "Changed"})");
    source->setPreviousMessage(older);
    source->setSession(session);
    source->setIsRead(true);
    source->setIsEditing(true, false);
    QVERIFY(local.update(source));
    QCOMPARE(local.id(), QStringLiteral("m5"));
    QCOMPARE(local.sessionId(), QStringLiteral("s1"));
    QCOMPARE(local.seqno(), 3);
    QVERIFY(local.isDelivered() && local.isEdited() && local.isEditing() && local.isRead());
    // Ownership has to follow the new author: the local message began as "7" and is now from "12".
    QVERIFY(!local.isOwn());
    QCOMPARE(local.contact(), source->contact());
    QCOMPARE(local.textContent(), QStringLiteral("Changed"));
    QCOMPARE(local.created(), source->created());
    QCOMPARE(local.createdWhenText(), source->createdWhenText());
    // Shared pointers compare by address, so this and the session check require the very same
    // objects, not equal copies. The older message stays alive through the local variable above.
    QCOMPARE(local.previousMessage(), older);
    QCOMPARE(local.session(), session);
    QCOMPARE(local.isFirst(), source->isFirst());

    // A null source is refused and the values copied before remain.
    QVERIFY(!local.update(nullptr));
    QCOMPARE(local.id(), QStringLiteral("m5"));

    // Like parsing, init() does nothing without an own user: even the id stays empty instead of
    // becoming "0".
    m_context->setOwnUserEntry(nullptr);
    zuv::webchatMessage unknown(*m_context);
    unknown.init("text", "7", "Hello");
    QCOMPARE(unknown.textContent(), QString());
    QCOMPARE(unknown.id(), QString());
}

void tst_webchatmessages::editAndDeleteRequests()
{
    // Replies are registered by path pattern without the version prefix, while recorded requests
    // are looked up below by their full path with the real id.
    QVERIFY(m_platform.setReply("POST", "/user/webchat/message/{id}", QJsonObject{{"json", QJsonObject{}}}));
    QVERIFY(m_platform.setReply("DELETE", "/user/webchat/message/{id}", QJsonObject{{"json", QJsonObject{}}}));
    const messagePointer message = parsed(R"({"message_id": "m5", "pbx_user_id": "7", "text_msg": "Old"})");

    // The percent sign and the quotes check that the text reaches the platform intact, neither
    // percent-decoded nor breaking the JSON around it.
    message->requestUpdate(QStringLiteral("New 100% \"quoted\""));
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.requestsTo("POST", "/v1/user/webchat/message/m5").size(), 1,
                              scaledMs(15000));
    const QJsonObject sent = m_platform.requestsTo("POST", "/v1/user/webchat/message/m5").at(0).toObject();
    QCOMPARE(fakePlatformProcess::header(sent, "Content-Type"), QStringLiteral("application/json"));
    // Compares parsed objects, so spacing and escaping style do not matter, but an additional key
    // in the body would fail.
    QCOMPARE(QJsonDocument::fromJson(sent["body"].toString().toUtf8()).object(),
             (QJsonObject{{"text_msg", "New 100% \"quoted\""}}));

    message->requestDelete();
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.requestsTo("DELETE", "/v1/user/webchat/message/m5").size(), 1,
                              scaledMs(15000));
    // The change shows when the platform's message event arrives.
    QCOMPARE(message->textContent(), QStringLiteral("Old"));
    QVERIFY(!message->isDeleted());
}

// Links both ways: each message knows its session, and the session's list holds the message. The
// delivered tests need both, as a request on one message has to reach its neighbours through the
// session.
QSharedPointer<zuv::webchatSession> tst_webchatmessages::sessionWithVisitorMessages() const
{
    auto session = QSharedPointer<zuv::webchatSession>::create(*m_context);
    for (const char* id : {"1", "2", "3"}) {
        // The raw literal ends inside an open string, so the id and the closing quote and brace
        // complete the record, for example "message_id": "2"}.
        const messagePointer message =
            parsed(QByteArray(R"({"session_id": "s1", "pbx_user_id": "0", "text_msg": "x", "message_id": ")") + id
                   + "\"}");
        message->setSession(session);
        session->messages()->append(message);
    }
    return session;
}

void tst_webchatmessages::deliveredRequestMarksTheSession()
{
    QVERIFY(m_platform.setReply("POST", "/user/webchat/message/{id}/status/delivered",
                                QJsonObject{{"json", QJsonObject{}}}));
    const QSharedPointer<zuv::webchatSession> session = sessionWithVisitorMessages();
    // The list hands out a more general object type, hence the cast. Row 1 is the message with id
    // "2".
    const auto second = session->messages()->getAt(1).objectCast<zuv::webchatMessage>();
    second->requestDelivered();
    // The flag is set only after the platform has answered, so the test has to let the event loop
    // run.
    QTRY_VERIFY_WITH_TIMEOUT(second->isDelivered(), scaledMs(15000));
    // Delivery covers the messages up to and including the requested one: asking for "2" also
    // marks "1", while the later "3" stays undelivered.
    QVERIFY(session->messages()->getAt(0).objectCast<zuv::webchatMessage>()->isDelivered());
    QVERIFY(!session->messages()->getAt(2).objectCast<zuv::webchatMessage>()->isDelivered());
    QCOMPARE(m_platform.requestsTo("POST", "/v1/user/webchat/message/2/status/delivered").size(), 1);
}

void tst_webchatmessages::failedDeliveredChangesNothing()
{
    QVERIFY(m_platform.setFailure("POST", "/user/webchat/message/2/status/delivered", 500));
    const QSharedPointer<zuv::webchatSession> session = sessionWithVisitorMessages();
    const auto second = session->messages()->getAt(1).objectCast<zuv::webchatMessage>();
    // Created before the request so the answer cannot be missed. Waiting for it matters because
    // the flags are also false before any answer, and checking at once would prove nothing.
    QSignalSpy answered(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    second->requestDelivered();
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, scaledMs(15000));
    // The earlier message is checked too, since a success would have marked it along with the
    // second.
    for (int row = 0; row < 3; ++row)
        QVERIFY(!session->messages()->getAt(row).objectCast<zuv::webchatMessage>()->isDelivered());
}

// Two own messages share a session, and opening the second for editing must close the first, so at
// most one of them is in the editor.
void tst_webchatmessages::oneOwnMessageInTheEditor()
{
    auto session = QSharedPointer<zuv::webchatSession>::create(*m_context);
    QList<messagePointer> own;
    for (const char* id : {"1", "2"}) {
        own.append(parsed(QByteArray(R"({"pbx_user_id": "7", "text_msg": "x", "message_id": ")") + id + "\"}"));
        own.last()->setSession(session);
        session->messages()->append(own.last());
    }
    // Goes through the Qt property by name, so the property's registered write path is tested and
    // not just a direct setter call.
    own[0]->setProperty("isEditing", true);
    QVERIFY(own[0]->isEditing());
    own[1]->setProperty("isEditing", true);
    QVERIFY(own[1]->isEditing());
    QVERIFY(!own[0]->isEditing());

    // A message of an ended chat has no session to tell.
    zuv::webchatMessage alone(*m_context);
    alone.setProperty("isEditing", true);
    QVERIFY(alone.isEditing());
}

// Supplies main() with an application object, which the network requests and timed waits need. The
// moc include after it is required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_webchatmessages)
#include "tst_webchatmessages.moc"
