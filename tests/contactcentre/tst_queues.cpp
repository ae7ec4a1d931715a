// The queues manager against the platform stand-in: the combined load and
// the stored order, hiding and search, stepping through the visible queues,
// the one-second tick and the long-wait notice on a manual clock, the pushed
// queue events and the clicks on queue notifications.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "contactcentre/allcallers.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuecaller.h"
#include "contactcentre/queuehistory.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queues.h"
#include "tests/calls/platformsession.h"
#include "tests/contactcentre/listids.h"
#include "tests/contactcentre/testcontactcentrecontext.h"
#include "tests/support/manualclock.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// Member records with this pbx_user_id make a queue one of the own user's, which decides its place
// in the default order and whether its long-wait notices appear.
const QString ownUserId = QStringLiteral("1001");
const QString colleagueId = QStringLiteral("1002");

// The text is in UTC and without milliseconds, because Qt::ISODate drops them. Times handed to the
// manager are therefore exact to the second, no finer.
QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// The service level of 20 seconds is what the long-wait tests count against; changing it here
// shifts their expected notice times.
QJsonObject queueRecord(const QString& id, const QString& name, const QString& number = QString())
{
    return {{"id", id}, {"name", name}, {"pbx_queue_number", number}, {"service_level_time", 20}};
}

// The defaults stand for figures at rest. After one tick a dur_bridged of -1 reads 0 and one of 5
// reads 6, while a last_call of 0 stays 0 and one of 7 reads 8.
QJsonObject memberRecord(const QString& id, const QString& userId, int durBridged = -1, int lastCall = 0)
{
    return {{"id", id}, {"pbx_user_id", userId}, {"membername", "Agent " + id}, {"paused", 0},
            {"dur_bridged", durBridged}, {"last_call", lastCall}};
}

// The added time and the wait time are passed separately and need not agree. tickCountsOn makes
// them differ on purpose, to show which figure each one feeds.
QJsonObject callerRecord(const QString& id, const QString& queueId, const QDateTime& added, int waitTime)
{
    return {{"id", id}, {"number", "+49301100" + id}, {"pbx_queue_id", queueId}, {"added", timeText(added)},
            {"wait_time", waitTime}, {"position", 1}};
}

// A queue where the own user is an agent.
QJsonObject agentQueue(const QString& id, const QString& name, const QString& number = QString())
{
    QJsonObject record = queueRecord(id, name, number);
    // The member's id is the queue's id with a "1" appended, so queue "q1" gets member "q11". A
    // test that needs known timers replaces this array with its own.
    record["members"] = QJsonArray{memberRecord(id + "1", ownUserId)};
    return record;
}

// An entry that is not an object yields an empty id instead of being skipped, so the result has as
// many entries as the stored array.
QStringList storedIds(const QJsonArray& order)
{
    QStringList ids;
    for (const QJsonValue& entry : order)
        ids.append(entry["id"].toString());
    return ids;
}

// The manager on a context of its own, signed in at the stand-in, its clock
// standing still until the test moves it.
struct managerRig
{
    // The context gets its REST manager, clock and own user before the history and the manager are
    // built on it. The session is used by reference and must outlive the rig.
    explicit managerRig(platformSession& session)
    {
        context.restManager = session.rest.get();
        context.clock = &clock;
        context.setOwnUserEntry(context.addContact(ownUserId + "_user", ownUserId, "Demo"));
        context.addContact(colleagueId + "_user", colleagueId, "Tess");
        history = std::make_unique<zuv::allCallers>(context);
        manager = std::make_unique<zuv::queues>(context, session.events.get());
        manager->setAllCallers(history.get());
    }

    // Loads what the stand-in serves; false when initialized did not come.
    bool load()
    {
        // The wait counts signals that arrive after it starts, so load() relies on initialized
        // coming from the event loop and not from within init(). The size check also rejects a
        // second signal that has arrived by then.
        QSignalSpy done(manager.get(), &zuv::queues::initialized);
        manager->init();
        return done.wait(scaledMs(platformSession::waitMs)) && done.size() == 1;
    }

    QSharedPointer<zuv::queue> queue(const QString& id) const
    {
        // The result is null while no such queue is listed; tests that use it directly must have
        // loaded that queue first.
        return context.queueList.getById(id).objectCast<zuv::queue>();
    }
    QSharedPointer<zuv::queueCaller> caller(const QString& id) const
    {
        // Null until the caller is listed, which queueEventReachesItsQueue uses as its condition
        // for waiting.
        return context.callerList.getById(id).objectCast<zuv::queueCaller>();
    }
    QSharedPointer<zuv::queueMember> member(const QString& queueId, const QString& id) const
    {
        // The queue is dereferenced unchecked, so queueId must name a loaded queue.
        return queue(queueId)->members()->getById(id).objectCast<zuv::queueMember>();
    }
    // The search text as the hub sets it: the visible queues filter again.
    void search(const QString& text)
    {
        context.setSearchText(text);
        // The filter has to run again after the text is set; the other way round it would still
        // judge the rows by the old text.
        context.visibleQueueList.invalidate();
    }
    QStringList visible() const { return idsOf(context.visibleQueueList); }

    // Declared ahead of the context and the manager, which work with its address: members are
    // destroyed in reverse order, so the clock goes last.
    manualClock clock;
    testContactCentreContext context;
    // The testers check the models' consistency on their change signals for the rig's whole life.
    // In QtTest mode a broken row insertion or removal fails the running test, even if its own
    // comparisons hold.
    QAbstractItemModelTester queuesTester{&context.queueList, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester visibleTester{&context.visibleQueueList,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Declared before the manager, which is handed a plain pointer to it, so that it is destroyed
    // after the manager.
    std::unique_ptr<zuv::allCallers> history;
    std::unique_ptr<zuv::queues> manager;
};

} // namespace

class tst_queues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void loadsTheDemoQueues();
    void storedOrder_data();
    void storedOrder();
    void hideAndSearch_data();
    void hideAndSearch();
    void nextAndPrevious();
    void tickCountsOn();
    void longWaitNoticeAtMostEveryThirtySeconds();
    void tickRestsWhileTheWindowIsHidden();
    void queueEventReachesItsQueue();
    void pushedRecordFollowsTheFilters_data();
    void pushedRecordFollowsTheFilters();
    void handledStateReachesEveryCopy();
    void notificationClicks();
    void selectedQueueLoadsItsHistory();

private:
    // From here on the stand-in's combined load answers with these queues.
    bool serve(const QJsonArray& queues);
    // The histories' own pages come back empty.
    bool serveNoHistory();
    // Pushes the event and waits until shown holds.
    bool pushUntil(const QString& name, const QJsonObject& payload, const std::function<bool()>& shown);

    // Shared by all tests, so replies set in one test are still there in the next; each test that
    // depends on certain queues serves them before loading.
    platformSession m_session;
};

void tst_queues::initTestCase()
{
    // If this check fails, Qt Test runs none of the tests.
    QVERIFY(m_session.start());
}

// The routes a test set stay (each test serves its own queues); resetting
// the stand-in would drop the event channel.
void tst_queues::init()
{
    QVERIFY(m_session.platform.clearFailures());
    // Runs before every test and every data row, so request counts such as the single combined
    // load start from zero.
    QVERIFY(m_session.platform.clearRequests());
}

bool tst_queues::serve(const QJsonArray& queues)
{
    // Replies are set on the path without the "/v1" prefix, while the recorded requests are looked
    // up with it. The reply must be in place before load() sends its request.
    return m_session.platform.setReply("GET", "/combifetch", {{"json", QJsonObject{{"queues", queues}}}});
}

bool tst_queues::serveNoHistory()
{
    const QJsonObject page{{"count", 0}, {"cdr", QJsonArray()}};
    return m_session.platform.setReply("GET", "/queue/cdr", {{"json", page}});
}

bool tst_queues::pushUntil(const QString& name, const QJsonObject& payload, const std::function<bool()>& shown)
{
    // A push that does not report 1 fails at once, without spending the waiting time on an event
    // that cannot show.
    return m_session.platform.pushEvent(name, payload) == 1
        && QTest::qWaitFor(shown, scaledMs(platformSession::waitMs));
}

// One request with the five parts; the own user's queues first, then by
// name; the first selected; a fresh stored order written; each queue
// announced in display order.
void tst_queues::loadsTheDemoQueues()
{
    managerRig rig(m_session);
    // Attached before loading, because the queues are announced while the load is handled.
    QSignalSpy created(rig.manager.get(), &zuv::queues::queueCreated);
    QVERIFY(rig.load());

    const QJsonArray sent = m_session.platform.requestsTo("GET", "/v1/combifetch");
    QCOMPARE(sent.size(), 1);
    QStringList parts;
    // The brackets of the key may be percent-encoded in the recorded query, so it is decoded fully
    // before comparing. The order of the parts is checked as well, as they are gathered in the
    // order sent.
    for (const auto& [key, value] : QUrlQuery(sent.at(0)["query"].toString()).queryItems(QUrl::FullyDecoded)) {
        QCOMPARE(key, QString("browse_queues[]"));
        parts.append(value);
    }
    QCOMPARE(parts, (QStringList{"access", "members", "callers", "webchats", "tbr"}));

    // 805 stands before 803, so a plain sort by id would fail here.
    const QStringList order{"801", "802", "804", "805", "803"};
    QCOMPARE(idsOf(rig.context.queueList.items()), order);
    QCOMPARE(rig.context.selectedQueue(), rig.context.queueList.getAt(0).data());
    QStringList announced;
    for (const QList<QVariant>& signal : created)
        announced.append(signal.at(0).value<QSharedPointer<zuv::queue>>()->id());
    QCOMPARE(announced, order);
    const QJsonArray stored = rig.context.preferences.queuesOrder();
    QCOMPARE(storedIds(stored), order);
    // The whole object is compared, so a key added to the stored entries fails here until the
    // expected value is extended.
    QCOMPARE(stored.at(0).toObject(),
             (QJsonObject{{"id", "801"}, {"isHidden", false}, {"sortMembersBy", 0}}));
    // An armed timer after loading shows that the tick is running without a further call.
    QVERIFY(rig.clock.armedTimers() > 0);
}

void tst_queues::storedOrder_data()
{
    // In the first row b leads as the own user's queue, then Alpha, Zeta and alpha follow by
    // character code, which gives A, Z, a.
    QTest::addColumn<QJsonArray>("order");
    QTest::addColumn<QStringList>("expected");

    // Server order: a, Z, b (own), A.
    QTest::newRow("none: agents first, then upper case before lower")
        << QJsonArray() << QStringList{"b", "A", "Z", "a"};
    // A stored order outranks the rule that puts the own queues first: b comes third, behind the
    // two stored ones.
    QTest::newRow("stored first, the rest in server order")
        << QJsonArray{QJsonObject{{"id", "Z"}}, QJsonObject{{"id", "a"}}} << QStringList{"Z", "a", "b", "A"};
    // Plain strings carry no id, so nothing in the array can place a queue and the default order
    // applies.
    QTest::newRow("not objects: as none") << QJsonArray{"Z", "a"} << QStringList{"b", "A", "Z", "a"};
}

void tst_queues::storedOrder()
{
    QFETCH(QJsonArray, order);
    QFETCH(QStringList, expected);
    QVERIFY(serve({queueRecord("a", "alpha"), queueRecord("Z", "Zeta"), agentQueue("b", "beta"),
                   queueRecord("A", "Alpha")}));
    managerRig rig(m_session);
    // Must precede the load, which reads the stored order to place the queues.
    rig.context.preferences.setQueuesOrder(order);

    QVERIFY(rig.load());
    QCOMPARE(idsOf(rig.context.queueList.items()), expected);
    // A stored order stays as it was; none is written afresh.
    QCOMPARE(storedIds(rig.context.preferences.queuesOrder()), order.isEmpty() ? expected : storedIds(order));

    // Reordering forgets it and loads again in the default order.
    rig.manager->resetQueuesOrdering();
    QTRY_COMPARE_WITH_TIMEOUT(storedIds(rig.context.preferences.queuesOrder()), (QStringList{"b", "A", "Z", "a"}),
                              scaledMs(platformSession::waitMs));
    // Compared without waiting: the list must already be in its new order when that order has been
    // written to the preferences.
    QCOMPARE(idsOf(rig.context.queueList.items()), (QStringList{"b", "A", "Z", "a"}));
}

void tst_queues::hideAndSearch_data()
{
    // A search brings hidden queues back when any one of its words matches. The matches keep the
    // list's order, whatever the order of the words.
    QTest::addColumn<bool>("hideAll");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    // Listed by name: Billing (3), Sales team (1), Support (2).
    QTest::newRow("shown, no search") << false << "" << QStringList{"3", "1", "2"};
    QTest::newRow("hidden, no search") << true << "" << QStringList();
    QTest::newRow("hidden, either word") << true << "sales support" << QStringList{"1", "2"};
    // Blank text counts as no search. Were it taken as a word that matches everything, all the
    // hidden queues would appear.
    QTest::newRow("hidden, only spaces") << true << "   " << QStringList();
    // The words match parts of a name regardless of case: "bill" finds Billing and "SALES" finds
    // Sales team. Billing comes first because the list does.
    QTest::newRow("hidden, spaces around and between") << true << "  bill   SALES " << QStringList{"3", "1"};
    // The number is searched too, and "30" is found in 300 but not in 100 or 200.
    QTest::newRow("shown, by number") << false << "30" << QStringList{"3"};
}

void tst_queues::hideAndSearch()
{
    QFETCH(bool, hideAll);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    QVERIFY(serve({queueRecord("1", "Sales team", "100"), queueRecord("2", "Support", "200"),
                   queueRecord("3", "Billing", "300")}));
    managerRig rig(m_session);
    QVERIFY(rig.load());

    rig.manager->setAllQueuesIsHidden(hideAll);
    rig.search(search);
    QCOMPARE(rig.visible(), expected);
    // Hiding is written to the stored order, and finding a hidden queue by search must not clear
    // its flag there.
    for (const QJsonValue& entry : rig.context.preferences.queuesOrder())
        QCOMPARE(entry["isHidden"].toBool(), hideAll);
}

void tst_queues::nextAndPrevious()
{
    QVERIFY(serve({queueRecord("1", "A"), queueRecord("2", "B"), queueRecord("3", "C"), queueRecord("4", "D")}));
    managerRig rig(m_session);
    QVERIFY(rig.load());
    // Hiding the second of four makes stepping skip a row: from 1 the next is 3, and from 3 the
    // previous is 1.
    rig.queue("2")->setIsHidden(true);
    QCOMPARE(rig.visible(), (QStringList{"1", "3", "4"}));

    zuv::queues& manager = *rig.manager;
    // With no current queue, both directions give the first visible one; stepping back does not
    // start from the end.
    QCOMPARE(manager.nextQueueId(""), QString("1"));
    QCOMPARE(manager.prevQueueId(""), QString("1"));
    QCOMPARE(manager.nextQueueId("1"), QString("3"));
    QCOMPARE(manager.prevQueueId("3"), QString("1"));
    // Stepping wraps at both ends of the visible list, from 4 to 1 and from 1 back to 4.
    QCOMPARE(manager.nextQueueId("4"), QString("1"));
    QCOMPARE(manager.prevQueueId("1"), QString("4"));
    // A hidden queue has no place among the visible ones, so there is no neighbour to give and the
    // result is empty.
    QCOMPARE(manager.nextQueueId("2"), QString());
    QCOMPARE(manager.prevQueueId("2"), QString());

    rig.manager->setAllQueuesIsHidden(true);
    // With nothing visible even an empty id has no first queue to fall back on.
    QCOMPARE(manager.nextQueueId(""), QString());
    QCOMPARE(manager.prevQueueId(""), QString());
}

// One second on the manager's clock: waiting times and agent timers count
// on, each telling its own signal, the longest wait follows the callers, the
// server's longest wait is only ever raised.
void tst_queues::tickCountsOn()
{
    // The records must be served before the rig and its clock exist, so the time comes from a
    // throwaway clock. The exact figures below hold because both clocks start at the same time.
    const QDateTime now = manualClock().now();
    QJsonObject busy = queueRecord("q1", "Busy");
    busy["wait_longest"] = 30;
    busy["members"] = QJsonArray{memberRecord("m1", ownUserId, 5, 0), memberRecord("m2", colleagueId, -1, 7)};
    // c1 was added first but has the smaller wait time, so the two longest-wait figures of the
    // queue come from different callers.
    busy["callers"] = QJsonArray{callerRecord("c1", "q1", now.addSecs(-50), 40),
                                 callerRecord("c2", "q1", now.addSecs(-20), 45)};
    QJsonObject calm = queueRecord("q2", "Calm");
    // Far above the wait of the queue's one caller, to show that a tick does not lower the
    // server's figure.
    calm["wait_longest"] = 99;
    calm["callers"] = QJsonArray{callerRecord("c3", "q2", now.addSecs(-5), 5)};
    QJsonObject empty = queueRecord("q3", "Empty");
    empty["wait_longest"] = 12;
    QVERIFY(serve({busy, calm, empty}));
    managerRig rig(m_session);
    QVERIFY(rig.load());

    rig.clock.advance(1000);
    QCOMPARE(rig.caller("c1")->waitTime(), 41);
    QCOMPARE(rig.caller("c2")->waitTime(), 46);
    // Counted from the time the earliest caller was added: 50 seconds before the start plus one
    // tick gives 51, although that caller's own wait time reads 41.
    QCOMPARE(rig.queue("q1")->longestWaitingSecs(), 51);
    // The largest of the served 30 and the callers' 41 and 46.
    QCOMPARE(rig.queue("q1")->waitLongest(), 46);
    QCOMPARE(rig.queue("q2")->longestWaitingSecs(), 6);
    QCOMPARE(rig.queue("q2")->waitLongest(), 99);
    // Without callers the live figure is 0, while the server's longest wait keeps its 12.
    QCOMPARE(rig.queue("q3")->longestWaitingSecs(), 0);
    QCOMPARE(rig.queue("q3")->waitLongest(), 12);
    QCOMPARE(rig.member("q1", "m1")->durBridged(), 6);
    QCOMPARE(rig.member("q1", "m1")->lastCall(), 0);
    // From -1 the count reaches 0 after one second, unlike a last call of 0, which stays put.
    QCOMPARE(rig.member("q1", "m2")->durBridged(), 0);
    QCOMPARE(rig.member("q1", "m2")->lastCall(), 8);

    // The views hear of each ticking figure through its own signal.
    QSignalSpy waited(rig.caller("c1").data(), &zuv::queueCaller::waitTimeChanged);
    QSignalSpy longest(rig.queue("q1").data(), &zuv::queue::longestWaitingSecsChanged);
    QSignalSpy sinceCall(rig.member("q1", "m2").data(), &zuv::queueMember::lastCallChanged);
    // Two seconds in one advance still give two ticks: each spy must count 2, not one signal for
    // the whole jump.
    rig.clock.advance(2000);
    QCOMPARE(rig.caller("c1")->waitTime(), 43);
    QCOMPARE(rig.queue("q1")->longestWaitingSecs(), 53);
    QCOMPARE(rig.member("q1", "m2")->lastCall(), 10);
    QCOMPARE(waited.count(), 2);
    QCOMPARE(longest.count(), 2);
    QCOMPARE(sinceCall.count(), 2);
}

// The notice comes on the first tick past the service level, then at most
// once per 30 seconds per queue, and only in queues where the user is an
// agent and only while the setting is on.
void tst_queues::longWaitNoticeAtMostEveryThirtySeconds()
{
    const QDateTime now = manualClock().now();
    QJsonObject own = agentQueue("q1", "Sales");
    own["callers"] = QJsonArray{callerRecord("c1", "q1", now.addSecs(-60), 60)};
    // The same wait as in q1 but without the own user as a member, so a notice for it would make
    // the count below 2.
    QJsonObject other = queueRecord("q2", "Billing");
    other["callers"] = QJsonArray{callerRecord("c2", "q2", now.addSecs(-60), 60)};
    QVERIFY(serve({own, other}));
    managerRig rig(m_session);
    QVERIFY(rig.load());
    QList<testContactCentreContext::notification>& shown = rig.context.shown;
    // Anything shown during the load is dropped, so the counts below are of the tick's notices.
    shown.clear();

    // The caller has waited 61 seconds against a service level of 20, so the first tick already
    // tells.
    rig.clock.advance(1000);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).id, QString("queue_q1"));
    QCOMPARE(shown.at(0).type, QString("default"));
    QCOMPARE(shown.at(0).timeout, 7000);
    const QJsonObject data = shown.at(0).data;
    QCOMPARE(data["itemId"].toString(), QString("q1"));
    QCOMPARE(data["origin"].toInt(), int(zuv::NotificationOrigin::QueueLongWait));
    QCOMPARE(data["headerText"].toString(), QString("Long wait time"));
    QCOMPARE(data["subHeaderText"].toString(), QString("In Sales"));
    QCOMPARE(data["iconName"].toString(), QString("error.svg"));
    QCOMPARE(data["buttonName"].toString(), QString());

    // The first notice came at second 1. This reaches second 30, only 29 seconds later, so the
    // pause still holds; one more second completes it.
    rig.clock.advance(29000);
    QCOMPARE(shown.size(), 1);
    rig.clock.advance(1000);
    QCOMPARE(shown.size(), 2);

    rig.context.preferences.notifications()->setCallersWaiting(false);
    // Long enough for two more notices, so the unchanged count comes from the setting and not from
    // the pause.
    rig.clock.advance(60000);
    QCOMPARE(shown.size(), 2);
}

// While the window is hidden or minimised nothing counts on each second:
// the tick wakes only when a long-wait notice falls due, and on show every
// time catches up by the seconds it was hidden.
void tst_queues::tickRestsWhileTheWindowIsHidden()
{
    const QDateTime now = manualClock().now();
    QJsonObject own = agentQueue("q1", "Sales");
    own["members"] = QJsonArray{memberRecord("m1", ownUserId, 5, 3)};
    own["callers"] = QJsonArray{callerRecord("c1", "q1", now.addSecs(-5), 5)};
    QVERIFY(serve({own}));
    managerRig rig(m_session);
    QVERIFY(rig.load());
    QList<testContactCentreContext::notification>& shown = rig.context.shown;
    shown.clear();

    rig.manager->setWindowShown(false);
    // Past the service level of 20 seconds.
    QCOMPARE(rig.clock.untilNext(), 16000);
    QSignalSpy waited(rig.caller("c1").data(), &zuv::queueCaller::waitTimeChanged);
    // This brings the caller to exactly 20 seconds, which is not yet past the level: no notice,
    // and no count shown either.
    rig.clock.advance(15000);
    QCOMPARE(waited.count(), 0);
    QCOMPARE(shown.size(), 0);
    rig.clock.advance(1000);
    QCOMPARE(shown.size(), 1);
    // The 16 hidden seconds arrive as one change, from 5 straight to 21, when the timer wakes for
    // the notice.
    QCOMPARE(waited.count(), 1);
    QCOMPARE(rig.caller("c1")->waitTime(), 21);
    // The next one a pause later.
    QCOMPARE(rig.clock.untilNext(), 30000);

    rig.clock.advance(4000);
    // Showing the window catches up at once, without a tick: 20 seconds have passed in all, of
    // which the wake-up had already counted 16 for the caller.
    rig.manager->setWindowShown(true);
    QCOMPARE(rig.caller("c1")->waitTime(), 25);
    QCOMPARE(rig.queue("q1")->longestWaitingSecs(), 25);
    // The member's timers gain the same 20 seconds, 5 to 25 and 3 to 23, so nothing is lost or
    // counted twice across the wake-up.
    QCOMPARE(rig.member("q1", "m1")->durBridged(), 25);
    QCOMPARE(rig.member("q1", "m1")->lastCall(), 23);
    // The one-second rhythm is back as soon as the window shows.
    QCOMPARE(rig.clock.untilNext(), 1000);
    rig.clock.advance(1000);
    QCOMPARE(rig.caller("c1")->waitTime(), 26);

    // No notice can fall due: the hidden tick sleeps.
    rig.context.preferences.notifications()->setCallersWaiting(false);
    // Hidden after the setting is off, so that working out the next wake-up finds no notice to
    // wait for and arms no timer.
    rig.manager->setWindowShown(false);
    QCOMPARE(rig.clock.armedTimers(), 0);
}

void tst_queues::queueEventReachesItsQueue()
{
    QVERIFY(serve({agentQueue("q1", "Sales"), queueRecord("q2", "Billing")}));
    managerRig rig(m_session);
    QVERIFY(rig.load());
    const QDateTime now = rig.clock.now();

    // The event carries the queue's changed fields and its callers side by side; waiting for the
    // caller shows that the event has been handled.
    const QJsonObject payload{{"queue", QJsonObject{{"id", "q1"}, {"waiting", 1}}},
                              {"callers", QJsonArray{callerRecord("c9", "q1", now, 0)}}};
    QVERIFY(pushUntil("Queue", payload, [&] { return !rig.caller("c9").isNull(); }));
    QCOMPARE(rig.queue("q1")->waiting(), 1);
    QCOMPARE(rig.queue("q1")->callers()->count(), 1);
    // The second queue guards against callers being handed to every queue.
    QCOMPARE(rig.queue("q2")->callers()->count(), 0);
    // The user is an agent of q1: the new caller is told.
    QCOMPARE(rig.context.shown.size(), 1);
    QCOMPARE(rig.context.shown.at(0).id, QString("queueCallerc9"));
}

void tst_queues::pushedRecordFollowsTheFilters_data()
{
    // Each filter cuts its own list alone, so one record can be in either, both or neither. A
    // record for an unlisted queue is kept out of the all-queues history too.
    QTest::addColumn<bool>("allAnsweredOnly");
    QTest::addColumn<bool>("queueUnhandledOnly");
    QTest::addColumn<QString>("queueId");
    QTest::addColumn<QString>("disposition");
    QTest::addColumn<bool>("inAll");
    QTest::addColumn<bool>("inQueue");

    QTest::newRow("no filter") << false << false << "q1" << "NOANSWERED" << true << true;
    QTest::newRow("answered only, a missed call") << true << false << "q1" << "NOANSWERED" << false << true;
    QTest::newRow("unhandled only, an answered call") << false << true << "q1" << "ANSWERED" << true << false;
    QTest::newRow("both filtered, a missed call") << true << true << "q1" << "NOANSWERED" << false << true;
    QTest::newRow("unknown queue") << false << false << "q9" << "NOANSWERED" << false << false;
}

void tst_queues::pushedRecordFollowsTheFilters()
{
    QFETCH(bool, allAnsweredOnly);
    QFETCH(bool, queueUnhandledOnly);
    QFETCH(QString, queueId);
    QFETCH(QString, disposition);
    QFETCH(bool, inAll);
    QFETCH(bool, inQueue);
    QVERIFY(serve({agentQueue("q1", "Sales")}));
    QVERIFY(serveNoHistory());
    managerRig rig(m_session);
    QVERIFY(rig.load());
    rig.history->setHistoryFilterAnswered(allAnsweredOnly);
    rig.queue("q1")->setHistoryFilterMissedUnhandled(queueUnhandledOnly);
    // Changing the filter may start a load of the queue's history; waiting it out keeps that empty
    // page from arriving among the pushed records.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.queue("q1")->cdrLoading(), scaledMs(platformSession::waitMs));

    // A marker record after it tells that the first was handled.
    const QJsonObject record{{"id", "r1"}, {"ast_queue_id", queueId}, {"disposition", disposition},
                             {"callerid", "+4930555"}, {"calldate", timeText(rig.clock.now())}};
    // A record that is filtered out leaves nothing to wait for, hence the marker. It is a missed
    // call in q1, so it passes the queue's filter in every row. Two events still report 1, so the
    // result is no count of events.
    QVERIFY(m_session.platform.pushEvents({QJsonObject{{"name", "QueueCdr"}, {"payload", record}},
                                           QJsonObject{{"name", "QueueCdr"},
                                                       {"payload", QJsonObject{{"id", "marker"},
                                                                               {"ast_queue_id", "q1"},
                                                                               {"disposition", "NOANSWERED"}}}}})
            == 1);
    zuv::list* own = rig.queue("q1")->history();
    // Awaited in the queue's own list, because the all-queues history drops the marker when it
    // takes answered calls alone.
    QTRY_VERIFY_WITH_TIMEOUT(own->contains("marker"), scaledMs(platformSession::waitMs));
    QCOMPARE(rig.context.allHistoryList.contains("r1"), inAll);
    QCOMPARE(own->contains("r1"), inQueue);
    if (inAll && inQueue) {
        // The later marker sits at 0 and has moved r1 down to 1: newly pushed records go on top.
        QCOMPARE(rig.context.allHistoryList.findIndex("r1"), 1);
        // Each list holds a row object of its own, so a change to one does not reach the other by
        // itself; handledStateReachesEveryCopy depends on this.
        QVERIFY(rig.context.allHistoryList.getById("r1") != own->getById("r1"));
        QCOMPARE(own->getById("r1").objectCast<zuv::queueHistory>()->srcNumber(), QString("+4930555"));
    }
}

// A handled state applies to the queue's own row and to the all-queues
// history's row of the same call.
void tst_queues::handledStateReachesEveryCopy()
{
    QVERIFY(serve({agentQueue("q1", "Sales")}));
    QVERIFY(serveNoHistory());
    managerRig rig(m_session);
    QVERIFY(rig.load());
    zuv::list* own = rig.queue("q1")->history();
    QVERIFY(pushUntil("QueueCdr", {{"id", "r1"}, {"ast_queue_id", "q1"}, {"disposition", "NOANSWERED"}},
                      [&] { return own->contains("r1"); }));
    const auto ownRow = own->getById("r1").objectCast<zuv::queueHistory>();
    const auto allRow = rig.context.allHistoryList.getById("r1").objectCast<zuv::queueHistory>();
    // The wait above watched the queue's list; this check makes sure that the other row exists too
    // before the spies use both.
    QVERIFY(ownRow && allRow);
    QSignalSpy ownChanged(ownRow.data(), &zuv::listItem::dataChanged);
    QSignalSpy allChanged(allRow.data(), &zuv::listItem::dataChanged);

    // Here the call's id travels as cdr_queue_id and the queue's as queue_id, unlike the record
    // itself, which uses id and ast_queue_id.
    const QJsonObject handled{{"queue_id", "q1"}, {"cdr_queue_id", "r1"}, {"status", "handled"},
                              {"note", "Called back"}, {"created_by", "Tess"}};
    QVERIFY(pushUntil("queue.cdr.handled", handled, [&] { return !allChanged.isEmpty(); }));
    for (const QSharedPointer<zuv::queueHistory>& row : {ownRow, allRow}) {
        QCOMPARE(row->handledStatus(), QString("handled"));
        QCOMPARE(row->handledNote(), QString("Called back"));
        QVERIFY(row->containsHandled());
    }
    // The wait ended on the other row's signal, so this row's own signal is checked separately: a
    // view showing the queue's list needs it to redraw.
    QVERIFY(!ownChanged.isEmpty());
}

void tst_queues::notificationClicks()
{
    const QDateTime now = manualClock().now();
    QJsonObject sales = agentQueue("q1", "Sales");
    sales["callers"] = QJsonArray{callerRecord("c1", "q1", now, 0)};
    QVERIFY(serve({queueRecord("q0", "Billing"), sales}));
    managerRig rig(m_session);
    QVERIFY(rig.load());
    // Billing comes first by name and as served, yet the own user's queue is selected, since it
    // leads the list.
    QCOMPARE(rig.context.selectedQueue()->id(), QString("q1"));
    // Selecting the other queue makes a later switch to q1 visible.
    rig.context.setSelectedQueue(rig.queue("q0"));
    zuv::queues& manager = *rig.manager;
    using zuv::NotificationAction;
    const auto caller = zuv::NotificationOrigin::QueueCaller;
    const auto longWait = zuv::NotificationOrigin::QueueLongWait;

    // Nothing for an unknown caller or queue, another origin or another action.
    manager.actOnNotification(caller, "c9", NotificationAction::Open, {});
    manager.actOnNotification(longWait, "q9", NotificationAction::Open, {});
    // The id is a valid one, so it must be the action that is refused here; in the next call c1
    // exists as a caller and the origin is refused.
    manager.actOnNotification(longWait, "q1", NotificationAction::Press, {});
    manager.actOnNotification(zuv::NotificationOrigin::WebchatSession, "c1", NotificationAction::Open, {});
    QCOMPARE(rig.context.selectedQueue()->id(), QString("q0"));
    QVERIFY(rig.context.navigations.isEmpty());

    // The id is the caller's, not the queue's: the manager finds the caller and selects the queue
    // it waits in.
    manager.actOnNotification(caller, "c1", NotificationAction::Open, {});
    QCOMPARE(rig.context.selectedQueue()->id(), QString("q1"));
    QCOMPARE(rig.context.navigations.size(), 1);
    QCOMPARE(rig.context.navigations.at(0).module, QString("queueDetails"));
    QCOMPARE(rig.context.navigations.at(0).initData, QJsonObject());

    // Moved away again, otherwise q1 would still be selected and the next click would prove
    // nothing.
    rig.context.setSelectedQueue(rig.queue("q0"));
    // For a long wait the id is the queue's own, and opening it leads to the same page, the second
    // navigation.
    manager.actOnNotification(longWait, "q1", NotificationAction::Open, {});
    QCOMPARE(rig.context.selectedQueue()->id(), QString("q1"));
    QCOMPARE(rig.context.navigations.size(), 2);

    // The button picks the call up.
    manager.actOnNotification(caller, "c1", NotificationAction::Press, {});
    // The path is built from the caller's queue and id. The request is sent asynchronously, so it
    // is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(m_session.platform.requestsTo("POST", "/v1/queue/q1/caller/c1/pickup").size(), 1,
                              scaledMs(platformSession::waitMs));
}

// The newly selected queue asks for its first call-history page; a queue
// without a web chat channel asks for no web chat history.
void tst_queues::selectedQueueLoadsItsHistory()
{
    QVERIFY(serve({agentQueue("q1", "Sales"), queueRecord("q2", "Billing")}));
    QVERIFY(serveNoHistory());
    managerRig rig(m_session);
    QVERIFY(rig.load());
    // The load selected q1, so q2 is a real change. The handler takes no argument and is called by
    // hand after the selection is set, so it finds q2 there.
    rig.context.setSelectedQueue(rig.queue("q2"));
    rig.manager->onSelectedQueueChanged();

    const QString path = QStringLiteral("/v1/queue/cdr");
    // Exactly one request, and its query names q2, so the first selection during the load asked
    // for no page of its own.
    QTRY_COMPARE_WITH_TIMEOUT(m_session.platform.requestsTo("GET", path).size(), 1,
                              scaledMs(platformSession::waitMs));
    const QUrlQuery query(m_session.platform.requestsTo("GET", path).at(0)["query"].toString());
    QVERIFY(query.queryItems(QUrl::FullyDecoded).contains({"queues[]", "q2"}));
    // Looked at after the call-history request has arrived, so a web chat request sent ahead of it
    // would be seen.
    QVERIFY(m_session.platform.requestsTo("GET", "/v1/webchat/history").isEmpty());
}

QTEST_MAIN(tst_queues)
#include "tst_queues.moc"
