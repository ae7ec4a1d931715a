// The own call history's manager against the platform stand-in, whose
// pushes arrive over the real event channel, on a manual clock: the page
// requests and paging to the count, the filter and search debounce and their
// encoding, stale pages dropped, pushed call records by filter and date, a
// record of a listed call, the missed-call counter and notice, the notice's
// buttons, and removals.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "calls/callhistory.h"
#include "messaging/history.h"
#include "settings/notifications.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/testmessagingcontext.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using rowPtr = QSharedPointer<zuv::callHistory>;

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

const QString pagePath = QStringLiteral("/v1/user/call/history");
const QDateTime newest(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);

// A call record as the platform writes it.
QJsonObject record(const QString& id, const QDateTime& date, const QString& direction = "IN",
                   const QString& disposition = "ANSWER")
{
    const bool out = direction == "OUT";
    return {{"id", id},
            {"billsec", 12},
            {"call_guid", "guid-" + id},
            {"calldate", date.toString(Qt::ISODate)},
            {"direction", direction},
            {"disposition", disposition},
            {"src", out ? "201" : "+4930555" + id},
            {"dst", out ? "+4930555" + id : "201"}};
}

// count records from the first on, one hour apart from the newest down.
QJsonArray records(int count, int first = 0)
{
    QJsonArray rows;
    for (int row = first; row < first + count; ++row)
        rows.append(record("r" + QString::number(row), newest.addSecs(-3600 * row)));
    return rows;
}

// The manager on a context of its own, its clock standing still.
struct historyRig
{
    explicit historyRig(platformSession& session)
    {
        context.setRest(session.rest.get());
        context.setClock(&clock);
        manager = std::make_unique<zuv::history>(context, session.events.get());
    }

    int rows() const { return context.callHistoryList.count(); }
    rowPtr at(int row) const { return context.callHistoryList.getAt(row).objectCast<zuv::callHistory>(); }
    QStringList ids() const
    {
        QStringList result;
        for (int row = 0; row < rows(); ++row)
            result.append(at(row)->id());
        return result;
    }

    manualClock clock;
    testMessagingContext context;
    QAbstractItemModelTester tester{&context.callHistoryList, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::history> manager;
};

} // namespace

class tst_history : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void storedHistory();
    void removal_data();
    void removal();
    void firstPageAndPaging();
    void debounce_data();
    void debounce();
    void stalePageDropped_data();
    void stalePageDropped();
    void pushedRecords_data();
    void pushedRecords();
    void insertedByCallDate();
    void recordOfListedCall();
    void recordWithoutAccount();
    void missedCounter();
    void noticeButtons();
    void removeAll();

private:
    // Every page answers with these rows, made for that filter.
    bool setPage(const QString& show, int count, const QJsonArray& calls, int unreadCount = -1);
    // Pages come from the stand-in's stored history again.
    bool useStoredHistory();
    QStringList storedIds();
    // The stand-in answered and holds no history: a failed look-up (a busy
    // machine) is not an empty history.
    bool storedNothing();
    // Starts the list and waits for its first page.
    bool load();
    // The record was pushed and its handler has run.
    bool pushedRecord(const QJsonObject& payload);
    bool pushedRecord(const std::function<bool()>& push);
    QStringList queries(const QString& method, const QString& path);

    platformSession m_session;
    std::unique_ptr<historyRig> m_rig;
};

// The stand-in is not reset between the tests: a reset drops the event
// channel. The first tests work on the stand-in's stored history; the
// others answer pages with rows of their own (their removals reach the
// stored history).
void tst_history::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_history::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    QVERIFY(setPage("all", 3, records(3)));
    m_rig = std::make_unique<historyRig>(m_session);
}

void tst_history::cleanup()
{
    m_rig.reset();
}

bool tst_history::setPage(const QString& show, int count, const QJsonArray& calls, int unreadCount)
{
    QJsonObject page{{"show", show}, {"count", count}, {"calls", calls}};
    if (unreadCount >= 0)
        page.insert("unread_count", unreadCount);
    return m_session.platform.setReply("GET", "/user/call/history", {{"json", page}});
}

bool tst_history::useStoredHistory()
{
    return m_session.platform.setRoute({{"method", "GET"}, {"path", "/user/call/history"}, {"handler", "callHistory"}});
}

QStringList tst_history::storedIds()
{
    QStringList ids;
    for (const QJsonValue& row : m_session.platform.historyState().value("calls").toArray())
        ids.append(row["id"].toVariant().toString());
    return ids;
}

bool tst_history::storedNothing()
{
    const QJsonObject state = m_session.platform.historyState();
    return state.contains("calls") && state.value("calls").toArray().isEmpty();
}

bool tst_history::load()
{
    m_rig->manager->init();
    return QTest::qWaitFor([this] { return m_rig->rows() > 0 && !m_rig->manager->loading(); },
                           scaledMs(6 * platformSession::waitMs));
}

bool tst_history::pushedRecord(const QJsonObject& payload)
{
    return pushedRecord([&] { return m_session.platform.pushEvent("Cdr", payload) > 0; });
}

bool tst_history::pushedRecord(const std::function<bool()>& push)
{
    QSignalSpy arrived(m_session.events.get(), &zuv::websocket::cdrEvent);
    if (!push()
        || !QTest::qWaitFor([&] { return !arrived.isEmpty(); }, scaledMs(platformSession::waitMs)))
        return false;
    QCoreApplication::processEvents();
    return true;
}

QStringList tst_history::queries(const QString& method, const QString& path)
{
    QStringList result;
    for (const QJsonValue& request : m_session.platform.requestsTo(method, path))
        result.append(request["query"].toString());
    return result;
}

// The first page asks from 0 for everything; paging goes on, one request at
// a time, until the rows reach the platform's count.
void tst_history::firstPageAndPaging()
{
    QVERIFY(setPage("all", 120, records(50), 6));
    QVERIFY(load());
    QCOMPARE(m_rig->rows(), 50);
    QCOMPARE(m_rig->manager->allRowsCount(), 120);
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), 6);

    for (int held = 50; held < 120; held += 50) {
        QVERIFY(setPage("all", 120, records(50, held)));
        m_rig->manager->requestNextRows();
        m_rig->manager->requestNextRows();
        WAIT_FOR(m_rig->rows() > held && !m_rig->manager->loading());
    }
    m_rig->manager->requestNextRows();
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->rows(), 150);
    QCOMPARE(queries("GET", pagePath),
             (QStringList{"limit=50&order=DESC&limit_from=0&show=all&search=",
                          "limit=50&order=DESC&limit_from=50&show=all&search=",
                          "limit=50&order=DESC&limit_from=100&show=all&search="}));
}

void tst_history::debounce_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("query");

    QTest::newRow("filter") << QByteArray("showType") << "outgoing" << "missed"
                            << "limit=50&order=DESC&limit_from=0&show=missed&search=";
    QTest::newRow("search with a space") << QByteArray("searchText") << "a" << "a b"
                                         << "limit=50&order=DESC&limit_from=0&show=all&search=a%20b";
    QTest::newRow("filter the view did not offer") << QByteArray("showType") << "in" << "in&x=1"
                                                   << "limit=50&order=DESC&limit_from=0&show=in%26x%3D1&search=";
}

// A change empties the list at once; the page is asked 2000 ms after the
// last of two changes a second apart, for the last value, as it was typed.
void tst_history::debounce()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, query);
    QVERIFY(load());
    QVERIFY(m_session.platform.clearRequests());

    QVERIFY(m_rig->manager->setProperty(property, first));
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::history::pageSize);
    m_rig->clock.advance(1000);
    QVERIFY(m_rig->manager->setProperty(property, last));
    m_rig->clock.advance(zuv::history::reloadDelayMs - 1);
    QVERIFY(!m_rig->manager->loading());
    m_rig->clock.advance(1);
    QVERIFY(m_rig->manager->loading());
    WAIT_FOR(!m_rig->manager->loading());
    QCOMPARE(queries("GET", pagePath), QStringList{query});
    QCOMPARE(m_rig->manager->property(property).toString(), last);
}

void tst_history::stalePageDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("rows");
    QTest::newRow("search") << "search" << 3;
    QTest::newRow("remove all") << "remove all" << 0;
    QTest::newRow("new start") << "init" << 3;
    QTest::newRow("page of another filter") << "filter" << 0;
}

// A page asked before the list was emptied or refiltered never reaches it;
// the list holds the rows of the last request only.
void tst_history::stalePageDropped()
{
    QFETCH(QString, change);
    QFETCH(int, rows);
    QVERIFY(m_session.platform.setFailure("GET", "/user/call/history", 0, 300, 1));
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    // The stand-in answers every page as made for "all".
    if (change == "filter")
        m_rig->manager->setShowType("incoming");
    m_rig->manager->init();
    QVERIFY(m_rig->manager->loading());
    int requests = 1;
    if (change == "search") {
        m_rig->manager->setSearchText("555");
        m_rig->clock.advance(zuv::history::reloadDelayMs);
        ++requests;
    } else if (change == "remove all") {
        m_rig->manager->qmlRemoveAll();
        ++requests;
    } else if (change == "init") {
        m_rig->manager->init();
        ++requests;
    }
    WAIT_FOR(answered.count() == requests);
    QCoreApplication::processEvents();
    QVERIFY(!m_rig->manager->loading());
    QCOMPARE(m_rig->rows(), rows);
    QCOMPARE(m_rig->manager->allRowsCount(), rows > 0 ? 3 : zuv::history::pageSize);
}

void tst_history::pushedRecords_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("missed");

    const auto call = [](const QString& direction, const QString& disposition) {
        return QJsonObject{{"direction", direction}, {"disposition", disposition}};
    };
    QTest::newRow("busy incoming, filter outgoing") << "outgoing" << call("IN", "BUSY") << true << false << true;
    QTest::newRow("busy incoming, notices off") << "all" << call("IN", "BUSY") << false << true << true;
    QTest::newRow("abandoned, filter missed") << "missed" << call("IN", "ABANDON") << true << true << true;
    QTest::newRow("cancelled outgoing") << "all" << call("OUT", "CANCEL") << true << true << false;
    QTest::newRow("cancelled outgoing, filter missed") << "missed" << call("OUT", "CANCEL") << true << false << false;
    QTest::newRow("answered incoming, filter incoming") << "incoming" << call("IN", "ANSWER") << true << true << false;
    QTest::newRow("answered outgoing, filter incoming") << "incoming" << call("OUT", "ANSWER") << true << false << false;
    QJsonObject internal = call("OUT", "ANSWER");
    internal.insert("dst_pbx_user_id", "42");
    QTest::newRow("to a colleague, filter internal") << "internal" << internal << true << true << false;
    QTest::newRow("to outside, filter internal") << "internal" << call("OUT", "ANSWER") << true << false << false;
}

// A record joins the list only under a filter it belongs to, at its date;
// a missed one counts whatever the filter and is announced when wanted.
void tst_history::pushedRecords()
{
    QFETCH(QString, filter);
    QFETCH(QJsonObject, fields);
    QFETCH(bool, notify);
    QFETCH(bool, listed);
    QFETCH(bool, missed);
    QVERIFY(setPage(filter, 3, records(3)));
    m_rig->manager->setShowType(filter);
    QVERIFY(load());
    m_rig->context.preferences.notifications()->setMissedCall(notify);
    m_rig->context.setUnreadMissedCallsCount(2);

    QJsonObject payload = record("live", newest.addSecs(60));
    for (auto field = fields.begin(); field != fields.end(); ++field)
        payload.insert(field.key(), field.value());
    QVERIFY(pushedRecord(payload));

    QCOMPARE(m_rig->rows(), listed ? 4 : 3);
    QCOMPARE(m_rig->ids().first(), listed ? QString("live") : QString("r0"));
    QCOMPARE(m_rig->manager->allRowsCount(), listed ? 4 : 3);
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), missed ? 3 : 2);
    QCOMPARE(m_rig->context.shown.size(), missed && notify ? 1 : 0);
    if (m_rig->context.shown.isEmpty())
        return;
    const auto& notice = m_rig->context.shown.at(0);
    QCOMPARE(notice.id, QString("missedCalllive"));
    QCOMPARE(notice.type, QString("default"));
    QCOMPARE(notice.timeout, 7000);
    const QJsonObject data{{"itemId", "live"},         {"origin", zuv::NotificationOrigin::MissedCall},
                           {"headerText", "Missed call"}, {"subHeaderText", "+4930555live"},
                           {"iconName", "call_missed.svg"}, {"buttonName", "Call"}};
    QCOMPARE(notice.data, data);
}

// Before the first row that is not later: an equal date goes on top of its
// equal, an older one than all at the end.
void tst_history::insertedByCallDate()
{
    QVERIFY(load());
    QVERIFY(pushedRecord(record("same", newest)));
    QVERIFY(pushedRecord(record("between", newest.addSecs(-3600 - 1))));
    QVERIFY(pushedRecord(record("oldest", newest.addDays(-1))));
    QCOMPARE(m_rig->ids(), (QStringList{"same", "r0", "r1", "between", "r2", "oldest"}));
    QCOMPARE(m_rig->manager->allRowsCount(), 6);
}

// The record of a listed call refreshes its row in place: no second row, no
// second count of the missed call, no second notice.
void tst_history::recordOfListedCall()
{
    QJsonArray calls = records(3);
    calls.replace(1, record("r1", newest.addSecs(-3600), "IN", "BUSY"));
    QVERIFY(setPage("all", 3, calls));
    QVERIFY(load());
    const rowPtr listed = m_rig->at(1);
    m_rig->context.setUnreadMissedCallsCount(1);

    QJsonObject again = record("r1", newest.addSecs(-3600), "IN", "BUSY");
    again.insert("billsec", 0);
    again.insert("transcript_id", "tr-1");
    QVERIFY(pushedRecord(again));
    QCOMPARE(m_rig->ids(), (QStringList{"r0", "r1", "r2"}));
    QCOMPARE(m_rig->at(1), listed);
    QCOMPARE(listed->billsec(), 0);
    QCOMPARE(listed->transcriptionId(), QString("tr-1"));
    QCOMPARE(m_rig->manager->allRowsCount(), 3);
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), 1);
    QVERIFY(m_rig->context.shown.isEmpty());
}

// Without a selected account a record is dropped with a warning.
void tst_history::recordWithoutAccount()
{
    QVERIFY(load());
    m_rig->context.sharedUser = nullptr;
    logTail log;
    QVERIFY(pushedRecord(record("live", newest.addSecs(60), "IN", "BUSY")));
    QCOMPARE(m_rig->rows(), 3);
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), 0);
    QVERIFY(m_rig->context.shown.isEmpty());
    QVERIFY2(log.text().contains("cdrEvent: shared user is null"), log.text().constData());
}

// The counter follows "UnreadCount" when it names the call history, also
// before the start; clearing it waits for the platform's next count.
void tst_history::missedCounter()
{
    const auto pushed = [this](const QJsonObject& counters) {
        QSignalSpy arrived(m_session.events.get(), &zuv::websocket::unreadCountEvent);
        return m_session.platform.pushUnreadCounts(counters) > 0
            && QTest::qWaitFor([&] { return !arrived.isEmpty(); }, scaledMs(platformSession::waitMs));
    };
    m_rig->context.setUnreadMissedCallsCount(3);
    QVERIFY(pushed({{"voicemail", 9}}));
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), 3);
    QVERIFY(pushed({{"callhistory", 5}, {"voicemail", 9}}));
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), 5);

    QSignalSpy counted(m_session.events.get(), &zuv::websocket::unreadCountEvent);
    m_rig->manager->qmlResetMissedCallsCounter();
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), 5);
    WAIT_FOR(m_rig->context.unreadMissedCallsCount() == 0);
    QCOMPARE(m_session.platform.requestsTo("POST", "/v1/unread/callhistory/all").size(), 1);
}

// The body opens the history; "Call" rings the notified caller back, also
// once the filter hides the row, and a listed row's caller; an id neither
// notified nor listed rings nobody.
void tst_history::noticeButtons()
{
    using zuv::NotificationAction;
    const auto missedCall = zuv::NotificationOrigin::MissedCall;
    QVERIFY(load());
    QVERIFY(pushedRecord(record("live", newest.addSecs(60), "IN", "BUSY")));
    m_rig->manager->actOnNotification(missedCall, "live", NotificationAction::Open, {});
    QCOMPARE(m_rig->context.navigations.size(), 1);
    QCOMPARE(m_rig->context.navigations.at(0).module, QString("history"));
    QCOMPARE(m_rig->context.navigations.at(0).initData, QJsonObject());
    QVERIFY(m_rig->context.dialled.isEmpty());

    m_rig->manager->setShowType("outgoing");
    QCOMPARE(m_rig->rows(), 0);
    m_rig->manager->actOnNotification(missedCall, "live", NotificationAction::Press, {});
    m_rig->manager->actOnNotification(missedCall, "live", NotificationAction::Press, {});
    m_rig->manager->actOnNotification(missedCall, "r1", NotificationAction::Press, {});
    QCOMPARE(m_rig->context.dialled, QStringList{"+4930555live"});

    m_rig->manager->setShowType("all");
    m_rig->clock.advance(zuv::history::reloadDelayMs);
    WAIT_FOR(m_rig->rows() == 3 && !m_rig->manager->loading());
    m_rig->manager->actOnNotification(missedCall, "r1", NotificationAction::Press, {});
    QCOMPARE(m_rig->context.dialled, (QStringList{"+4930555live", "+4930555r1"}));
}

void tst_history::removal_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("taken") << 0;
    QTest::newRow("refused") << 500;
}

// The row goes at once, whatever the platform answers; a second removal of
// the same row counts nothing.
void tst_history::removal()
{
    QFETCH(int, status);
    QVERIFY(useStoredHistory());
    QVERIFY(load());
    QVERIFY(m_session.platform.setFailure("DELETE", "/call/history/{id}", status));
    const rowPtr second = m_rig->at(1);
    const QString id = second->id();
    const int all = m_rig->manager->allRowsCount();
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->qmlRemoveCallHistory(second.data());
    QVERIFY(!m_rig->context.callHistoryList.contains(id));
    QCOMPARE(m_rig->rows(), 49);
    QCOMPARE(m_rig->manager->allRowsCount(), all - 1);
    m_rig->manager->qmlRemoveCallHistory(second.data());
    QCOMPARE(m_rig->manager->allRowsCount(), all - 1);
    WAIT_FOR(answered.count() == 2);
    QCOMPARE(m_session.platform.requestsTo("DELETE", "/v1/call/history/" + id).size(), 2);
    QCOMPARE(storedIds().contains(id), status != 0);
    QCOMPARE(m_rig->rows(), 49);
}

// The stored history page by page, a search for a number with its "+", a
// stored record the platform changes and a new missed call.
void tst_history::storedHistory()
{
    QVERIFY(useStoredHistory());
    const QStringList stored = storedIds();
    QVERIFY(stored.size() > 100);
    QVERIFY(load());
    QCOMPARE(m_rig->manager->allRowsCount(), stored.size());
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), m_session.platform.historyState().value("unread").toInt());
    while (m_rig->rows() < stored.size()) {
        const int held = m_rig->rows();
        m_rig->manager->requestNextRows();
        WAIT_FOR(m_rig->rows() > held && !m_rig->manager->loading());
    }
    QCOMPARE(m_rig->ids(), stored);

    const QString first = stored.first();
    QVERIFY(pushedRecord([&] { return !m_session.platform.pushCdr({{"id", first}, {"billsec", 99}}).isEmpty(); }));
    QCOMPARE(m_rig->ids(), stored);
    QCOMPARE(m_rig->at(0)->billsec(), 99);
    QCOMPARE(m_rig->manager->allRowsCount(), stored.size());

    const int unread = m_rig->context.unreadMissedCallsCount();
    QJsonObject missed;
    QVERIFY(pushedRecord([&] {
        missed = m_session.platform.pushCdr({{"disposition", "BUSY"}, {"src", "+4930555999"}, {"dst", "201"}});
        return !missed.isEmpty();
    }));
    const QString missedId = missed["id"].toVariant().toString();
    QCOMPARE(m_rig->ids().first(), missedId);
    QCOMPARE(m_rig->manager->allRowsCount(), stored.size() + 1);
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), unread + 1);
    QCOMPARE(m_rig->context.shown.size(), 1);
    QCOMPARE(m_rig->context.shown.at(0).id, "missedCall" + missedId);

    m_rig->manager->setSearchText("+4930777");
    m_rig->clock.advance(zuv::history::reloadDelayMs);
    WAIT_FOR(!m_rig->manager->loading());
    QVERIFY(m_rig->rows() > 0);
    for (int row = 0; row < m_rig->rows(); ++row) {
        const rowPtr found = m_rig->at(row);
        QVERIFY2((found->srcNumber() + found->dstNumber() + found->orgSrcNumber()).contains("+4930777"),
                 qPrintable(found->id()));
    }
    QCOMPARE(m_session.platform.requestsTo("GET", pagePath).last()["query"].toString(),
             QString("limit=50&order=DESC&limit_from=0&show=all&search=%2B4930777"));
}

// Everything goes at once, the counter too, and paging starts over.
void tst_history::removeAll()
{
    QVERIFY(load());
    m_rig->context.setUnreadMissedCallsCount(4);
    m_rig->manager->qmlRemoveAll();
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->context.unreadMissedCallsCount(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::history::pageSize);
    // Earlier tests may have emptied the stored history already: wait for
    // the removal itself to arrive.
    WAIT_FOR(!m_session.platform.requestsTo("DELETE", pagePath).isEmpty());
    QVERIFY(storedNothing());
    QCOMPARE(m_session.platform.requestsTo("DELETE", pagePath).size(), 1);
}

QTEST_MAIN(tst_history)
#include "tst_history.moc"
