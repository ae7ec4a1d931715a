// Ended web chats: the row read from a platform session object (visitor,
// group, agent, day heading, header inputs), and its events paged from the
// platform stand-in into read-only messages whose runs read from the older
// message; nothing is kept alive once the row goes.
#include "base/utility.h"
#include "contactcentre/omnigroup.h"
#include "contactcentre/webchathistory.h"
#include "contactcentre/webchathistoryevent.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsessiondata.h"
#include "tests/contactcentre/webchatstandin.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using historyPointer = QSharedPointer<zuv::webchatHistory>;

class tst_webchathistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parseRow_data();
    void parseRow();
    void visitorInputsAndHeader();
    void channelNameAddsAGroupInput();
    void eventPaging();
    void failedPageAsksAgain();
    void eventsBecomeMessages();
    void nothingOutlivesTheRow();

private:
    historyPointer row(const QJsonObject& object) const;
    // Serves a page of count events, the newest first, from seconds
    // firstSecond downwards.
    void serveEvents(int count, int firstSecond = 3000);
    // Asks for the next page and waits for it.
    void nextPage(zuv::webchatHistory& history);
    // The limit_from of each logged page request, in the order sent. The expected lists begin at 0
    // in each test, so they rely on init() leaving an empty log.
    QList<int> offsetsAsked();

    // Declared before the two references below, which bind to its members: members are initialized
    // in the order of declaration.
    webchatStandIn m_standIn;
    fakePlatformProcess& m_platform = m_standIn.platform;
    // Refers to the unique_ptr, not to the context in it, so it stays right when another context
    // is put there.
    std::unique_ptr<testContactCentreContext>& m_context = m_standIn.context;
};

namespace {

const QString eventsPath = QStringLiteral("/v1/user/webchat/session/812/history");

// The text names the second, so a test can tell which event a message came from. The base is a
// whole minute, 10:00:00 local time, so seconds 0 to 59 share one minute.
QJsonObject textEvent(int second, const QString& author, const QString& state = QStringLiteral("delivered"))
{
    return {{"session_id", 812},
            {"event_type", "text"},
            {"msg_state", state},
            {"pbx_user_id", author},
            {"text_msg", QStringLiteral("at %1").arg(second)},
            {"added_utc", QDateTime(QDate(2026, 4, 1), QTime(10, 0)).addSecs(second).toUTC().toString(Qt::ISODate)}};
}

// The keys in row order, so comparing them checks the proxy's sorting and filtering together. Each
// row must be a webchatSessionData, as the cast is not checked for null.
QStringList inputKeys(const zuv::listProxy& inputs)
{
    QStringList keys;
    for (int row = 0; row < inputs.count(); ++row)
        keys.append(inputs.getAt(row).objectCast<zuv::webchatSessionData>()->key());
    return keys;
}

} // namespace

void tst_webchathistory::initTestCase()
{
    QVERIFY2(m_standIn.start(), qPrintable(m_platform.errorString()));
}

void tst_webchathistory::init()
{
    QVERIFY(m_standIn.reset());
    // Added after the reset, to the context that the test will use. Rows with omnigroup_id 61 take
    // their channel name, Sales, from it.
    auto group = QSharedPointer<zuv::omnigroup>::create();
    group->parseFromJSON(QJsonObject{{"id", "61"}, {"name", "Sales"}});
    m_context->omnigroupList.append(group);
}

historyPointer tst_webchathistory::row(const QJsonObject& object) const
{
    auto history = historyPointer::create(*m_context);
    history->parseFromJSON(object);
    return history;
}

void tst_webchathistory::parseRow_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QString>("disposition");
    QTest::addColumn<QString>("handled");
    QTest::addColumn<QString>("agentId");
    QTest::addColumn<QDateTime>("created");

    const QDateTime created(QDate(2026, 4, 1), QTime(9, 30), Qt::UTC);
    // An agent id of "0" means that nobody took the chat; the next row expects the same when the
    // key is missing.
    QTest::newRow("visitor only") << QJsonObject{{"session_id", 812}, {"pbx_user_id", "0"}} << "NOANSWERED" << "new"
                                  << "" << QDateTime();
    QTest::newRow("no agent key") << QJsonObject{{"session_id", 812}} << "NOANSWERED" << "new" << "" << QDateTime();
    // Date-times compare by instant, so the local form matters for the day heading, which
    // parseRow() formats from this value.
    QTest::newRow("colleague") << QJsonObject{{"session_id", 812}, {"pbx_user_id", "12"},
                                              {"created_utc", created.toString(Qt::ISODate)}}
                               << "ANSWERED" << "handled" << "12_user" << created.toLocalTime();
    // The agent id is a number here and a string above, and both must give the "_user" id. A start
    // that cannot be parsed leaves the date invalid and the heading empty, but the rest of the row
    // is still read.
    QTest::newRow("own, bad start") << QJsonObject{{"session_id", 812}, {"pbx_user_id", 7},
                                                   {"created_utc", "yesterday"}}
                                    << "ANSWERED" << "handled" << "7_user" << QDateTime();
}

void tst_webchathistory::parseRow()
{
    QFETCH(QJsonObject, object);
    QFETCH(QDateTime, created);
    const historyPointer history = row(object);
    QCOMPARE(history->id(), QStringLiteral("webchat_812"));
    QCOMPARE(history->sessionId(), QStringLiteral("812"));
    QCOMPARE(history->source(), object);
    QTEST(history->disposition(), "disposition");
    QTEST(history->handledStatus(), "handled");
    // A chat without an agent has a null contact, which is compared as an empty id.
    QTEST(history->assignedAgent() ? history->assignedAgent()->id() : QString(), "agentId");
    QCOMPARE(history->createdWhen(), created);
    QCOMPARE(history->section(),
             created.isValid() ? zuv::utility::formatDate(created, "ddd MMMM d yyyy") : QString());
    QCOMPARE(history->type(), QStringLiteral("webchathistory"));
}

void tst_webchathistory::visitorInputsAndHeader()
{
    // The order is deliberately unlike the expected one, and the name has stray spaces and small
    // letters: it must come out trimmed, with single spaces and each word capitalized, while the n
    // after the apostrophe stays small.
    const QJsonArray inputs{
        QJsonObject{{"input_key", "email"}, {"input_value", "anna@example.org"}},
        QJsonObject{{"input_key", "topic"}, {"input_value", "Prices"}},
        QJsonObject{{"input_key", "customerid"}, {"input_value", "C-9"}},
        QJsonObject{{"session_state", "end"}, {"input_key", "rating"}, {"input_value", "5"}},
        QJsonObject{{"input_key", "callbacknumber"}, {"input_value", "+4670123"}},
        QJsonObject{{"input_key", "name"}, {"input_value", "  anna   maria  o'neil "}},
    };
    const historyPointer history = row({{"session_id", "812"},
                                        {"omnigroup_id", "61"},
                                        {"terminated_utc", "2026-04-01T10:00:00Z"},
                                        {"session_input", inputs}});
    QCOMPARE(history->name(), QStringLiteral("Anna Maria O'neil"));
    QCOMPARE(history->email(), QStringLiteral("anna@example.org"));
    QCOMPARE(history->customerId(), QStringLiteral("C-9"));
    QCOMPARE(history->phonenumber(), QStringLiteral("+4670123"));
    QVERIFY(history->haveName() && history->haveEmail());
    QCOMPARE(history->channelName(), QStringLiteral("Sales"));
    QVERIFY(history->isEnded());
    // The group name leads though it is not among the inputs: it comes from group 61. The known
    // keys follow in a fixed order, and topic, second in the reply, goes last. The rating, marked
    // with the state "end", is left out.
    QCOMPARE(inputKeys(*history->partialInputs()),
             (QStringList{"groupname", "name", "callbacknumber", "email", "customerid", "topic"}));
}

void tst_webchathistory::channelNameAddsAGroupInput()
{
    const historyPointer history = row({{"session_id", "812"}, {"omnigroup_id", "61"}});
    // Attached after the parsing, so that only signals from setChannelName() are counted.
    QSignalSpy changed(history.data(), &zuv::listItem::dataChanged);
    history->setChannelName("Sales");
    QCOMPARE(changed.size(), 0);
    QCOMPARE(history->inputs()->count(), 1);
    // A different name adds a second group input and keeps the first; the same name above changed
    // nothing.
    history->setChannelName("Support");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(inputKeys(*history->partialInputs()), (QStringList{"groupname", "groupname"}));
}

void tst_webchathistory::serveEvents(int count, int firstSecond)
{
    QJsonArray events;
    // Each event is ten seconds older than the one before, by agent 12 and the visitor in turn. 25
    // events from 3000 end at 2760, so a page starting at 2000 is older throughout.
    for (int n = 0; n < count; ++n)
        events.append(textEvent(firstSecond - n * 10, n % 2 ? "0" : "12"));
    QVERIFY(m_platform.setReply("GET", "/user/webchat/session/812/history",
                                {{"json", QJsonObject{{"items", QJsonObject{{"events", events}}}}}}));
}

void tst_webchathistory::nextPage(zuv::webchatHistory& history)
{
    // Watches before the request goes out, so the reply cannot be missed. Exactly one reply is
    // expected: a call that sends nothing would time out here.
    QSignalSpy answered(m_standIn.rest.get(), &QNetworkAccessManager::finished);
    history.getMoreEvents();
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, scaledMs(15000));
    // The reply's finished signal alone does not show that the row has handled it, so the loading
    // state is awaited too.
    QTRY_VERIFY_WITH_TIMEOUT(!history.isLoading(), scaledMs(15000));
}

QList<int> tst_webchathistory::offsetsAsked()
{
    QList<int> offsets;
    for (const QJsonValue& request : m_platform.requestsTo("GET", eventsPath)) {
        const QUrlQuery query(request["query"].toString());
        // A query without limit_from also reads as 0.
        offsets.append(query.queryItemValue("limit_from").toInt());
    }
    return offsets;
}

void tst_webchathistory::eventPaging()
{
    const historyPointer history = row({{"session_id", 812}});
    serveEvents(25);
    // A second call while the page is on its way sends nothing.
    history->getMoreEvents();
    // The spy inside starts after the first call, but that reply can only arrive once the event
    // loop runs, so it is the one counted.
    nextPage(*history);
    QCOMPARE(offsetsAsked(), QList<int>{0});
    const QUrlQuery query(m_platform.requestsTo("GET", eventsPath).at(0)["query"].toString());
    QCOMPARE(query.queryItemValue("limit"), QStringLiteral("25"));
    QCOMPARE(query.queryItemValue("order"), QStringLiteral("DESC"));
    QCOMPARE(history->events()->count(), 25);
    // A full page of 25 means there may be more; the 7 served next end the paging.
    QVERIFY(history->haveMore());

    serveEvents(7, 2000);
    nextPage(*history);
    QCOMPARE(offsetsAsked(), (QList<int>{0, 25}));
    QCOMPARE(history->events()->count(), 32);
    QVERIFY(!history->haveMore());
    // The new page's newest message is the previous one of the last page's
    // oldest.
    const zuv::list& messages = *history->messages();
    // Row 24 is the first page's oldest message, at second 2760, and row 25 the second page's
    // newest, at 2000. The link across the pages can only be made when the second one arrives.
    QCOMPARE(messages.getAt(24).objectCast<zuv::webchatMessage>()->previousMessage(), messages.getAt(25));

    // The last page was shorter: paging stops there.
    history->getMoreEvents();
    QVERIFY(!history->isLoading());
    QTest::qWait(scaledMs(100));
    QCOMPARE(offsetsAsked().size(), 2);
}

void tst_webchathistory::failedPageAsksAgain()
{
    const historyPointer history = row({{"session_id", 812}});
    serveEvents(25);
    nextPage(*history);
    QVERIFY(m_platform.setFailure("GET", "/user/webchat/session/812/history", 500, 0, 1));
    nextPage(*history);
    QVERIFY(history->haveMore());
    // An answer whose items is a number holds no events. It must count as a failed page, not as a
    // short last one, or paging would end here.
    QVERIFY(m_platform.setReply("GET", "/user/webchat/session/812/history", {{"json", QJsonObject{{"items", 3}}}}));
    nextPage(*history);
    QVERIFY(history->haveMore());
    QCOMPARE(history->events()->count(), 25);
    // Both requests after the first ask from 25: a failed page does not move the offset.
    QCOMPARE(offsetsAsked(), (QList<int>{0, 25, 25}));
}

void tst_webchathistory::eventsBecomeMessages()
{
    const historyPointer history = row({{"session_id", 812}});
    // Newest first, as the platform sends them. The participant event stays an event but makes no
    // message, so message rows 0 to 3 are seconds 40, 30, 20 and 10.
    const QJsonArray page{
        textEvent(40, "7", "pending"),
        QJsonObject{{"event_type", "participant"}, {"pbx_user_id", "7"}},
        textEvent(30, "0", "deleted"),
        textEvent(20, "0", "updated"),
        textEvent(10, "12", "delivered"),
    };
    QVERIFY(m_platform.setReply("GET", "/user/webchat/session/812/history",
                                {{"json", QJsonObject{{"items", QJsonObject{{"events", page}}}}}}));
    nextPage(*history);
    QCOMPARE(history->events()->count(), 5);
    QCOMPARE(history->messages()->count(), 4);
    const auto message = [&](int row) { return history->messages()->getAt(row).objectCast<zuv::webchatMessage>(); };
    QVERIFY(!message(0)->isDelivered());
    QVERIFY(message(0)->isOwn());
    QVERIFY(message(1)->isDeleted() && message(1)->isDelivered());
    QVERIFY(message(2)->isEdited());
    QCOMPARE(message(3)->contact()->id(), QStringLiteral("12_user"));
    // The message leads back to its row without owning it; an owning pointer would make a cycle
    // and fail nothingOutlivesTheRow().
    QCOMPARE(message(0)->history(), history);
    QCOMPARE(message(2)->textContent(), QStringLiteral("at 20"));

    // Newest first in the list; each message's previous one is the older.
    QCOMPARE(message(0)->previousMessage(), message(1));
    QCOMPARE(message(1)->previousMessage(), message(2));
    QCOMPARE(message(2)->previousMessage(), message(3));
    QVERIFY(!message(3)->previousMessage());
    // Run headers: the visitor's two messages of one minute are one run,
    // opened by the older one.
    QVERIFY(message(0)->isFirst());
    // Seconds 20 and 30 are both the visitor's and in one minute, so the later one opens no run,
    // even though it is deleted.
    QVERIFY(!message(1)->isFirst());
    QVERIFY(message(2)->isFirst());
    QVERIFY(message(3)->isFirst());

}

void tst_webchathistory::nothingOutlivesTheRow()
{
    historyPointer history = row({{"session_id", 812}, {"omnigroup_id", "61"}});
    serveEvents(25);
    nextPage(*history);
    QList<QWeakPointer<zuv::listItem>> items;
    for (const auto& item : history->messages()->items())
        items.append(item);
    for (const auto& item : history->events()->items())
        items.append(item);
    // 25 messages and the 25 events they were made from; the count shows that the checks below do
    // not pass on an empty list.
    QCOMPARE(items.size(), 50);
    const QWeakPointer<zuv::webchatHistory> weakRow = history;
    // Drops the only strong pointer the test holds. No event loop runs before the checks, so the
    // row and its items must go at once, not by a deferred delete.
    history.reset();
    QVERIFY(weakRow.isNull());
    for (const auto& item : items)
        QVERIFY(item.isNull());
}

QTEST_MAIN(tst_webchathistory)
#include "tst_webchathistory.moc"
