// The stand-in's demo queues: the load, the call history's pages and
// filters, the rights it enforces, the pushed events and the queue clock.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {

// The brackets of the array parameters are already escaped. theLoad appends a further parameter to
// this text, so it has to keep its query part.
const QString loadPath = "/combifetch?browse_queues%5B%5D=access&browse_queues%5B%5D=members"
                         "&browse_queues%5B%5D=callers&browse_queues%5B%5D=webchats&browse_queues%5B%5D=tbr";
const QString demoUser = "1001";
// Sales: every right; Billing: no right to pause others; VIP: the own user
// is an agent without any right.
const QString sales = "801";
const QString billing = "803";
const QString vip = "804";

// An empty object means that no element has the id; the tests use this to see that a caller has
// left a queue. Ids are compared as strings, so a numeric id would not match.
QJsonObject withId(const QJsonArray& array, const QString& id)
{
    for (const QJsonValue& element : array) {
        if (element["id"].toString() == id)
            return element.toObject();
    }
    return {};
}

// The id of the queue's first agent that is (own) or is not the demo user.
QString memberId(const QJsonObject& queue, bool own)
{
    for (const QJsonValue& member : queue["members"].toArray()) {
        // Members without a pbx_user_id are passed over. Their missing id would read as an empty
        // string, differ from the demo user's and be taken for another agent.
        if ((member["pbx_user_id"].toString() == demoUser) == own && member.toObject().contains("pbx_user_id"))
            return member["id"].toString();
    }
    return {};
}

} // namespace

// The tests act through the user's requests on m_client and through the admin's calls on
// m_platform, then compare replies, pushed events and the stored state. Each starts from the reset
// data with no frames kept, since events are picked by their position from the first one on. Agent
// and caller ids are looked up while a test runs; queue ids are fixed.
class tst_demoqueues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theLoad();
    void historyPages_data();
    void historyPages();
    void refusals_data();
    void refusals();
    void actionsArePushed();
    void theQueueClock();

private:
    standInClient::reply send(const QByteArray& verb, const QString& path, const QByteArray& body = {})
    {
        return m_client.send(verb, path, body);
    }
    QJsonObject load() { return send("GET", loadPath).object(); }
    // Loads all queues anew on each call, so the result is the state at that moment. An object
    // kept from an earlier call doesn't follow later changes.
    QJsonObject queue(const QString& id) { return withId(load()["queues"].toArray(), id); }

    fakePlatformProcess m_platform;
    // Uses m_platform through a pointer, so it is declared after it and destroyed before it.
    standInClient m_client{&m_platform};
};

void tst_demoqueues::initTestCase()
{
    QVERIFY2(m_platform.start({"--company-size", "200,10"}), qPrintable(m_platform.errorString()));
}

void tst_demoqueues::init()
{
    QVERIFY(m_platform.reset());
    // Frames left from an earlier test would shift the event counts and indexes that the tests
    // compare.
    m_client.frames().clear();
}

void tst_demoqueues::cleanup()
{
    m_client.close();
}

void tst_demoqueues::theLoad()
{
    const QJsonArray queues = load()["queues"].toArray();
    QCOMPARE(queues.size(), 5);
    int ownQueues = 0;
    for (const QJsonValue& queue : queues) {
        for (const char* key : {"access", "members", "callers", "tbr", "webchats", "wait_colors", "service_level_time"})
            QVERIFY2(queue.toObject().contains(key), key);
        QCOMPARE(queue["waiting"].toInt(), queue["callers"].toArray().size());
        // memberId() gives an empty string where the demo user isn't an agent, so this counts the
        // queues the user belongs to.
        ownQueues += memberId(queue.toObject(), true).isEmpty() ? 0 : 1;
    }
    // Some queues have to be the user's own and some not, so that both kinds are in the demo data.
    QVERIFY(ownQueues > 0 && ownQueues < queues.size());
    const QJsonObject vipQueue = withId(queues, vip);
    QVERIFY(!memberId(vipQueue, true).isEmpty());
    // Rights are the strings "0" and "1", not booleans. refusals() needs this one to be missing
    // for its pickup in the VIP queue.
    QCOMPARE(vipQueue["access"]["pickup_call"].toString(), "0");

    // The directory's parts still come with the queues, and unknown parts are refused.
    const QJsonObject both = send("GET", loadPath + "&browse_icons%5B%5D=svg").object();
    QVERIFY(both.contains("icons") && both["queues"].toArray().size() == 5);
    QCOMPARE(send("GET", "/combifetch?browse_queues%5B%5D=secrets").status, 400);
    QCOMPARE(send("GET", "/user/omnigroup").body.count("webchatt"), qsizetype(2));

    // The same agents, callers and history rows on every start.
    fakePlatformProcess second;
    QVERIFY2(second.start({"--company-size", "200,10"}), qPrintable(second.errorString()));
    const QJsonArray again = second.queuesState()["queues"].toArray();
    const QJsonArray first = m_platform.queuesState()["queues"].toArray();
    // Agents and the completed numbers must be equal in full, the callers only in how many wait in
    // each queue.
    for (qsizetype i = 0; i < first.size(); ++i) {
        QCOMPARE(again[i]["members"], first[i]["members"]);
        QCOMPARE(again[i]["callers"].toArray().size(), first[i]["callers"].toArray().size());
        QCOMPARE(again[i]["completed"], first[i]["completed"]);
    }
}

void tst_demoqueues::historyPages_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("disposition");
    QTest::addColumn<QString>("handled");
    // Where a filter names a queue, that parameter comes first: historyPages() takes the queue's
    // id from the text after the first equals sign.
    QTest::newRow("all of one queue") << "queues%5B%5D=801" << "" << "";
    QTest::newRow("answered") << "queues%5B%5D=802&disposition=ANSWERED" << "ANSWERED" << "";
    QTest::newRow("missed, handled") << "queues%5B%5D=801&disposition=NOANSWERED&handled_status=handled"
                                     << "NOANSWERED" << "handled";
    QTest::newRow("missed, new, every queue") << "disposition=NOANSWERED&handled_status=new" << "NOANSWERED" << "new";
}

// Pages of 50 newest first, each row once, every row fitting the filter,
// until the count the first page gave.
void tst_demoqueues::historyPages()
{
    QFETCH(QString, filter);
    QFETCH(QString, disposition);
    QFETCH(QString, handled);
    // "queues%5B%5D=802&disposition=ANSWERED" is cut at the equals signs to "802&disposition" and
    // then at the ampersand to "802". A filter without a queue leaves the id empty, which switches
    // off the queue check below.
    const QString queueId = filter.contains("queues") ? filter.section('=', 1, 1).section('&', 0, 0) : QString();
    QSet<QString> seen;
    // Sorts after any date that starts with a four-digit year below 9999, so the first row passes.
    QString previousDate = "9999";
    int count = -1;
    // The -1 lets the first request through before the total is known. With a count of 120 the
    // pages start at 0, 50 and 100.
    for (int from = 0; count < 0 || from < count; from += 50) {
        const QJsonObject page =
            send("GET", QStringLiteral("/queue/cdr?%1&limit=50&limit_from=%2&order=DESC").arg(filter).arg(from))
                .object();
        // The total must stay the same from page to page, or the offsets would no longer cover the
        // rows exactly.
        QVERIFY(count < 0 || page["count"].toInt() == count);
        count = page["count"].toInt();
        const QJsonArray rows = page["cdr"].toArray();
        // Every page but the last is full: of 120 rows, the page from 100 on holds 20.
        QCOMPARE(int(rows.size()), std::min(50, count - from));
        for (const QJsonValue& row : rows) {
            QVERIFY(!seen.contains(row["id"].toString()));
            seen.insert(row["id"].toString());
            QVERIFY(row["calldate"].toString() <= previousDate);
            previousDate = row["calldate"].toString();
            QVERIFY(queueId.isEmpty() || row["ast_queue_id"].toString() == queueId);
            QVERIFY(disposition.isEmpty() || row["disposition"].toString() == disposition);
            // A row nobody has dealt with may have no status; it counts as "new".
            const QString status = row["handled"]["status"].toString();
            QVERIFY(handled.isEmpty() || (status.isEmpty() ? "new" : status) == handled);
        }
    }
    QVERIFY(count > 0 && (!queueId.isEmpty() || !disposition.isEmpty() || count == 600));
    // A transcribed queue call's transcript names its queue; a call of the user's own does not.
    if (disposition == "ANSWERED") {
        const QJsonArray answered = send("GET", "/queue/cdr?" + filter + "&limit=100").object()["cdr"].toArray();
        QString transcriptId;
        for (const QJsonValue& row : answered) {
            // Keeps the first transcript id found, as not every answered row needs to have one.
            if (transcriptId.isEmpty())
                transcriptId = row.toObject()["transcript_id"].toString();
        }
        QVERIFY(!transcriptId.isEmpty());
        const QJsonObject transcript = send("GET", "/transcript/" + transcriptId).object();
        QCOMPARE(transcript["ast_queue_id"].toString(), queueId);
        QVERIFY(!send("GET", "/transcript/tr-9101").object().contains("ast_queue_id"));
    }
    // A value out of range or unknown is a bad request, while a well-formed id of a queue that
    // doesn't exist is not found.
    QCOMPARE(send("GET", "/queue/cdr?limit=0").status, 400);
    QCOMPARE(send("GET", "/queue/cdr?disposition=MAYBE").status, 400);
    QCOMPARE(send("GET", "/queue/cdr?queues%5B%5D=999").status, 404);
}

void tst_demoqueues::refusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path"); // {vip-own}, {vip-other}, {billing-other}, {caller} filled in
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("pickup without the right") << QByteArray("POST") << "/queue/804/caller/{vip-caller}/pickup"
                                              << QByteArray() << 403;
    // Sales grants every right, so the 404 can only come from the caller's id.
    QTest::newRow("pickup of a caller who left") << QByteArray("POST") << "/queue/801/caller/1/pickup" << QByteArray()
                                                 << 404;
    QTest::newRow("pickup in an unknown queue") << QByteArray("POST") << "/queue/9/caller/1/pickup" << QByteArray()
                                                << 404;
    QTest::newRow("pausing another without the right")
        << QByteArray("PATCH") << "/queue/803/member/{billing-other}" << QByteArray("paused=1") << 403;
    // The own agent may be paused, as actionsArePushed() shows, so it is the value that is refused
    // here.
    QTest::newRow("pausing with a bad value") << QByteArray("PATCH") << "/queue/804/member/{vip-own}"
                                              << QByteArray("paused=yes") << 400;
    QTest::newRow("adding without the right") << QByteArray("POST") << "/queue/804/member"
                                              << QByteArray("pbx_user_id=1100") << 403;
    // In Sales the user may add agents; what is refused is the user id.
    QTest::newRow("adding an unknown user") << QByteArray("POST") << "/queue/801/member"
                                            << QByteArray("pbx_user_id=99") << 400;
    QTest::newRow("removing another without the right") << QByteArray("DELETE") << "/queue/804/member/{vip-other}"
                                                        << QByteArray() << 403;
    // The agent exists, but in queue 804, and so can't be given a place in the order of 801.
    QTest::newRow("ordering an agent of another queue")
        << QByteArray("PATCH") << "/queue/801/member/order" << QByteArray("order[0]={vip-own}") << 400;
    QTest::newRow("handled with an unknown state") << QByteArray("PATCH") << "/queue/cdr/handled/7000001"
                                                   << QByteArray("note=x&status=done&assigned_pbx_user_id=") << 400;
    QTest::newRow("handled of an unknown row") << QByteArray("PATCH") << "/queue/cdr/handled/1"
                                               << QByteArray("note=x&status=handled&assigned_pbx_user_id=") << 404;
}

// A refused action answers as the platform would and changes and pushes nothing.
void tst_demoqueues::refusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const QJsonObject vipQueue = queue(vip);
    const QString vipOwn = memberId(vipQueue, true);
    const QMap<QString, QString> ids{{"{vip-own}", vipOwn},
                                     {"{vip-other}", memberId(vipQueue, false)},
                                     {"{billing-other}", memberId(queue(billing), false)},
                                     {"{vip-caller}", vipQueue["callers"][0]["id"].toString()}};
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // All four ids have to be found, even those a row doesn't use. An empty one would change
        // the path, and the request could be refused for another reason than the one under test.
        QVERIFY(!it.value().isEmpty());
        path.replace(it.key(), it.value());
        body.replace(it.key().toUtf8(), it.value().toUtf8());
    }
    QVERIFY(m_client.listen());
    // Taken before the request, to be compared after it: the admin's view of all queues and the
    // first five history rows as raw bytes.
    const QJsonObject before = m_platform.queuesState();
    const QByteArray history = send("GET", "/queue/cdr?limit=5").body;
    const standInClient::reply refused = send(method, path, body);
    QCOMPARE(refused.status, status);
    QVERIFY(refused.object().contains("error"));
    QCOMPARE(m_platform.queuesState(), before);
    QCOMPARE(send("GET", "/queue/cdr?limit=5").body, history);
    // Anything pushed for the refused request comes before this.
    QCOMPARE(m_platform.pushEvent("Marker"), 1);
    // Once the marker has arrived, the absence of other events is certain without waiting for a
    // fixed time.
    QTRY_VERIFY(!m_client.frames().filter("Marker").isEmpty());
    // filter() looks for the text anywhere in a frame and minds the case: "Queue" also finds
    // "QueueCdr", but "queue.cdr.handled" needs the second search.
    QVERIFY(m_client.frames().filter("Queue").isEmpty() && m_client.frames().filter("queue.cdr").isEmpty());
}

// The "Queue" events add up over the whole test: the new caller is the first, then come pickup,
// pause, joining and the new order as the fifth. An action put in between moves every later count
// and index.
void tst_demoqueues::actionsArePushed()
{
    QVERIFY(m_client.listen());
    const QString caller = m_platform.addQueueCaller(sales, "+4930555010");
    QVERIFY(!caller.isEmpty());
    QTRY_COMPARE(m_client.eventsNamed("Queue").size(), 1);
    // A new caller joins at the end of the queue.
    QCOMPARE(m_client.eventsNamed("Queue")[0]["callers"].toArray().last()["id"].toString(), caller);

    // The pickup: the caller leaves with an answered row, and the call rings the user.
    QCOMPARE(send("POST", "/queue/801/caller/" + caller + "/pickup").status, 200);
    QTRY_COMPARE(m_client.eventsNamed("QueueCdr").size(), 1);
    const QJsonObject row = m_client.eventsNamed("QueueCdr")[0];
    QCOMPARE(row["ast_queue_id"].toString(), sales);
    QCOMPARE(row["disposition"].toString(), "ANSWERED");
    QCOMPARE(row["pbx_user_id"].toString(), demoUser);
    QTRY_COMPARE(m_client.eventsNamed("Queue").size(), 2);
    // The event carries the queue as it is after the pickup, so the caller must be gone from it.
    QVERIFY(withId(m_client.eventsNamed("Queue")[1]["callers"].toArray(), caller).isEmpty());
    // Searches the whole call state as text, wherever in the call the number stands.
    QVERIFY(QJsonDocument(m_platform.calls()).toJson().contains("+4930555010"));
    // The pushed row is the newest one of the stored history too.
    QCOMPARE(send("GET", "/queue/cdr?limit=1").object()["cdr"][0]["id"].toString(), row["id"].toString());
    // A caller can be picked up once; after that the id is unknown in the queue.
    QCOMPARE(send("POST", "/queue/801/caller/" + caller + "/pickup").status, 404);

    // The own agent pauses itself without the right to pause others; agents join and are reordered.
    const QString own = memberId(queue(vip), true);
    QCOMPARE(send("PATCH", "/queue/804/member/" + own, "paused=1").status, 200);
    QTRY_COMPARE(m_client.eventsNamed("Queue").size(), 3);
    QCOMPARE(withId(m_client.eventsNamed("Queue")[2]["members"].toArray(), own)["paused"].toString(), "1");
    const standInClient::reply joined = send("POST", "/queue/801/member", "pbx_user_id=1150");
    QCOMPARE(joined.status, 200);
    const QString added = joined.object()["id"].toString();
    // Only the new agent is named. It moves to the front, and the agents left out follow it, with
    // priorities counted from 1.
    QCOMPARE(send("PATCH", "/queue/801/member/order", "order[0]=" + added.toUtf8()).status, 200);
    QTRY_COMPARE(m_client.eventsNamed("Queue").size(), 5);
    const QJsonArray members = m_client.eventsNamed("Queue")[4]["members"].toArray();
    QCOMPARE(members[0]["id"].toString(), added);
    QCOMPARE(members[0]["priority"].toInt(), 1);
    QCOMPARE(members[1]["priority"].toInt(), 2);
    QCOMPARE(send("DELETE", "/queue/801/member/" + added).status, 200);

    // A handled state, in the reply, in the event and in the next read.
    const QString missed = send("GET", "/queue/cdr?disposition=NOANSWERED&handled_status=new&limit=1")
                               .object()["cdr"][0]["id"]
                               .toString();
    const standInClient::reply handled =
        send("PATCH", "/queue/cdr/handled/" + missed, "note=Called%20back&status=handled&assigned_pbx_user_id=1002");
    QCOMPARE(handled.status, 200);
    // The note was sent form-encoded and comes back with its space.
    QCOMPARE(handled.object()["note"].toString(), "Called back");
    QTRY_COMPARE(m_client.eventsNamed("queue.cdr.handled").size(), 1);
    const QJsonObject event = m_client.eventsNamed("queue.cdr.handled")[0];
    // In this event cdr_queue_id is the id of the history row; the queue itself is in queue_id.
    QCOMPARE(event["cdr_queue_id"].toString(), missed);
    QVERIFY(!event["queue_id"].toString().isEmpty());
    QCOMPARE(event["status"].toString(), "handled");
    QCOMPARE(event["assigned_pbx_user_id"].toString(), "1002");
    QCOMPARE(send("GET", "/queue/cdr/handled/" + missed).object()["status"].toString(), "handled");
}

// Callers age on the queue clock only, hang up when their patience ends,
// and the generator brings the same callers from the same seed.
void tst_demoqueues::theQueueClock()
{
    QVERIFY(m_client.listen());
    // The last argument is the caller's patience in seconds of the queue clock.
    const QString caller = m_platform.addQueueCaller(billing, "+4930555020", 30);
    // One second short of the patience of 30: nobody has left, and the wait is exactly the time
    // advanced.
    QCOMPARE(m_platform.advanceQueues(29)["left"].toInt(), 0);
    QCOMPARE(withId(queue(billing)["callers"].toArray(), caller)["wait_time"].toInt(), 29);
    // Read just before the caller gives up, because the queue may already count abandoned calls;
    // only the rise by one matters.
    const int abandoned = queue(billing)["abandoned"].toInt();
    // 29 and 1 make the 30 seconds, so reaching the patience is enough to hang up; it needn't be
    // exceeded.
    QCOMPARE(m_platform.advanceQueues(1)["left"].toInt(), 1);
    QTRY_COMPARE(m_client.eventsNamed("QueueCdr").size(), 1);
    const QJsonObject row = m_client.eventsNamed("QueueCdr")[0];
    QCOMPARE(row["disposition"].toString(), "NOANSWERED");
    QCOMPARE(row["wait_time"].toInt(), 30);
    QCOMPARE(row["ast_queue_id"].toString(), billing);
    QCOMPARE(queue(billing)["abandoned"].toInt(), abandoned + 1);

    // The second argument lets new callers arrive; the steps above leave it out, so their numbers
    // depend on the callers already waiting.
    const int arrived = m_platform.advanceQueues(300, true)["arrived"].toInt();
    QVERIFY(arrived >= 7);
    // Takes the generator back to its start along with the queues. Without it the second run would
    // go on from where the first ended, and its number of arrivals could differ.
    QVERIFY(m_platform.reset());
    QCOMPARE(m_platform.advanceQueues(300, true)["arrived"].toInt(), arrived);
}

QTEST_GUILESS_MAIN(tst_demoqueues)
#include "tst_demoqueues.moc"
