// A queue's call record: its parse, handled state and directory look-ups;
// the all-queues history paged from the platform stand-in under its filters,
// and the handled editor.
#include "backend/restapimanager.h"
#include "contactcentre/allcallers.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuehistory.h"
#include "tests/contactcentre/listids.h"
#include "tests/contactcentre/testcontactcentrecontext.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/timescale.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_queueHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void parseKeepsMissingKeysAndQueue();
    void paging_data();
    void paging();
    void secondRequestWhileLoadingSendsNothing();
    void filters_data();
    void filters();
    void staleFilterPageIsDropped();
    void handledUpdate();
    void failedHandledUpdateIsTold();

private:
    // The item refers to the current m_context, so contacts and queues it should find belong in
    // that context.
    QSharedPointer<zuv::queueHistory> row(const char* json);
    // Answers GET /queue/cdr with rows first..first+rows-1 and that count
    // (none when count is null).
    void servePage(int first, int rows, const QJsonValue& count);
    QStringList cdrQueries();
    void waitIdle(const zuv::allCallers& callers);

    fakePlatformProcess m_platform;
    // The context gets this as a plain pointer. Members are destroyed in reverse order, so
    // declaring it before m_context lets it outlive the context.
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<testContactCentreContext> m_context;
};

namespace {

// Recorded requests carry the /v1 prefix, whereas the routes given to setReply and setFailure
// leave it out.
const QString cdrPath = QStringLiteral("/v1/queue/cdr");

} // namespace

void tst_queueHistory::initTestCase()
{
    // section() is compared with English day and month names, so the machine's own locale must not
    // decide them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

// Qt Test calls this before every data row as well as every plain test, so no row sees the
// replies, requests or list entries of an earlier one.
void tst_queueHistory::init()
{
    QVERIFY(m_platform.reset());
    QVERIFY(m_platform.clearRequests());
    m_context = std::make_unique<testContactCentreContext>();
    m_context->restManager = m_rest.get();
}

QSharedPointer<zuv::queueHistory> tst_queueHistory::row(const char* json)
{
    auto item = QSharedPointer<zuv::queueHistory>::create(*m_context);
    item->parseFromJSON(QJsonDocument::fromJson(json).object());
    return item;
}

void tst_queueHistory::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("containsHandled");
    QTest::addColumn<QString>("handledStatus");
    QTest::addColumn<QString>("handledNote");
    QTest::addColumn<int>("talkTime");
    QTest::addColumn<QString>("srcContact");
    QTest::addColumn<QString>("dstContact");

    // An added time and a note are enough to make the record count as handled, even with an empty
    // status. The note arrives percent-encoded and is decoded: call%20back becomes "call back".
    QTest::newRow("handled with empty status reads new")
        << QByteArray(R"({"id": "c1", "callerid": "201", "did": "0701234567", "talk_time": 42,
                         "handled": {"status": "", "note": "call%20back", "pbx_user_id": "7",
                                     "added": "2026-03-05T11:00:00"}})")
        << true << "new" << "call back" << 42 << "201_user" << "none";
    // A talk_time that is not a number reads -1. An empty callerid matches no contact, while did
    // 300 finds the contact with that number.
    QTest::newRow("empty handled object")
        << QByteArray(R"({"id": "c2", "callerid": "", "did": "300", "talk_time": "n/a", "handled": {}})") << false
        << "new" << "" << -1 << "none" << "300_user";
    // A handled value of the wrong type is treated like an empty one: not handled, status new. A
    // null talk_time also reads -1.
    QTest::newRow("handled no object")
        << QByteArray(R"({"id": "c3", "callerid": "999", "talk_time": null, "handled": "yes"})") << false << "new"
        << "" << -1 << "none" << "none";
    // Here talk_time is absent, which leaves the initial 0; the -1 of the rows above is for a key
    // that is present but unusable.
    QTest::newRow("handled in progress")
        << QByteArray(R"({"id": "c4", "handled": {"status": "inprogress", "assigned_pbx_user_id": 9}})") << true
        << "inprogress" << "" << 0 << "none" << "none";
}

void tst_queueHistory::parse()
{
    QFETCH(QByteArray, json);
    m_context->addContact("201_user", "201", "Anna", "Berg", "201");
    m_context->addContact("300_user", "300", "Bo", "Ek", "300");

    auto item = QSharedPointer<zuv::queueHistory>::create(*m_context);
    // Attached before the parse, so that the whole record is seen to raise one dataChanged and not
    // one per field.
    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);
    QVERIFY(item->parseFromJSON(QJsonDocument::fromJson(json).object()));

    QCOMPARE(changed.size(), 1);
    QTEST(item->containsHandled(), "containsHandled");
    QTEST(item->handledStatus(), "handledStatus");
    QTEST(item->handledNote(), "handledNote");
    QTEST(item->talkTime(), "talkTime");
    // An unmatched number gives a null contact, which the data rows write as "none".
    QTEST(item->srcContact() ? item->srcContact()->id() : QStringLiteral("none"), "srcContact");
    QTEST(item->dstContact() ? item->dstContact()->id() : QStringLiteral("none"), "dstContact");
}

void tst_queueHistory::parseKeepsMissingKeysAndQueue()
{
    auto home = QSharedPointer<zuv::queue>::create(*m_context);
    home->setId("q1");
    // setQueueById searches this list, so the queue has to be in it before the look-up below.
    m_context->queueList.append(home);

    auto item = row(R"({"id": "c1", "ast_queue_id": "q1", "disposition": "NOANSWERED", "reason": "EXITEMPTY",
                        "calldate": "2026-03-05T10:00:00", "wait_time": 30, "transcript_id": "t1"})");
    item->setQueueById(item->queueId());
    QCOMPARE(item->queue(), home.data());
    QCOMPARE(item->section(), QStringLiteral("Thu March 5 2026"));
    QCOMPARE(item->type(), QStringLiteral("callhistory"));

    // The second record names the disposition alone. The wait time stays 30 instead of falling
    // back to 0, so a partial record can be parsed onto a filled item.
    item->parseFromJSON(QJsonDocument::fromJson(R"({"disposition": "ANSWERED"})").object());
    QCOMPARE(item->disposition(), QStringLiteral("ANSWERED"));
    QCOMPARE(item->reason(), QStringLiteral("EXITEMPTY"));
    QCOMPARE(item->waitTime(), 30);
    QCOMPARE(item->transcriptionId(), QStringLiteral("t1"));

    // A copy takes every field, the queue included; another class is refused.
    auto copy = QSharedPointer<zuv::queueHistory>::create(*m_context);
    QVERIFY(copy->update(item));
    QCOMPARE(copy->id(), QStringLiteral("c1"));
    QCOMPARE(copy->queue(), home.data());
    QCOMPARE(copy->callDate(), item->callDate());
    QVERIFY(!copy->update(home));

    // An id that is not in the list clears the queue; the item does not hold on to the one it had.
    item->setQueueById("unknown");
    QCOMPARE(item->queue(), nullptr);
}

// The reply stays in force until it is replaced, so several requests may get the same page. A
// failed QVERIFY in here marks the test as failed but returns only from this helper.
void tst_queueHistory::servePage(int first, int rows, const QJsonValue& count)
{
    QJsonArray cdr;
    // The ids run on from first: servePage(41, 5, 45) yields 41 to 45.
    for (int id = first; id < first + rows; ++id)
        cdr.append(QJsonObject{{"id", QString::number(id)}, {"disposition", "ANSWERED"}});
    QJsonObject body{{"cdr", cdr}};
    // A null count leaves the key out of the body altogether; it is not sent as a JSON null.
    if (!count.isNull())
        body.insert("count", count);
    QVERIFY(m_platform.setReply("GET", "/queue/cdr", QJsonObject{{"json", body}}));
}

// The query strings are compared as text, so the order of the parameters counts too.
QStringList tst_queueHistory::cdrQueries()
{
    QStringList queries;
    for (const QJsonValue& request : m_platform.requestsTo("GET", cdrPath))
        queries.append(request.toObject().value("query").toString());
    return queries;
}

void tst_queueHistory::waitIdle(const zuv::allCallers& callers)
{
    // Returns at once when nothing is loading, which is why it can also follow a request that was
    // expected to send nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!callers.cdrLoading(), scaledMs(5000));
}

void tst_queueHistory::paging_data()
{
    // Pages served in turn: {first id, rows, count (null: none)}.
    QTest::addColumn<QList<QJsonArray>>("pages");
    QTest::addColumn<QStringList>("offsets");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("count");

    // The third page has 5 rows, fewer than the limit of 20, and brings the list to 45. The extra
    // request made at the end of paging() must then send nothing.
    QTest::newRow("count 45: three pages, the short one ends")
        << QList<QJsonArray>{{1, 20, 45}, {21, 20, 45}, {41, 5, 45}} << QStringList{"0", "20", "40"} << 45 << 45;
    // The served count of 45 is overruled: after 5 rows the total is taken to be 5.
    QTest::newRow("short first page ends whatever count says")
        << QList<QJsonArray>{{1, 5, 45}} << QStringList{"0"} << 5 << 5;
    // A full page without a count leaves the total at -1, and paging stops after the 20 rows.
    QTest::newRow("no count: no further page")
        << QList<QJsonArray>{{1, 20, QJsonValue()}} << QStringList{"0"} << 20 << -1;
    // The next page starts at the rows held, so the one that came twice
    // is asked for again.
    QTest::newRow("a page repeating a held row adds it once")
        << QList<QJsonArray>{{1, 20, 40}, {20, 20, 40}} << QStringList{"0", "20", "39"} << 39 << 40;
}

void tst_queueHistory::paging()
{
    QFETCH(QList<QJsonArray>, pages);
    QFETCH(QStringList, offsets);

    zuv::allCallers callers(*m_context);
    // Checks the model's consistency each time rows are added, and reports a breach as a test
    // failure.
    QAbstractItemModelTester tester(&m_context->allHistoryList);
    QSignalSpy counted(&callers, &zuv::allCallers::allCdrRowsCountChanged);
    // The count is 20 before any answer. Each data row ends on another value, so exactly one
    // change signal is due below.
    QCOMPARE(callers.allCdrRowsCount(), 20);
    for (const QJsonArray& page : std::as_const(pages)) {
        servePage(page.at(0).toInt(), page.at(1).toInt(), page.at(2));
        // Each page is awaited before the next is asked for, because a request made during loading
        // is ignored.
        callers.requestNextCdrRows();
        waitIdle(callers);
    }
    // One request more than there are pages shows whether paging has ended. With 45 of 45 rows
    // held nothing is sent; with 39 of 40 a request from 39 goes out, gets ids 20 to 39 again and
    // adds none.
    callers.requestNextCdrRows();
    waitIdle(callers);

    QStringList expected;
    for (const QString& offset : std::as_const(offsets))
        expected.append("limit=20&limit_from=" + offset + "&order=DESC");
    QCOMPARE(cdrQueries(), expected);
    QTEST(m_context->allHistoryList.count(), "rows");
    QTEST(callers.allCdrRowsCount(), "count");
    // Told on a change only: every row's first page sets the count for good.
    QCOMPARE(counted.size(), 1);
    // A set drops duplicates, so equal sizes mean that no id is listed twice.
    const QStringList ids = idsOf(m_context->allHistoryList);
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
}

void tst_queueHistory::secondRequestWhileLoadingSendsNothing()
{
    servePage(1, 20, 45);
    zuv::allCallers callers(*m_context);
    callers.requestNextCdrRows();
    // Loading must be set by the call itself, before any event is processed; otherwise the second
    // request below would go out as well.
    QVERIFY(callers.cdrLoading());
    callers.requestNextCdrRows();
    waitIdle(callers);
    QCOMPARE(cdrQueries().size(), 1);
    QCOMPARE(m_context->allHistoryList.count(), 20);
}

void tst_queueHistory::filters_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("unhandled");
    // The text expected after the fixed paging parameters.
    QTest::addColumn<QString>("filter");

    // Setting the same empty filter again still emits filterChanged and reloads the list.
    QTest::newRow("none") << false << false << false << "";
    // With answered set, the handled state is left out of the query, since it narrows missed calls
    // only.
    QTest::newRow("answered wins over unhandled") << true << false << true << "&disposition=ANSWERED";
    QTest::newRow("missed handled") << false << true << true << "&disposition=NOANSWERED&handled_status=handled";
    QTest::newRow("missed unhandled") << false << false << true << "&disposition=NOANSWERED&handled_status=new";
}

void tst_queueHistory::filters()
{
    QFETCH(bool, answered);
    QFETCH(bool, handled);
    QFETCH(bool, unhandled);
    QFETCH(QString, filter);

    servePage(1, 20, 45);
    zuv::allCallers callers(*m_context);
    callers.requestNextCdrRows();
    waitIdle(callers);
    QSignalSpy changed(&callers, &zuv::allCallers::filterChanged);

    callers.updateFilters(answered, handled, unhandled);
    QCOMPARE(changed.size(), 1);
    // The rows of the old filter go at once, before the new page has arrived.
    QCOMPARE(m_context->allHistoryList.count(), 0);
    waitIdle(callers);
    // The second request starts at 0 again although 20 rows had been held. value() gives an empty
    // string when there was no such request, so the comparison fails without reading out of range.
    QCOMPARE(cdrQueries().value(1), "limit=20&limit_from=0&order=DESC" + filter);
    QCOMPARE(m_context->allHistoryList.count(), 20);
}

void tst_queueHistory::staleFilterPageIsDropped()
{
    servePage(1, 20, 45);
    zuv::allCallers callers(*m_context);
    // Counts finished replies, which is how the test knows when the held-back page has come in.
    QSignalSpy answers(m_rest.get(), &QNetworkAccessManager::finished);
    // The page of the old filter is held back; the route is looked up once
    // the delay is over, so it answers with what is served then.
    QVERIFY(m_platform.setFailure("GET", "/queue/cdr", 0, scaledMs(1000), 1));
    callers.requestNextCdrRows();
    QTRY_COMPARE_WITH_TIMEOUT(cdrQueries().size(), 1, scaledMs(5000));

    // A filter change sends its request even while a page is loading, unlike a second
    // requestNextCdrRows().
    callers.setHistoryFilterAnswered(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_context->allHistoryList.count(), 20, scaledMs(5000));
    // Only one reply has finished, so the 20 rows came from the new filter's request and the old
    // one is still pending.
    QCOMPARE(answers.size(), 1);

    // The late answer gets ids from 100 and a count of 99, so any trace of it would show against
    // first id 1 and count 45.
    servePage(100, 20, 99);
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, scaledMs(5000));
    QCOMPARE(idsOf(m_context->allHistoryList).first(), QStringLiteral("1"));
    QCOMPARE(m_context->allHistoryList.count(), 20);
    QCOMPARE(callers.allCdrRowsCount(), 45);
    QVERIFY(!callers.cdrLoading());
}

void tst_queueHistory::handledUpdate()
{
    servePage(1, 3, 3);
    zuv::allCallers callers(*m_context);
    // Only unhandled calls are listed, so a call marked as handled no longer fits the filter.
    callers.updateFilters(false, false, true);
    waitIdle(callers);
    QCOMPARE(m_context->allHistoryList.count(), 3);
    // The reply says handled although the first request below asks for inprogress, which shows
    // that the item takes its state from the answer.
    QVERIFY(m_platform.setReply(
        "PATCH", "/queue/cdr/handled/{id}",
        QJsonObject{{"json", QJsonObject{{"status", "handled"}, {"note", "called back"}, {"pbx_user_id", "7"}}}}));

    auto kept = m_context->allHistoryList.getById("1").objectCast<zuv::queueHistory>();
    kept->requestUpdateHandled("called back & done", "inprogress", "7");
    QTRY_COMPARE_WITH_TIMEOUT(kept->handledStatus(), QStringLiteral("handled"), scaledMs(5000));
    QVERIFY(kept->containsHandled());
    // Without the fourth argument the row stays listed, even though its new status no longer
    // matches the filter.
    QCOMPARE(m_context->allHistoryList.count(), 3);

    auto dropped = m_context->allHistoryList.getById("2").objectCast<zuv::queueHistory>();
    // The fourth argument asks for the row to leave the list once the platform has accepted the
    // change.
    dropped->requestUpdateHandled("ok", "handled", "", true);
    QTRY_COMPARE_WITH_TIMEOUT(m_context->allHistoryList.count(), 2, scaledMs(5000));
    QVERIFY(!m_context->allHistoryList.contains("2"));

    const QJsonArray sent = m_platform.requestsTo("PATCH", "/v1/queue/cdr/handled/1");
    QCOMPARE(sent.size(), 1);
    // The note is percent-encoded, so its & arrives as %26 and does not start a new form field.
    QCOMPARE(sent.at(0).toObject().value("body").toString(),
             QStringLiteral("note=called%20back%20%26%20done&status=inprogress&assigned_pbx_user_id=7"));
    QVERIFY(m_context->shown.isEmpty());
}

void tst_queueHistory::failedHandledUpdateIsTold()
{
    auto item = row(R"({"id": "c9", "handled": {"status": "new", "note": "old"}})");
    m_context->allHistoryList.append(item);
    QVERIFY(m_platform.setFailure("PATCH", "/queue/cdr/handled/c9", 500));

    // Removal is asked for here too, but it depends on success: after the 500 the row is still
    // listed with its old status and note.
    item->requestUpdateHandled("new note", "handled", "7", true);
    QTRY_COMPARE_WITH_TIMEOUT(m_context->shown.size(), 1, scaledMs(5000));
    QCOMPARE(m_context->shown.at(0).data.value("headerText").toString(), QStringLiteral("Call not updated"));
    QCOMPARE(item->handledStatus(), QStringLiteral("new"));
    QCOMPARE(item->handledNote(), QStringLiteral("old"));
    QCOMPARE(m_context->allHistoryList.count(), 1);
}

// Supplies main() and the application object whose event loop the network replies need. The moc
// file is included because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_queueHistory)
#include "tst_queuehistory.moc"
