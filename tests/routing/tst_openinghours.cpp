// The opening-hours manager and the routing's exception requests against
// the platform stand-in, whose pushes arrive over the real event channel
// (its clock standing still), in the Stockholm time zone: the routing list
// and its order and search, the five routing events, exception create,
// change and remove with their bodies and failures, exceptions across a
// month end and a daylight-saving change, overlapping exceptions, and the
// exception form's validity.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "contactcentre/queue.h"
#include "contacts/schedule.h"
#include "routing/openinghours.h"
#include "routing/soundfile.h"
#include "routing/tbrexception.h"
#include "routing/timebasedrouting.h"
#include "tests/calls/platformsession.h"
#include "tests/routing/testroutingcontext.h"
#include "tests/support/manualclock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <ctime>
#include <memory>

namespace {

// The condition is tried again and again while the event loop runs, so it must have no side
// effects. On a timeout the macro returns from the calling function, which therefore has to return
// void; load() uses qWaitFor instead for that reason.
#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

using routingPtr = QSharedPointer<zuv::timeBasedRouting>;

// A REST manager that also notes each request as it is handed to the
// network, so that a test can tell at once that an event sent nothing.
class notingRest : public zuv::restAPIManager
{
public:
    // Entries are a verb and a path, in the order of sending. Tests clear the list after their
    // setup, so that the list request made by load() does not count.
    QStringList sent;

protected:
    // QNetworkAccessManager passes its get, post, delete and custom requests through this virtual
    // method. The note is made before the call returns to the sender, ahead of any network
    // traffic.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        // PATCH has no operation of its own in Qt and goes out as a custom one, so each custom
        // request is noted as PATCH. An operation missing here gives an empty verb.
        static const QHash<Operation, QString> verbs{{GetOperation, "GET"},
                                                    {PostOperation, "POST"},
                                                    {DeleteOperation, "DELETE"},
                                                    {CustomOperation, "PATCH"}};
        // Only the path is kept, without host or query, as in "GET /v1/user/tbr/1/exception".
        sent.append(verbs.value(op) + ' ' + request.url().path());
        return zuv::restAPIManager::createRequest(op, request, outgoingData);
    }
};

QJsonArray routingList()
{
    // Routings 1 and 3 have linked queues and routing 2 has none, so both sections of the list are
    // filled. The names mix upper and lower case to exercise sorting and searching.
    return QJsonDocument::fromJson(R"([
        {"id": "1", "name": "beta", "pbx_color_hex": "#111111", "linked_queues": [{"ast_queue_id": "q1"}]},
        {"id": "2", "name": "Alpha", "active_schedule": {"name": "Lunch", "start": "2026-01-05T11:00:00Z",
                                                         "end": "2026-01-05T12:00:00Z"}},
        {"id": "3", "name": "alpha2", "linked_queues": [{"ast_queue_id": "q2", "open_until": "2026-01-05T17:00:00Z"}]}
    ])").array();
}

QJsonObject jsonReply(const QJsonValue& value)
{
    return {{"status", 200}, {"json", value}};
}

// Local Stockholm time.
QDateTime local(int year, int month, int day, int hour, int minute = 0)
{
    // Without a time zone argument QDateTime uses the system's local time, which is Stockholm only
    // after initTestCase() has set TZ. In January 11:30 is 10:30 UTC; in July it would be 09:30
    // UTC.
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The manager and a REST manager of its own on a context that the test fills.
struct hoursRig
{
    // The context gets its services, queues and sound file first and the manager is made last, on
    // a context that is already complete. The session is only borrowed and must outlive the rig.
    explicit hoursRig(platformSession& session)
    {
        rest.setAccessToken(fakePlatformProcess::defaultToken);
        context.services.rest = &rest;
        context.services.time = &clock;
        // These ids are the ast_queue_id values used by routingList() and by the pushed events, so
        // a routing's queue can be found here.
        for (const char* id : {"q1", "q2"}) {
            auto queue = QSharedPointer<zuv::queue>::create();
            queue->setId(id);
            context.queueList.append(queue);
        }
        auto file = QSharedPointer<zuv::soundFile>::create();
        file->setId("77");
        // The ampersand and the spaces are there for the request bodies: unencoded, the ampersand
        // would end the name field early.
        file->setName("Summer & sun");
        context.made().soundFiles()->append(file);
        manager = std::make_unique<zuv::openingHours>(context.made(), session.events.get());
    }

    routingPtr routing(const QString& id) const
    {
        // objectCast gives null when the item is not of the class asked for, so a caller that is
        // unsure of the id should check the result.
        return context.made().timeBasedRoutings()->getById(id).objectCast<zuv::timeBasedRouting>();
    }
    QSharedPointer<zuv::queue> queue(const QString& id) const
    {
        return context.queueList.getById(id).objectCast<zuv::queue>();
    }
    QStringList visibleNames() const
    {
        QStringList names;
        // Rows are read through the filtered and sorted list, so the names come in the order and
        // selection that a user would see, not as the platform sent them.
        for (int row = 0; row < manager->visibleTimeBasedRoutings()->count(); ++row)
            names.append(manager->visibleTimeBasedRoutings()->displayText(row));
        return names;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // manager goes before the context it uses, and the context before the REST manager and clock
    // it points to.
    manualClock clock;
    notingRest rest;
    testRoutingContext context;
    std::unique_ptr<zuv::openingHours> manager;
};

} // namespace

class tst_openinghours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    // QTest runs the slots in the order of declaration, so this case has to stay ahead of those
    // that replace the routing list.
    void exceptionRoundTrip();
    void listOrderAndSearch();
    void eachSectionHeadedOnce();
    void failedListKeepsRoutings();
    void scheduleEvents_data();
    void scheduleEvents();
    void openingStatePushed_data();
    void openingStatePushed();
    void exceptionSaves_data();
    void exceptionSaves();
    void exceptionNotSent_data();
    void exceptionNotSent();
    void exceptionRemoval_data();
    void exceptionRemoval();
    void exceptionWithoutIdNotRemoved_data();
    void exceptionWithoutIdNotRemoved();
    void lateExceptionsOfEarlierRoutingDropped();
    void exceptionsAcrossMonthEndAndDst();

private:
    // The test's own three routings: beta, Alpha and alpha2.
    bool load();
    // Selects routing 1 and gives it its allowed kinds.
    void selectFirstRouting();
    QJsonArray requestsTo(const QString& method, const QString& path);

    // This clock belongs to the event channel and lives as long as the test object, while each rig
    // has a clock of its own for the routing code. The session and the rig follow it, so the rig
    // is destroyed first, then the session, then this clock.
    manualClock m_channelClock;
    platformSession m_session;
    std::unique_ptr<hoursRig> m_rig;
};

void tst_openinghours::initTestCase()
{
    // The zone must be set before the first local time is worked out; tzset() makes the C library
    // read the variable again.
    qputenv("TZ", "Europe/Stockholm");
    tzset();
    // If the session does not start, QTest runs none of the test functions, so the cases need not
    // check for it.
    QVERIFY(m_session.start(&m_channelClock));
}

void tst_openinghours::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    // A new rig for each data row means empty lists, no selection, no search text and an empty
    // list of sent requests.
    m_rig = std::make_unique<hoursRig>(m_session);
}

void tst_openinghours::cleanup()
{
    // The manager is taken down after each row while the shared event channel lives on, so an
    // event pushed in a later case reaches only that case's manager.
    m_rig.reset();
}

bool tst_openinghours::load()
{
    // The result is returned rather than verified here, because QTest's macros return without a
    // value and would not compile in a bool method. Callers wrap the call in QVERIFY.
    if (!m_session.platform.setReply("GET", "/user/tbr", jsonReply(routingList())))
        return false;
    m_rig->manager->init();
    // The answer arrives through the event loop, so the three routings are waited for; on a
    // timeout this is false.
    return QTest::qWaitFor([this] { return m_rig->context.made().timeBasedRoutings()->count() == 3; }, scaledMs(platformSession::waitMs));
}

void tst_openinghours::selectFirstRouting()
{
    const routingPtr first = m_rig->routing("1");
    QVERIFY(first);
    // The two kinds become rows 0 and 1. Row 0 gives "Holiday%20desk" and destination 44 in the
    // request bodies, and the search for "night" leaves only the second.
    first->parseAllowedExceptions(R"([
        {"id": "k1", "name": "Holiday desk", "condition_type": "standard", "destination": {"pbx_destination_id": 44}},
        {"id": "k2", "name": "Night", "condition_type": "standard", "destination": {"pbx_destination_id": 45}}])");
    m_rig->context.made().writeSelectedTimeBasedRouting(first.data());
}

QJsonArray tst_openinghours::requestsTo(const QString& method, const QString& path)
{
    return m_session.platform.requestsTo(method, "/v1" + path);
}

// Against the stand-in's own routings (so first: the other cases replace
// its list): an exception made, moved and removed comes back through the
// pushed events and the exception list each time.
void tst_openinghours::exceptionRoundTrip()
{
    m_rig->manager->init();
    WAIT_FOR(m_rig->context.made().timeBasedRoutings()->count() == 6);
    // Reception is listed with an empty queue list: in the queue section.
    QCOMPARE(m_rig->visibleNames(), (QStringList{"Backoffice hours", "Reception", "Sales hours", "Support hours",
                                                 "Holiday switchboard", "Main line"}));
    QVERIFY(!m_rig->routing("2200002")->containsLinkedQueues());

    const routingPtr routing = m_rig->routing("901");
    // A pushed schedule event fetches the exceptions again only for the selected routing and only
    // while the area is on screen. Without these two lines the list would not follow the changes
    // made below.
    m_rig->context.made().writeSelectedTimeBasedRouting(routing.data());
    m_rig->manager->setIsModuleVisible(true);
    routing->requestExceptions();
    routing->requestScheduleDetails();
    // This is a reference to the live list, so the counts waited for below follow each reload.
    const zuv::list& entries = m_rig->context.scheduleList;
    WAIT_FOR(routing->exceptions()->count() > 0 && entries.count() == 3);
    // Entries are looked up by name because a reload puts new objects in the list. With no match
    // the result is a null pointer, which the last lookup relies on to show the removal.
    const auto entryNamed = [&entries](const QString& name) {
        for (const QSharedPointer<zuv::listItem>& item : entries.items()) {
            const auto entry = item.objectCast<zuv::schedule>();
            if (entry->name() == name)
                return entry;
        }
        return QSharedPointer<zuv::schedule>();
    };
    QSignalSpy saved(routing.data(), &zuv::timeBasedRouting::exceptionSaved);
    QSignalSpy removed(routing.data(), &zuv::timeBasedRouting::exceptionRemoved);
    QSignalSpy failed(routing.data(), &zuv::timeBasedRouting::exceptionSaveFailed);

    // The create request takes a row of the visible kinds, so the kind is read from that same list
    // at row 0 to know which name and destination to expect.
    const auto kind = routing->visibleExceptions()->getAt(0).objectCast<zuv::tbrException>();
    // Both ends are in summer time, two hours ahead of UTC, so 22:00 to 02:00 is sent as 20:00 on
    // 31 March to 00:00 on 1 April.
    routing->requestCreateException(local(2026, 3, 31, 22), local(2026, 4, 1, 2), 0);
    // The saved signal and the fourth entry come from different answers, the one to the request
    // and the one to the reload after the push, so both are waited for.
    WAIT_FOR(saved.count() == 1 && entries.count() == 4);
    const QSharedPointer<zuv::schedule> made = entryNamed(kind->name());
    QVERIFY(made);
    QVERIFY(!made->id().isEmpty());
    QVERIFY(made->editable());
    QCOMPARE(made->parentId(), "901");
    QCOMPARE(made->start().toLocalTime(), local(2026, 3, 31, 22));
    QCOMPARE(made->end().toLocalTime(), local(2026, 4, 1, 2));

    // A change takes no id: it applies to the selected entry, which must therefore be set first.
    m_rig->context.made().writeSelectedTbrSchedule(made.data());
    // The clocks go forward within this period. From 01:00 at one hour ahead of UTC to 05:00 at
    // two hours ahead is 00:00 to 03:00 UTC: four hours on the clock, three in fact.
    routing->requestUpdateException(local(2026, 3, 29, 1), local(2026, 3, 29, 5));
    // The name is the same before and after the change, so the new entry is told apart by its
    // address. Holding on to the old one keeps that address from being used again.
    WAIT_FOR(saved.count() == 2 && entryNamed(kind->name()) != made);
    QCOMPARE(entryNamed(kind->name())->start().toLocalTime(), local(2026, 3, 29, 1));
    QCOMPARE(entryNamed(kind->name())->start().secsTo(entryNamed(kind->name())->end()), 3 * 3600);

    // A standard exception cannot be changed.
    m_rig->context.made().writeSelectedTbrSchedule(entryNamed("Office hours").data());
    QVERIFY(!qobject_cast<zuv::schedule*>(m_rig->context.made().selectedTbrSchedule())->editable());
    routing->requestUpdateException(local(2026, 3, 29, 1), local(2026, 3, 29, 5));
    WAIT_FOR(failed.count() == 1);

    // The old entry is no longer in the list but is kept alive by its pointer, and its id still
    // names the exception, as a change leaves the id alone.
    routing->requestRemoveException(made->id());
    WAIT_FOR(removed.count() == 1 && entries.count() == 3);
    QVERIFY(!entryNamed(kind->name()));

    // Each request as the platform saw it.
    const QString base = "/v1/user/tbr/901/exception";
    const QString path = base + '/' + made->id();
    // The body is form encoded: a space in the name and the colons of the times are sent as
    // percent codes, and the times are in UTC.
    const QByteArray created = "name=" + QUrl::toPercentEncoding(kind->name()) +
                               "&start=2026-03-31T20%3A00%3A00Z&end=2026-04-01T00%3A00%3A00Z&pbx_destination_id=" +
                               kind->destinationPbxDestinationId().toUtf8();
    // One request of each sort is expected, in this order. The refused change of the standard
    // exception must not appear as a second PATCH. A change sends just the period, and its body
    // starts with an ampersand.
    const QList<QPair<QString, QByteArray>> expected{
        {"POST " + base, created},
        {"PATCH " + path, "&start=2026-03-29T00%3A00%3A00Z&end=2026-03-29T03%3A00%3A00Z"},
        {"DELETE " + path, ""}};
    QList<QPair<QString, QByteArray>> seen;
    for (const QJsonValue& request : m_session.platform.requests()) {
        const QString method = request["method"].toString();
        // The fetches of lists and any request the platform turned down are passed over, leaving
        // the changes that took effect.
        if (method != "GET" && request["path"].toString().startsWith(base) && request["status"].toInt() < 300)
            seen.append({method + ' ' + request["path"].toString(), request["body"].toString().toUtf8()});
    }
    QCOMPARE(seen, expected);
}

void tst_openinghours::listOrderAndSearch()
{
    QSignalSpy searched(m_rig->manager.get(), &zuv::openingHours::searchTextChanged);
    QVERIFY(load());
    QCOMPARE(requestsTo("GET", "/user/tbr").size(), 1);

    // Routings with queues come first, and names are sorted within a section without regard to
    // case. By name alone "Alpha" would lead the list.
    QCOMPARE(m_rig->visibleNames(), (QStringList{"alpha2", "beta", "Alpha"}));
    QCOMPARE(m_rig->routing("1")->sectionName(), "Queue opening hours");
    QCOMPARE(m_rig->routing("2")->sectionName(), "Opening hours");

    // Setting the same text twice must signal once. The capitals find both "alpha2" and "Alpha",
    // so the search ignores case too.
    m_rig->manager->setSearchText("ALPHA");
    m_rig->manager->setSearchText("ALPHA");
    QCOMPARE(searched.count(), 1);
    QCOMPARE(m_rig->visibleNames(), (QStringList{"alpha2", "Alpha"}));
    m_rig->manager->setSearchText(QString());
    QCOMPARE(m_rig->visibleNames().size(), 3);

    // A renamed routing takes its place at once.
    m_rig->routing("2")->update([this] {
        auto renamed = QSharedPointer<zuv::timeBasedRouting>::create(m_rig->context.made());
        renamed->parseFromEvent(QJsonObject{{"open_hours", QJsonObject{{"name", "Zulu"}}}});
        return renamed;
    }());
    QCOMPARE(m_rig->visibleNames(), (QStringList{"alpha2", "beta", "Zulu"}));
}

// A routing listed with an empty queue list sits in the queue section, not
// among the others, where the heading would show a second time.
void tst_openinghours::eachSectionHeadedOnce()
{
    QVERIFY(m_session.platform.setReply("GET", "/user/tbr", jsonReply(QJsonDocument::fromJson(R"([
        {"id": "1", "name": "alpha"},
        {"id": "2", "name": "beta", "linked_queues": []},
        {"id": "3", "name": "gamma", "linked_queues": [{"ast_queue_id": "q1"}]},
        {"id": "4", "name": "delta"}])").array())));
    // The reply has two routings without the linked_queues key, one with an empty list and one
    // with a queue, in mixed order.
    m_rig->manager->init();
    WAIT_FOR(m_rig->context.made().timeBasedRoutings()->count() == 4);
    // The section goes by the list being given, not by its having entries. Sorted by name alone
    // the rows would be alpha, beta, delta, gamma, and the headings would alternate.
    QCOMPARE(m_rig->visibleNames(), (QStringList{"beta", "gamma", "alpha", "delta"}));
    QStringList sections;
    const zuv::listProxy* rows = m_rig->manager->visibleTimeBasedRoutings();
    for (int row = 0; row < rows->count(); ++row)
        sections.append(rows->getAt(row).objectCast<zuv::timeBasedRouting>()->sectionName());
    QCOMPARE(sections, (QStringList{"Queue opening hours", "Queue opening hours", "Opening hours", "Opening hours"}));
}

void tst_openinghours::failedListKeepsRoutings()
{
    QVERIFY(load());
    QVERIFY(m_session.platform.setFailure("GET", "/user/tbr", 500, 0, 1));
    // A kept list shows no change that could be waited for, so the answer itself is. The spy is
    // set up after load(), whose own answer would otherwise be counted.
    QSignalSpy answered(&m_rig->rest, &QNetworkAccessManager::finished);
    m_rig->manager->init();
    WAIT_FOR(answered.count() == 1);
    QCOMPARE(m_rig->context.made().timeBasedRoutings()->count(), 3);

    // An answer that is no array empties the list.
    QVERIFY(m_session.platform.setReply("GET", "/user/tbr", jsonReply(QJsonObject{{"id", "1"}})));
    // This answer succeeds but holds an object. Unlike a failed request it is taken as the new
    // list, with no routings in it.
    m_rig->manager->init();
    WAIT_FOR(m_rig->context.made().timeBasedRoutings()->count() == 0);
}

void tst_openinghours::scheduleEvents_data()
{
    // A new fetch is expected when three things hold together: the event names a listed routing,
    // that routing is selected, and the area is on screen. The rows after the first four break one
    // of these each.
    QTest::addColumn<QString>("event");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("requested");

    const QJsonObject first{{"pbx_app_tbr_id", "1"}};
    QTest::newRow("create, selected, on screen") << "ScheduleCreateTbr" << first << true << "1" << true;
    QTest::newRow("update, selected, on screen") << "ScheduleUpdateTbr" << first << true << "1" << true;
    QTest::newRow("delete, selected, on screen") << "ScheduleDeleteTbr" << first << true << "1" << true;
    // The platform may send the id as a number; 1 must find the routing whose id is the text "1".
    QTest::newRow("numeric routing id") << "ScheduleUpdateTbr" << QJsonObject{{"pbx_app_tbr_id", 1}} << true << "1"
                                        << true;
    QTest::newRow("another area on screen") << "ScheduleUpdateTbr" << first << false << "1" << false;
    QTest::newRow("another routing selected") << "ScheduleUpdateTbr" << first << true << "2" << false;
    QTest::newRow("routing not listed") << "ScheduleUpdateTbr" << QJsonObject{{"pbx_app_tbr_id", "99"}} << true << "1"
                                        << false;
    // The payload has an id, but not under the key that names the routing, so it must not be taken
    // for routing 1.
    QTest::newRow("no routing id") << "ScheduleCreateTbr" << QJsonObject{{"id", "1"}} << true << "1" << false;
}

void tst_openinghours::scheduleEvents()
{
    QFETCH(QString, event);
    QFETCH(QJsonObject, payload);
    QFETCH(bool, visible);
    QFETCH(QString, selected);
    QFETCH(bool, requested);
    QVERIFY(load());
    m_rig->context.made().writeSelectedTimeBasedRouting(m_rig->routing(selected).data());
    m_rig->manager->setIsModuleVisible(visible);
    // Clearing comes after loading and selecting, so that only what the event causes is compared.
    m_rig->rest.sent.clear();
    QSignalSpy arrived(m_session.events.get(), &zuv::websocket::scheduleCreateTbr);
    QSignalSpy updated(m_session.events.get(), &zuv::websocket::scheduleUpdateTbr);
    QSignalSpy deleted(m_session.events.get(), &zuv::websocket::scheduleDeleteTbr);

    QCOMPARE(m_session.platform.pushEvent(event, payload), 1);
    // Each row pushes one event, of a kind that differs by row, so the three counts are added up
    // and whichever signal comes ends the wait.
    WAIT_FOR(arrived.count() + updated.count() + deleted.count() == 1);

    // A request is noted while it is being made, so the rows that expect none can be decided here
    // without waiting for a request that might come late.
    QCOMPARE(m_rig->rest.sent, requested ? QStringList{"GET /v1/user/tbr/1/exception"} : QStringList());
}

void tst_openinghours::openingStatePushed_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("routingId");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("requested");

    // The rows part two effects of the event. The queue and a listed routing take over the new
    // state in any case, while the fetch of exceptions also needs the routing to be listed and the
    // area to be on screen.
    QTest::newRow("listed, selected, on screen") << "TbrScheduled" << "1" << true << true;
    QTest::newRow("queue event, another area on screen") << "TbrScheduledQueue" << "1" << false << false;
    QTest::newRow("routing not listed: the queue still follows") << "TbrScheduled" << "99" << true << false;
}

void tst_openinghours::openingStatePushed()
{
    QFETCH(QString, event);
    QFETCH(QString, routingId);
    QFETCH(bool, visible);
    QFETCH(bool, requested);
    QVERIFY(load());
    m_rig->context.made().writeSelectedTimeBasedRouting(m_rig->routing("1").data());
    m_rig->manager->setIsModuleVisible(visible);
    m_rig->rest.sent.clear();
    const QSharedPointer<zuv::queue> served = m_rig->queue("q1");
    QSignalSpy queueChanged(served.data(), &zuv::listItem::dataChanged);

    // The queue is found by its ast_queue_id and the routing by the id in open_hours, each on its
    // own. That is why the row with routing 99 still changes the queue.
    const QJsonObject payload{
        {"queue", QJsonObject{{"ast_queue_id", "q1"}}},
        {"pbx_color_hex", "#ABCDEF"},
        {"active_schedule", QJsonObject{{"name", "Evening"}, {"end", "2026-01-05T20:00:00Z"}}},
        {"next_schedule", QJsonObject{{"start", "2026-01-06T07:00:00Z"}}},
        {"open_hours", QJsonObject{{"id", routingId}, {"name", "Support"}}}};
    QVERIFY(m_session.platform.pushEvent(event, payload) == 1);
    // Only the colour is waited for. The other values are compared straight after, so the queue
    // and the routing must be brought up to date in the same go.
    WAIT_FOR(served->tbrColorHex() == "#ABCDEF");

    QCOMPARE(served->tbrName(), "Support");
    // The end of the active schedule becomes the time the queue is open until, and the start of
    // the next one the time it opens again.
    QCOMPARE(served->tbrOpenUntil(), QDateTime::fromString("2026-01-05T20:00:00Z", Qt::ISODate));
    QCOMPARE(served->tbrNextOpen(), QDateTime::fromString("2026-01-06T07:00:00Z", Qt::ISODate));
    const routingPtr listed = m_rig->routing("1");
    // For the unlisted id, routing 1 must keep its name "beta" and have no active schedule, though
    // it serves the same queue.
    QCOMPARE(listed->name(), routingId == "1" ? "Support" : "beta");
    QCOMPARE(listed->activeScheduleName(), routingId == "1" ? "Evening" : QString());
    // The other queue is left alone.
    QCOMPARE(m_rig->queue("q2")->tbrName(), QString());
    QCOMPARE(m_rig->rest.sent, requested ? QStringList{"GET /v1/user/tbr/1/exception"} : QStringList());
}

void tst_openinghours::exceptionSaves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("saved");

    // In January Stockholm is one hour ahead, so this is 10:00 to 11:30 local time, the period
    // that the test asks for.
    const QByteArray period = "start=2026-01-05T09%3A00%3A00Z&end=2026-01-05T10%3A30%3A00Z";
    const QString created = "/user/tbr/1/exception";
    const QString changed = "/user/tbr/1/exception/501";
    // A create counts as saved only if the answer brings an id for the new exception. The one
    // without an id fails although its status is 200.
    const QJsonObject withId = jsonReply(QJsonObject{{"id", 900}});
    const QJsonObject withoutId = jsonReply(QJsonObject{{"status", "ok"}});
    // This body has an id, so it is the status alone that must make the save fail.
    const QJsonObject refused{{"status", 500}, {"json", QJsonObject{{"id", 900}}}};
    // A change already knows its exception, so an empty body with status 200 is enough for it.
    const QJsonObject empty{{"status", 200}, {"body", ""}};

    QTest::newRow("destination") << "destination" << "POST" << created << withId
                                 << "name=Holiday%20desk&" + period + "&pbx_destination_id=44" << true;
    // The name of a sound file exception is the file's own. Its ampersand is sent as %26, so it
    // cannot be read as the start of another field.
    QTest::newRow("sound file") << "soundFile" << "POST" << created << withId
                                << "name=Summer%20%26%20sun&" + period + "&pbx_soundfile_id=77" << true;
    QTest::newRow("created without id") << "destination" << "POST" << created << withoutId
                                        << "name=Holiday%20desk&" + period + "&pbx_destination_id=44" << false;
    QTest::newRow("create refused") << "soundFile" << "POST" << created << refused
                                    << "name=Summer%20%26%20sun&" + period + "&pbx_soundfile_id=77" << false;
    QTest::newRow("change, empty answer") << "change" << "PATCH" << changed << empty << "&" + period << true;
    QTest::newRow("change refused") << "change" << "PATCH" << changed << refused << "&" + period << false;
}

void tst_openinghours::exceptionSaves()
{
    QFETCH(QString, kind);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, saved);
    QVERIFY(load());
    selectFirstRouting();
    const routingPtr routing = m_rig->routing("1");
    // The numeric id 501 is what puts "501" in the path of the change rows. The entry is loaded
    // and selected in the create rows too, where it has no part in the request.
    routing->parseScheduleDetails(R"([{"id": 501, "condition_type": "temp", "schedule": {"name": "Temp"}}])");
    m_rig->context.made().writeSelectedTbrSchedule(m_rig->context.scheduleList.getAt(0).data());
    QVERIFY(m_session.platform.setReply(method, path, reply));
    QSignalSpy done(routing.data(), &zuv::timeBasedRouting::exceptionSaved);
    QSignalSpy failed(routing.data(), &zuv::timeBasedRouting::exceptionSaveFailed);

    // One end is given as a UTC time turned local and the other as a local time, 10:00 and 11:30;
    // both must be sent in UTC.
    const QDateTime from = QDateTime::fromString("2026-01-05T09:00:00Z", Qt::ISODate).toLocalTime();
    const QDateTime to = local(2026, 1, 5, 11, 30);
    if (kind == "destination")
        routing->requestCreateException(from, to, 0);
    else if (kind == "soundFile")
        routing->requestCreateSoundFileException(from, to, 0);
    else
        routing->requestUpdateException(from, to);

    // Exactly one of the two signals may come, so the sum is waited for and the next line tells
    // which it was.
    WAIT_FOR(done.count() + failed.count() == 1);
    QCOMPARE(done.count(), saved ? 1 : 0);
    // The first argument of the failure signal is a message, and it must not be empty.
    if (!saved)
        QVERIFY(!failed.first().first().toString().isEmpty());
    const QJsonArray seen = requestsTo(method, path);
    // The request is sent once, also when it is refused: a failed save is not tried again.
    QCOMPARE(seen.size(), 1);
    QTEST(seen.first()["body"].toString().toUtf8(), "body");
}

void tst_openinghours::exceptionNotSent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    // The search leaves one visible kind, "Night" at row 0. Row 2 lies outside the full list as
    // well, while row 1 would be valid in the full list and is refused only because rows count
    // among the visible kinds.
    QTest::newRow("destination row outside the visible kinds") << "destination" << 2;
    QTest::newRow("destination row filtered away") << "filtered" << 1;
    QTest::newRow("sound file row outside") << "soundFile" << 1;
    // selectFirstRouting() selects a routing but no exception, so there is nothing to change.
    QTest::newRow("change without a selected exception") << "change" << 0;
    // Row 0 is a valid kind here, so the missing selection is the only reason left to fail.
    QTest::newRow("create without a selected routing") << "unselected" << 0;
}

void tst_openinghours::exceptionNotSent()
{
    QFETCH(QString, kind);
    QFETCH(int, row);
    QVERIFY(load());
    selectFirstRouting();
    const routingPtr routing = m_rig->routing("1");
    routing->setSearchText("night");
    if (kind == "unselected")
        m_rig->context.made().writeSelectedTimeBasedRouting(nullptr);
    m_rig->rest.sent.clear();
    QSignalSpy failed(routing.data(), &zuv::timeBasedRouting::exceptionSaveFailed);

    const QDateTime from = local(2026, 1, 5, 9);
    const QDateTime to = local(2026, 1, 5, 10);
    if (kind == "soundFile")
        routing->requestCreateSoundFileException(from, to, row);
    else if (kind == "change")
        routing->requestUpdateException(from, to);
    else
        routing->requestCreateException(from, to, row);

    // No waiting is done: the failure must be signalled before the request method returns, as
    // nothing is sent that could be answered later.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_rig->rest.sent, QStringList());
}

void tst_openinghours::exceptionRemoval_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("removed");
    QTest::newRow("removed") << 200 << true;
    QTest::newRow("refused") << 404 << false;
}

void tst_openinghours::exceptionRemoval()
{
    QFETCH(int, status);
    QFETCH(bool, removed);
    QVERIFY(load());
    // The routing is not selected in this case. Removal goes by the routing it is called on and
    // the id passed to it, unlike a change, which uses the selection.
    const routingPtr routing = m_rig->routing("1");
    QVERIFY(m_session.platform.setReply("DELETE", "/user/tbr/1/exception/501", {{"status", status}, {"body", ""}}));
    QSignalSpy done(routing.data(), &zuv::timeBasedRouting::exceptionRemoved);
    QSignalSpy failed(routing.data(), &zuv::timeBasedRouting::exceptionRemoveFailed);

    // The id as a numeric entry left it.
    routing->parseScheduleDetails(R"([{"id": 501, "schedule": {"name": "Gone"}}])");
    // The number 501 was turned into text when the entry was read, and in that form it ends the
    // path of the request.
    routing->requestRemoveException(m_rig->context.scheduleList.getAt(0)->id());

    WAIT_FOR(done.count() + failed.count() == 1);
    QCOMPARE(done.count(), removed ? 1 : 0);
    QCOMPARE(requestsTo("DELETE", "/user/tbr/1/exception/501").size(), 1);
}

void tst_openinghours::exceptionWithoutIdNotRemoved_data()
{
    QTest::addColumn<QByteArray>("reply");
    // An empty, an absent and a null id are all to be treated alike, as no id.
    QTest::newRow("empty id") << QByteArray(R"([{"id": "", "schedule": {"name": "Blank"}}])");
    QTest::newRow("no id") << QByteArray(R"([{"schedule": {"name": "Blank"}}])");
    QTest::newRow("null id") << QByteArray(R"([{"id": null, "schedule": {"name": "Blank"}}])");
}

// Without an id the path would name the whole exception collection.
void tst_openinghours::exceptionWithoutIdNotRemoved()
{
    QFETCH(QByteArray, reply);
    QVERIFY(load());
    selectFirstRouting();
    const routingPtr routing = m_rig->routing("1");
    routing->parseScheduleDetails(reply);
    // The entry is selected so that the change below is refused for its missing id and not for
    // want of a selection.
    m_rig->context.made().writeSelectedTbrSchedule(m_rig->context.scheduleList.getAt(0).data());
    m_rig->rest.sent.clear();
    QSignalSpy removeFailed(routing.data(), &zuv::timeBasedRouting::exceptionRemoveFailed);
    QSignalSpy saveFailed(routing.data(), &zuv::timeBasedRouting::exceptionSaveFailed);

    // Removal and change have a failure signal each, and both must refuse before a request is
    // made.
    routing->requestRemoveException(m_rig->context.scheduleList.getAt(0)->id());
    routing->requestUpdateException(local(2026, 1, 5, 9), local(2026, 1, 5, 10));

    QCOMPARE(removeFailed.count(), 1);
    QCOMPARE(saveFailed.count(), 1);
    QCOMPARE(m_rig->rest.sent, QStringList());
}

// Routing 1 opened, then routing 2 before 1's exceptions came: 1's late
// reply leaves 2's list, and 1 changes none of 2's entries.
void tst_openinghours::lateExceptionsOfEarlierRoutingDropped()
{
    QVERIFY(load());
    QVERIFY(m_session.platform.setReply("GET", "/user/tbr/1/exception", jsonReply(QJsonDocument::fromJson(R"([
        {"id": 11, "condition_type": "temp", "schedule": {"name": "First's"}}])").array())));
    QVERIFY(m_session.platform.setFailure("GET", "/user/tbr/1/exception", 0, 400, 1));
    QVERIFY(m_session.platform.setReply("GET", "/user/tbr/2/exception", jsonReply(QJsonDocument::fromJson(R"([
        {"id": 21, "condition_type": "temp", "schedule": {"name": "Second's"}}])").array())));
    const routingPtr first = m_rig->routing("1");
    const routingPtr second = m_rig->routing("2");
    QSignalSpy answered(&m_rig->rest, &QNetworkAccessManager::finished);

    // Both requests are made before the event loop runs again, so routing 2 is already selected
    // when the answer for routing 1 comes.
    m_rig->context.made().writeSelectedTimeBasedRouting(first.data());
    first->requestScheduleDetails();
    m_rig->context.made().writeSelectedTimeBasedRouting(second.data());
    second->requestScheduleDetails();
    // Both answers must be in before the list is checked. With only the second one there, the list
    // would be right even if the late one could still overwrite it.
    WAIT_FOR(answered.count() == 2);
    QCOMPARE(requestsTo("GET", "/user/tbr/1/exception").size(), 1);

    QCOMPARE(m_rig->context.scheduleList.count(), 1);
    QCOMPARE(m_rig->context.scheduleList.getAt(0)->id(), "21");
    // The selected entry belongs to routing 2. Routing 1 must refuse to change it, or the change
    // would go out under its own path with another routing's exception id.
    m_rig->context.made().writeSelectedTbrSchedule(m_rig->context.scheduleList.getAt(0).data());
    m_rig->rest.sent.clear();
    QSignalSpy failed(first.data(), &zuv::timeBasedRouting::exceptionSaveFailed);
    first->requestUpdateException(local(2026, 1, 5, 9), local(2026, 1, 5, 10));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_rig->rest.sent, QStringList());
}

void tst_openinghours::exceptionsAcrossMonthEndAndDst()
{
    QVERIFY(load());
    selectFirstRouting();
    const routingPtr routing = m_rig->routing("1");
    // One reply serves all three creates; they are told apart by their bodies, not by the id
    // returned.
    QVERIFY(m_session.platform.setReply("POST", "/user/tbr/1/exception", jsonReply(QJsonObject{{"id", "s1"}})));
    QSignalSpy done(routing.data(), &zuv::timeBasedRouting::exceptionSaved);

    // Clocks go forward on 29 March at 02:00; March ends two days later.
    const struct
    {
        QDateTime from;
        QDateTime to;
        // The expected period is in UTC. The first runs from 22:00 at one hour ahead to 04:00 at
        // two hours ahead, so 21:00 to 02:00, five hours for six on the clock. The last crosses
        // the change back in October: 23:00 at two hours ahead to 05:00 at one hour ahead is 21:00
        // to 04:00, seven hours for six.
        QByteArray period;
    } periods[] = {
        {local(2026, 3, 28, 22), local(2026, 3, 29, 4),
         "start=2026-03-28T21%3A00%3A00Z&end=2026-03-29T02%3A00%3A00Z"},
        {local(2026, 3, 31, 23, 30), local(2026, 4, 1, 1),
         "start=2026-03-31T21%3A30%3A00Z&end=2026-03-31T23%3A00%3A00Z"},
        {local(2026, 10, 24, 23), local(2026, 10, 25, 5),
         "start=2026-10-24T21%3A00%3A00Z&end=2026-10-25T04%3A00%3A00Z"},
    };
    // The creates are sent without waiting for one another, and the count of saved signals below
    // shows that each got its own answer.
    for (const auto& period : periods)
        routing->requestCreateException(period.from, period.to, 0);
    WAIT_FOR(done.count() == 3);
    QStringList bodies;
    for (const QJsonValue& seen : requestsTo("POST", "/user/tbr/1/exception"))
        bodies.append(seen["body"].toString());
    // Each body is looked for anywhere in the list, since requests sent together need not arrive
    // in the order of sending.
    for (const auto& period : periods)
        QVERIFY2(bodies.contains("name=Holiday%20desk&" + period.period + "&pbx_destination_id=44"), period.period);

    // Read back as the platform lists them, the first two overlapping the
    // third's day boundaries in both zones.
    QVERIFY(m_session.platform.setReply("GET", "/user/tbr/1/exception", jsonReply(QJsonDocument::fromJson(R"([
        {"id": 1, "condition_type": "temp", "schedule": {"name": "Dst", "start": "2026-03-28T21:00:00Z",
                                                          "end": "2026-03-29T02:00:00Z"}},
        {"id": 2, "condition_type": "temp", "schedule": {"name": "Overlap", "start": "2026-03-29T00:00:00+01:00",
                                                          "end": "2026-03-29T03:30:00+02:00"}},
        {"id": 3, "condition_type": "temp", "schedule": {"name": "MonthEnd", "start": "2026-03-31T21:30:00Z",
                                                          "end": "2026-03-31T23:00:00Z"}}
    ])").array())));
    routing->requestScheduleDetails();
    WAIT_FOR(m_rig->context.scheduleList.count() == 3);
    const auto entry = [this](int row) { return m_rig->context.scheduleList.getAt(row).objectCast<zuv::schedule>(); };
    QCOMPARE(entry(0)->start().toLocalTime(), local(2026, 3, 28, 22));
    QCOMPARE(entry(0)->end().toLocalTime(), local(2026, 3, 29, 4));
    // Elapsed time is measured, not clock time: 22:00 to 04:00 looks like six hours but the
    // skipped hour makes it five.
    QCOMPARE(entry(0)->start().secsTo(entry(0)->end()), 5 * 3600);
    QCOMPARE(entry(1)->start().toLocalTime(), local(2026, 3, 29, 0));
    // This end was given with an offset, 03:30+02:00, which is 01:30 UTC. The offset must be used
    // when reading it, as with the start at +01:00 in the same entry.
    QCOMPARE(entry(1)->end().toLocalTime(), local(2026, 3, 29, 3, 30));
    // Two periods overlap when each starts before the other ends. In UTC the second, 23:00 to
    // 01:30, lies wholly within the first, 21:00 to 02:00.
    QVERIFY(entry(1)->start() < entry(0)->end() && entry(0)->start() < entry(1)->end());
    QCOMPARE(entry(2)->start().toLocalTime(), local(2026, 3, 31, 23, 30));
    // In UTC the end is still 31 March at 23:00; in Stockholm it is 01:00 on 1 April, so the date
    // must be taken after the conversion.
    QCOMPARE(entry(2)->end().toLocalTime().date(), QDate(2026, 4, 1));
    // Overlapping entries are neither merged nor dropped, they keep the order of the answer, and
    // their numeric ids are read as text.
    QCOMPARE((QStringList{entry(0)->id(), entry(1)->id(), entry(2)->id()}), (QStringList{"1", "2", "3"}));
}

// The guiless main makes a QCoreApplication, which gives the event loop that networking and the
// waits need without a display.
QTEST_GUILESS_MAIN(tst_openinghours)
#include "tst_openinghours.moc"
