// The planned-presence calendar with a fixed clock in Europe/Berlin: the
// column packing and repeat expansion of its day cells (laid out from the
// opening hours' exceptions, which need no load), and its loads, creates,
// edits and removals against the platform stand-in's demo company, with the
// schedule events the stand-in pushes.
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "contacts/calendar.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/dayschedules.h"
#include "contacts/profile.h"
#include "contacts/schedule.h"
#include "contacts/scheduler.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/manualclock.h"
#include "tests/support/timescale.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <memory>
#include <vector>

namespace {

// Wednesday 7 January 2026, 12:00 in Berlin: the week runs from Monday 5
// January, the month view from Monday 29 December 2025.
const QDateTime schedulerToday(QDate(2026, 1, 7), QTime(11, 0), Qt::UTC);
// Contacts use it in two forms: as the base id, which appears in request paths, and with "_user"
// appended as the id in the directory.
const QString demoUserId = QStringLiteral("1001");

// One occurrence of a cell: "[name ]hh:mm-hh:mm column/width/columns".
QString shownOccurrence(const zuv::schedule& entry)
{
    // For example, "A 10:00-12:00 0/1/3" is an entry in the first column, one column wide, in a
    // cell of three. Columns count from 0, and an entry without a name starts with its time.
    const QString name = entry.name().isEmpty() ? QString() : entry.name() + " ";
    return name + entry.start().toLocalTime().toString("hh:mm") + "-" + entry.end().toLocalTime().toString("hh:mm")
        + QStringLiteral(" %1/%2/%3").arg(entry.column()).arg(entry.width()).arg(entry.columns());
}

QString shownCell(const zuv::list* cells, int row)
{
    // Entries appear in the order of the cell's model, so the expected texts fix that order too.
    // An empty cell gives an empty string.
    QStringList shown;
    const auto* day = qobject_cast<const zuv::daySchedules*>(cells->itemAt(row));
    for (const QSharedPointer<zuv::listItem>& item : day->schedules()->items())
        shown << shownOccurrence(*item.staticCast<zuv::schedule>());
    return shown.join(", ");
}

QStringList shownWeek(const zuv::scheduler& calendar)
{
    // Row 0 is Monday, so an index into this list is also the row of the week model.
    QStringList week;
    for (int day = 0; day < 7; ++day)
        week << shownCell(calendar.weekSchedules(), day);
    return week;
}

// The month cells that hold an occurrence, as their dates.
QStringList busyMonthDays(const zuv::scheduler& calendar)
{
    QStringList days;
    // The month view has six weeks of seven days whatever the month. A cell's date is its row
    // added to the first visible day: from 29 December, row 33 is 31 January.
    for (int cell = 0; cell < 42; ++cell) {
        if (!shownCell(calendar.monthSchedules(), cell).isEmpty())
            days << calendar.firstVisibleMonthDay().addDays(cell).date().toString(Qt::ISODate);
    }
    return days;
}

// A schedule record at local Berlin times of the shown week.
QJsonObject record(const QString& id, const QString& start, const QString& end, const QString& repeat = "no-repeat",
                   int every = 1)
{
    // The times are given in local time and written in UTC as a reply would have them: "2026-01-05
    // 09:00" becomes "2026-01-05T08:00:00Z".
    return {{"id", id},
            {"start", QDateTime::fromString(start, "yyyy-MM-dd hh:mm").toUTC().toString(Qt::ISODate)},
            {"end", QDateTime::fromString(end, "yyyy-MM-dd hh:mm").toUTC().toString(Qt::ISODate)},
            {"repeat", repeat},
            {"repeat_every", every}};
}

QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    // The object is passed by value, so the caller's record stays as it was and calls can be
    // nested to add several fields.
    object.insert(key, value);
    return object;
}

QString formValue(const QJsonValue& request, const QString& key)
{
    // A missing key and an empty value both give an empty string. Where the difference matters,
    // ask hasQueryItem() as well.
    return QUrlQuery(request["body"].toString()).queryItemValue(key, QUrl::FullyDecoded);
}

QString queryValue(const QJsonValue& request, const QString& key)
{
    // Full decoding turns escapes such as %3A back into the colon, so times can be compared as
    // plain text.
    return QUrlQuery(request["query"].toString()).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

// All tests share one context, one directory and one clock that stands still, while each makes a
// scheduler of its own. The layout tests feed routingScheduleList and need no network. The others
// call startPlatform(), whose process, REST manager and event connection then serve the rest of
// the run, so a test has to clear the request log and any failure it has set.
class tst_scheduler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void weekLayout_data();
    void weekLayout();
    void monthLayout();
    void selectsFirstLaidOutOccurrence();
    void loadsWeekAndMonth();
    void lateReplyAfterSelectionMovedIsDropped();
    void refusedLoadEndsBusy();
    void openingHoursNeedNoLoad();
    void createSendsTheForm_data();
    void createSendsTheForm();
    void createUsesTheCurrentCalendar();
    void editCreatesBeforeRemoving();
    void refusedEditKeepsTheSchedule();
    void removes();

private:
    void startPlatform();
    // Without an events connection the scheduler hears of no changes on the platform, which suits
    // tests that do not wait for a create or a removal to show up.
    std::unique_ptr<zuv::scheduler> makeScheduler(zuv::websocket* events = nullptr);
    void addProfile(const QJsonObject& object);
    QJsonArray demoProfiles();
    // The demo user's first profile and the id of its "api" calendar.
    QSharedPointer<zuv::profile> demoProfile(QString* calendarId = nullptr);
    QJsonArray schedulerRequests();

    directoryContextDouble m_context;
    zuv::contactsModel m_directory;
    // Declared before m_events, which holds its address, and so destroyed after it.
    manualClock m_clock{schedulerToday};
    fakePlatformProcess m_platform;
    // Also tells startPlatform() whether the platform is already running.
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::websocket> m_events;
    // Kept in a member because makeScheduler() hands back just the scheduler, while the testers
    // have to watch its models for the rest of the test.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
    QSharedPointer<zuv::contact> m_demoUser;
};

void tst_scheduler::initTestCase()
{
    // CTest sets TZ for this test; every local time below is Berlin's.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    m_context.clock = &m_clock;
    // The two priorities differ so that a layout row can tell order by priority from order by
    // start.
    addProfile({{"id", "p1"}, {"name", "First"}, {"priority", 1}});
    addProfile({{"id", "p2"}, {"name", "Second"}, {"priority", 2}});

    m_demoUser = QSharedPointer<zuv::contact>::create(&m_context);
    // The id and the base id differ on purpose: requests must carry "1001", without the suffix.
    m_demoUser->setId(demoUserId + "_user");
    m_demoUser->setBaseId(demoUserId);
    auto company = QSharedPointer<zuv::contact>::create(&m_context);
    company->setId("50001_contact");
    company->setBaseId("50001");
    // The order matters: tests fetch the company as row 1 of the directory, the entry that is a
    // contact and not a user.
    m_directory.directory().update({m_demoUser, company});
    // The scheduler's init() selects this entry, and loads then ask for its schedules.
    m_context.ownUserEntry = m_demoUser;
}

void tst_scheduler::init()
{
    // The context outlives the tests. Entries left by one data row would be laid out again in the
    // next and change its columns.
    m_context.userScheduleList.clear();
    m_context.routingScheduleList.clear();
    // One test expects no notification and another reads the first one, so both need an empty list
    // to begin with.
    m_context.notifications.clear();
}

void tst_scheduler::cleanup()
{
    // Qt Test also calls this after a failed test, so testers do not pile up from row to row.
    m_testers.clear();
}

void tst_scheduler::addProfile(const QJsonObject& object)
{
    // The profile goes into the context's list, where schedules find it by the id in
    // "pbx_profile_id".
    auto item = QSharedPointer<zuv::profile>::create(&m_context);
    item->parseFromJSON(object);
    m_context.profileList.append(item);
}

std::unique_ptr<zuv::scheduler> tst_scheduler::makeScheduler(zuv::websocket* events)
{
    auto calendar = std::make_unique<zuv::scheduler>(&m_context, &m_context, &m_directory, events);
    // Fatal ends the run at the moment a model breaks the rules for its signals or indexes, rather
    // than at a later comparison that would not show the cause.
    const auto fatal = QAbstractItemModelTester::FailureReportingMode::Fatal;
    // Each cell holds a model of its own, so the testers cover the week and month lists and also
    // the schedules inside their cells. This needs the cells to exist once the scheduler has been
    // constructed.
    for (zuv::list* cells : {calendar->weekSchedules(), calendar->monthSchedules()}) {
        m_testers.push_back(std::make_unique<QAbstractItemModelTester>(cells, fatal));
        for (const QSharedPointer<zuv::listItem>& cell : cells->items())
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                cell.staticCast<zuv::daySchedules>()->schedules(), fatal));
    }
    return calendar;
}

void tst_scheduler::weekLayout_data()
{
    // The records stand for exceptions of the opening hours, which weekLayout() puts straight into
    // the context.
    QTest::addColumn<QJsonArray>("records");
    // setNextWeek calls after the current week.
    QTest::addColumn<int>("weeksAhead");
    // Monday to Sunday.
    QTest::addColumn<QStringList>("expected");

    // b overlaps a and takes the second column. c starts at 11:30, after a has ended at 11:00, so
    // it goes back to the first. The cell lists the entries column by column, which puts c before
    // b.
    QTest::newRow("overlap: two columns, a later one back in the first")
        << QJsonArray{record("a", "2026-01-05 09:00", "2026-01-05 11:00"),
                      record("b", "2026-01-05 10:00", "2026-01-05 12:00"),
                      record("c", "2026-01-05 11:30", "2026-01-05 12:30")}
        << 0 << QStringList{"09:00-11:00 0/1/2, 11:30-12:30 0/1/2, 10:00-12:00 1/1/2", "", "", "", "", "", ""};
    // a overlaps nothing and spans both columns. The number of columns holds for the whole cell: a
    // shows 2 as well, although the overlap is between b and c.
    QTest::newRow("width: free columns to the right are spanned")
        << QJsonArray{record("a", "2026-01-06 09:00", "2026-01-06 10:00"),
                      record("b", "2026-01-06 11:00", "2026-01-06 13:00"),
                      record("c", "2026-01-06 12:00", "2026-01-06 14:00")}
        << 0 << QStringList{"", "09:00-10:00 0/2/2, 11:00-13:00 0/1/2, 12:00-14:00 1/1/2", "", "", "", "", ""};
    // B starts at 09:00 but stands behind A, whose profile has priority 1 against 2. C starts
    // first of all and still comes last. All three overlap between 10:00 and 11:00, hence three
    // columns.
    QTest::newRow("priority before start; entries without profile last")
        << QJsonArray{with(with(record("b", "2026-01-07 09:00", "2026-01-07 11:00"), "pbx_profile_id", "p2"), "name",
                           "B"),
                      with(with(record("a", "2026-01-07 10:00", "2026-01-07 12:00"), "pbx_profile_id", "p1"), "name",
                           "A"),
                      with(record("c", "2026-01-07 08:00", "2026-01-07 12:00"), "name", "C")}
        << 0
        << QStringList{"", "", "A 10:00-12:00 0/1/3, B 09:00-11:00 1/1/3, C 08:00-12:00 2/1/3", "", "", "", ""};
    // An entry that ends when it starts would have no height, so the calendar shows it from 14:00
    // to 15:00.
    QTest::newRow("no duration: one hour")
        << QJsonArray{record("a", "2026-01-08 14:00", "2026-01-08 14:00")} << 0
        << QStringList{"", "", "", "14:00-15:00 0/1/1", "", "", ""};
    // The end at 00:00 is already Tuesday's date. As the entry takes up no time on that day,
    // Tuesday's cell stays empty.
    QTest::newRow("ending at midnight: not in the next day")
        << QJsonArray{record("a", "2026-01-05 23:00", "2026-01-06 00:00")} << 0
        << QStringList{"23:00-00:00 0/1/1", "", "", "", "", "", ""};
    QTest::newRow("end before start: left out")
        << QJsonArray{record("a", "2026-01-05 10:00", "2026-01-05 09:00")} << 0
        << QStringList{"", "", "", "", "", "", ""};
    const QString once = "09:00-10:00 0/1/1";
    // The 5th, 7th, 9th and 11th are Monday, Wednesday, Friday and Sunday.
    QTest::newRow("every second day") << QJsonArray{record("a", "2026-01-05 09:00", "2026-01-05 10:00", "daily", 2)}
                                      << 0 << QStringList{once, "", once, "", once, "", once};
    // The count runs on across the week's border: after Sunday the 11th comes Tuesday the 13th.
    // Starting afresh each week would put it on Monday.
    QTest::newRow("every second day, the week after")
        << QJsonArray{record("a", "2026-01-05 09:00", "2026-01-05 10:00", "daily", 2)} << 1
        << QStringList{"", once, "", once, "", once, ""};
    QTest::newRow("repeat every 0: daily")
        << QJsonArray{record("a", "2026-01-05 09:00", "2026-01-05 10:00", "daily", 0)} << 0
        << QStringList{once, once, once, once, once, once, once};
    // A negative step would lead backwards from the first day, so like 0 it counts as 1.
    QTest::newRow("repeat every -1: daily")
        << QJsonArray{record("a", "2026-01-05 09:00", "2026-01-05 10:00", "daily", -1)} << 0
        << QStringList{once, once, once, once, once, once, once};
    // The days before the first occurrence stay empty even though they are workdays.
    QTest::newRow("workdays from Wednesday")
        << QJsonArray{record("a", "2026-01-07 09:00", "2026-01-07 10:00", "workdays")} << 0
        << QStringList{"", "", once, once, once, "", ""};
    QTest::newRow("unknown repeat: the first occurrence only")
        << QJsonArray{record("a", "2026-01-05 09:00", "2026-01-05 10:00", "fortnightly")} << 0
        << QStringList{once, "", "", "", "", "", ""};
    // 08:00Z on the 8th is 09:00 in Berlin, when Thursday's occurrence would start. Monday to
    // Wednesday remain.
    QTest::newRow("an occurrence starting at the series end is left out")
        << QJsonArray{with(record("a", "2026-01-05 09:00", "2026-01-05 10:00", "daily"), "repeat_every_end",
                           "2026-01-08T08:00:00Z")}
        << 0 << QStringList{once, once, once, "", "", "", ""};
    // Twelve weeks after 5 January is Monday 30 March, the day after the clocks change. The entry
    // still stands at 09:00, and the week still begins at local midnight.
    QTest::newRow("weekly across the change to summer time")
        << QJsonArray{record("a", "2026-01-05 09:00", "2026-01-05 10:00", "weekly")} << 12
        << QStringList{once, "", "", "", "", "", ""};
}

void tst_scheduler::weekLayout()
{
    QFETCH(QJsonArray, records);
    QFETCH(int, weeksAhead);
    QFETCH(QStringList, expected);

    for (const QJsonValue& value : records) {
        QSharedPointer<zuv::schedule> entry = zuv::schedule::create(&m_context);
        entry->parseFromJSON(value.toObject());
        // This list is the one the scheduler lays out once setTbrSchedules(true) is set, so it is
        // filled before the week is asked for.
        m_context.routingScheduleList.append(entry);
    }
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler();
    // Has to come before setCurrentWeek(): in this mode the week is laid out from the context at
    // once, while a user's schedules would have to be loaded.
    calendar->setTbrSchedules(true);
    QSignalSpy ready(calendar.get(), &zuv::scheduler::weekSchedulesReady);
    calendar->setCurrentWeek();
    for (int week = 0; week < weeksAhead; ++week)
        calendar->setNextWeek();
    // One signal for each move, counted without running the event loop, which shows that the
    // layout is done when the call returns.
    QCOMPARE(ready.size(), weeksAhead + 1);
    QVERIFY(!calendar->busy());
    QCOMPARE(calendar->beginOfWeek(), QDateTime(QDate(2026, 1, 5).addDays(7 * weeksAhead), QTime(0, 0)));
    // The current week number belongs to today, so it stays 2 however far the view has moved.
    QCOMPARE(calendar->currentWeekNumber(), 2);
    QCOMPARE(shownWeek(*calendar), expected);
}

void tst_scheduler::monthLayout()
{
    QSharedPointer<zuv::schedule> entry = zuv::schedule::create(&m_context);
    // Repeats monthly from the 31st, so that the next month has to cut the day.
    entry->parseFromJSON(record("a", "2026-01-31 10:00", "2026-01-31 11:00", "monthly"));
    m_context.routingScheduleList.append(entry);
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler();
    calendar->setTbrSchedules(true);
    QSignalSpy ready(calendar.get(), &zuv::scheduler::monthSchedulesReady);

    calendar->setCurrentMonth();
    // 1 January 2026 is a Thursday, so the first cell is the Monday before it. With 42 cells the
    // last one is 8 February.
    QCOMPARE(calendar->firstVisibleMonthDay(), QDateTime(QDate(2025, 12, 29), QTime(0, 0)));
    QCOMPARE(calendar->lastVisibleMonthDay(), QDateTime(QDate(2026, 2, 8), QTime(23, 59, 59, 999)));
    QCOMPARE(calendar->endOfMonth(), QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59, 999)));
    QCOMPARE(busyMonthDays(*calendar), QStringList{"2026-01-31"});
    calendar->setNextMonth();
    QCOMPARE(calendar->endOfMonth(), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 999)));
    // February's view runs from 26 January to 8 March. It shows January's occurrence in its first
    // week as well as the one cut to the 28th.
    QCOMPARE(busyMonthDays(*calendar), (QStringList{"2026-01-31", "2026-02-28"}));
    // Back on the 31st after the short month.
    calendar->setNextMonth();
    // This view runs from 23 February to 5 April and holds both 28 February and 31 March.
    QCOMPARE(busyMonthDays(*calendar), (QStringList{"2026-02-28", "2026-03-31"}));
    // As with the week number, the current month is today's and does not follow the navigation.
    QCOMPARE(calendar->currentMonth(), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    QCOMPARE(ready.size(), 3);
}

void tst_scheduler::selectsFirstLaidOutOccurrence()
{
    QSharedPointer<zuv::schedule> entry = zuv::schedule::create(&m_context);
    entry->parseFromJSON(record("daily", "2026-01-05 09:00", "2026-01-05 10:00", "daily"));
    m_context.routingScheduleList.append(entry);
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler();
    calendar->setTbrSchedules(true);
    calendar->setCurrentWeek();
    QSignalSpy changed(calendar.get(), &zuv::scheduler::selectedScheduleChanged);

    // Returns the first occurrence in the cell of the given weekday, where 0 is Monday. The cells
    // used here each hold one.
    const auto cellEntry = [&calendar](int day) {
        const auto* cell = qobject_cast<zuv::daySchedules*>(calendar->weekSchedules()->itemAt(day));
        return cell->schedules()->getAt(0).staticCast<zuv::schedule>();
    };
    calendar->qmlSetSelectedSchedule(cellEntry(4).data());
    // All seven occurrences carry the id of their series. Friday's was passed in, and the
    // selection is Monday's, the first one laid out with that id.
    QCOMPARE(calendar->selectedSchedule(), cellEntry(0));
    calendar->qmlSetSelectedSchedule(nullptr);
    QVERIFY(!calendar->selectedSchedule());
    // One signal for the selection and one for clearing it.
    QCOMPARE(changed.size(), 2);
}

void tst_scheduler::startPlatform()
{
    // Later calls return at once: the process, the REST manager and the connection are set up a
    // single time and shared by the tests that follow.
    if (m_rest)
        return;
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // Both addresses are in the environment before the objects that use the network are created.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    qputenv("ZUV_EVENTS_URL", m_platform.eventsUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_context.restManager = m_rest.get();
    m_events = std::make_unique<zuv::websocket>(&m_clock);
    m_events->initialize();
    m_events->setAccessToken(fakePlatformProcess::defaultToken);
    m_events->initConnection();
    // Tests wait for events after a create or a removal. An event pushed before the connection
    // stands would not arrive, so the connection comes first.
    QTRY_VERIFY_WITH_TIMEOUT(m_events->connected(), scaledMs(10000));
}

QJsonArray tst_scheduler::demoProfiles()
{
    QByteArray body;
    bool answered = false;
    auto request = std::make_unique<zuv::networkRequest>(
        QNetworkAccessManager::GetOperation,
        QNetworkRequest(zuv::apiUrl::build({"user", demoUserId, "profiles"}, {{"limit", "200"}})), QByteArray());
    // send() takes over the request, so a plain pointer is kept for connecting and reading.
    zuv::networkRequest* sent = request.get();
    connect(sent, &zuv::networkRequest::finished, this, [&] {
        body = sent->readAll();
        answered = true;
    });
    m_rest->send(std::move(request));
    // Runs the event loop until the reply is in. After a timeout the result is an empty array,
    // which demoProfile() turns into null.
    if (!QTest::qWaitFor([&answered] { return answered; }, scaledMs(10000)))
        return {};
    return QJsonDocument::fromJson(body).object()["profiles"].toArray();
}

QSharedPointer<zuv::profile> tst_scheduler::demoProfile(QString* calendarId)
{
    const QJsonArray profiles = demoProfiles();
    if (profiles.isEmpty())
        return nullptr;
    // The profile is parsed but not put into the context's list, so a test that needs it there has
    // to add it itself.
    auto item = QSharedPointer<zuv::profile>::create(&m_context);
    item->parseFromJSON(profiles.first().toObject());
    for (const QSharedPointer<zuv::listItem>& calendar : item->calendars()->items()) {
        // The caller's string stays untouched if the profile has no "api" calendar. That
        // calendar's id is the one create and delete paths are compared with.
        if (calendarId && calendar.staticCast<zuv::calendar>()->origin() == "api")
            *calendarId = calendar->id();
    }
    return item;
}

// The stand-in's log of the calendar's own requests: loads, creates and deletes.
QJsonArray tst_scheduler::schedulerRequests()
{
    QJsonArray seen;
    for (const QJsonValue& request : m_platform.requests()) {
        const QString path = request["path"].toString();
        // Matches both "/v1/user/1001/profile/schedule" and "/v1/calendar/<id>/schedule". Other
        // requests, such as those for profiles or icons, would disturb the counts.
        if (path.contains("/schedule"))
            seen.append(request);
    }
    return seen;
}

void tst_scheduler::loadsWeekAndMonth()
{
    startPlatform();
    QVERIFY(m_platform.clearRequests());
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler(m_events.get());
    // The spies are in place before init() starts the load, so no signal can be missed.
    QSignalSpy week(calendar.get(), &zuv::scheduler::weekSchedulesReady);
    QSignalSpy month(calendar.get(), &zuv::scheduler::monthSchedulesReady);
    QSignalSpy selected(calendar.get(), &zuv::scheduler::selectedContactChanged);

    calendar->init();
    QCOMPARE(calendar->selectedContact(), m_demoUser);
    QVERIFY(week.wait(scaledMs(10000)));
    QVERIFY(!calendar->busy());
    // The entry that init() chooses is a starting state, not a change, so it is not announced.
    QCOMPARE(selected.size(), 0);
    QJsonArray loads = schedulerRequests();
    QCOMPARE(loads.size(), 1);
    QCOMPARE(loads.at(0)["path"].toString(), "/v1/user/1001/profile/schedule");
    // The week is asked for in UTC: Monday 00:00 in Berlin is 23:00Z on Sunday the 4th, and the
    // end of Sunday the 11th is 22:59:59Z.
    QCOMPARE(queryValue(loads[0], "start"), "2026-01-04T23:00:00Z");
    QCOMPARE(queryValue(loads[0], "end"), "2026-01-11T22:59:59Z");
    // The demo user's series fill the week.
    QVERIFY(m_context.userScheduleList.count() > 0);
    QVERIFY(shownWeek(*calendar) != QStringList(7, QString()));

    // Navigation during a load moves the week once.
    QVERIFY(m_platform.clearRequests());
    calendar->setNextWeek();
    // The second call comes while the first load is still running and is ignored. The week is
    // therefore that of the 12th, not the 19th, and a single request goes out.
    calendar->setNextWeek();
    QVERIFY(week.wait(scaledMs(10000)));
    QCOMPARE(calendar->beginOfWeek(), QDateTime(QDate(2026, 1, 12), QTime(0, 0)));
    QCOMPARE(calendar->weekNumber(), 3);
    QCOMPARE(schedulerRequests().size(), 1);

    QVERIFY(m_platform.clearRequests());
    // Changing the mode and refreshing must lead to one request together, for the month.
    calendar->setViewMode(zuv::scheduler::Monthly);
    calendar->refreshView();
    QVERIFY(month.wait(scaledMs(10000)));
    loads = schedulerRequests();
    QCOMPARE(loads.size(), 1);
    // The load covers all 42 cells, from 29 December to 8 February in local time, and not just
    // January.
    QCOMPARE(queryValue(loads[0], "start"), "2025-12-28T23:00:00Z");
    QCOMPARE(queryValue(loads[0], "end"), "2026-02-08T22:59:59Z");
    QVERIFY(!busyMonthDays(*calendar).isEmpty());

    // The same entry again loads nothing; a contact, not a user, empties the cells.
    QVERIFY(m_platform.clearRequests());
    calendar->qmlSetSelectedContact(m_demoUser.data());
    QCOMPARE(selected.size(), 0);
    // Row 1 is the company. It has no schedules to load, so the calendar empties both views and
    // the context's list without asking the platform.
    calendar->qmlSetSelectedContact(qobject_cast<zuv::contact*>(m_directory.directory().itemAt(1)));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(calendar->selectedContact()->id(), "50001_contact");
    QVERIFY(busyMonthDays(*calendar).isEmpty());
    QCOMPARE(shownWeek(*calendar), QStringList(7, QString()));
    QCOMPARE(m_context.userScheduleList.count(), 0);
    QCOMPARE(schedulerRequests().size(), 0);
}

// A reply that comes after the selection moved to a contact leaves its
// cells empty, and navigation free.
void tst_scheduler::lateReplyAfterSelectionMovedIsDropped()
{
    startPlatform();
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler();
    QSignalSpy week(calendar.get(), &zuv::scheduler::weekSchedulesReady);
    calendar->init();
    QVERIFY(week.wait(scaledMs(10000)));

    QVERIFY(m_platform.setFailure("GET", "/user/{id}/profile/schedule", 0, 300, 1));
    // Watches the network itself: a reply that is dropped brings no weekSchedulesReady to wait
    // for.
    QSignalSpy answered(m_context.rest(), &QNetworkAccessManager::finished);
    calendar->setNextWeek();
    // The load has to be under way when the selection moves, otherwise the test would show nothing
    // about late replies.
    QVERIFY(calendar->busy());
    calendar->qmlSetSelectedContact(qobject_cast<zuv::contact*>(m_directory.directory().itemAt(1)));
    // The cells are empty as soon as the selection has moved, before the reply arrives.
    QCOMPARE(shownWeek(*calendar), QStringList(7, QString()));
    QVERIFY(answered.wait(scaledMs(10000)));
    // The reply still ends the busy state although its content is thrown away. If it did not,
    // later moves would be ignored.
    QVERIFY(!calendar->busy());
    QCOMPARE(m_context.userScheduleList.count(), 0);
    QCOMPARE(shownWeek(*calendar), QStringList(7, QString()));
    // The platform is shared with the tests that follow, so the failure must not stay set.
    QVERIFY(m_platform.clearFailures());
}

void tst_scheduler::refusedLoadEndsBusy()
{
    startPlatform();
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler();
    QSignalSpy week(calendar.get(), &zuv::scheduler::weekSchedulesReady);
    calendar->init();
    QVERIFY(week.wait(scaledMs(10000)));

    QVERIFY(m_platform.setFailure("GET", "/user/{id}/profile/schedule", 500, 0, 1));
    calendar->setNextWeek();
    QVERIFY(calendar->busy());
    // Asks for the state itself rather than for weekSchedulesReady, as it is the end of busy that
    // frees the navigation.
    QVERIFY(QTest::qWaitFor([&calendar] { return !calendar->busy(); }, scaledMs(10000)));
    // Navigation works again.
    calendar->setNextWeek();
    QVERIFY(week.wait(scaledMs(10000)));
    // The week had already moved to the 12th when its load was refused, and it is not moved back.
    // The next step therefore leads to the 19th.
    QCOMPARE(calendar->beginOfWeek(), QDateTime(QDate(2026, 1, 19), QTime(0, 0)));
    QVERIFY(m_platform.clearFailures());
}

void tst_scheduler::openingHoursNeedNoLoad()
{
    // The layout does not need the platform; it runs here so that its log can show that nothing
    // was asked of it.
    startPlatform();
    QSharedPointer<zuv::schedule> closed = zuv::schedule::create(&m_context);
    closed->parseFromJSON(with(record("x", "2026-01-09 00:00", "2026-01-09 23:59"), "name", "Closed"));
    m_context.routingScheduleList.append(closed);
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler(m_events.get());
    // Set before init(), which would otherwise load the user's schedules.
    calendar->setTbrSchedules(true);
    QVERIFY(m_platform.clearRequests());

    calendar->init();
    calendar->setCurrentWeek();
    QCOMPARE(shownWeek(*calendar), (QStringList{"", "", "", "", "Closed 00:00-23:59 0/1/1", "", ""}));
    // A schedule event changes nothing in this mode.
    QSignalSpy delivered(m_events.get(), &zuv::websocket::userScheduleCreateEvent);
    QCOMPARE(m_platform.pushEvent("UserScheduleCreate", QJsonObject{{"id", "1"}}), 1);
    // The admin call's own event loop may already have delivered it.
    QVERIFY(QTest::qWaitFor([&delivered] { return !delivered.isEmpty(); }, scaledMs(10000)));
    QVERIFY(!calendar->busy());
    QCOMPARE(schedulerRequests().size(), 0);
}

void tst_scheduler::createSendsTheForm_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QDateTime>("till");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("repeatEveryEnd");

    QTest::newRow("short") << "Dentist" << QDateTime() << "Dentist" << QString();
    // Names are cut to 30 characters without an error or a notification.
    QTest::newRow("40 characters: the first 30")
        << "0123456789012345678901234567890123456789" << QDateTime() << "012345678901234567890123456789" << QString();
    // The emoji takes two UTF-16 units, so the kept text has 31 units but 30 characters. Cutting
    // after 30 units would split the emoji and leave half a pair.
    QTest::newRow("an emoji as the 30th character stays whole")
        << QString(29, 'a') + "\U0001F600bbb" << QDateTime() << QString(29, 'a') + "\U0001F600" << QString();
    // Each letter is an "e" followed by a combining accent, two code points that are read as one
    // character. Thirty of the 31 are kept, which is 60 code points, and no accent loses its
    // letter.
    QTest::newRow("accented letters count once")
        << QString("e\u0301").repeated(31) << QDateTime() << QString("e\u0301").repeated(30) << QString();
    // "@profile" is a mark of this test, replaced by the profile's name once that has been
    // fetched. A description equal to the profile's name is sent as an empty name.
    QTest::newRow("the profile's name: empty") << "@profile" << QDateTime() << "" << QString();
    // Midnight of 1 March in Berlin is 23:00Z on the last day of February.
    QTest::newRow("with an end") << "Course" << QDateTime(QDate(2026, 3, 1), QTime(0, 0)) << "Course"
                                 << "2026-02-28T23:00:00Z";
}

void tst_scheduler::createSendsTheForm()
{
    QFETCH(QString, description);
    QFETCH(QDateTime, till);
    QFETCH(QString, name);
    QFETCH(QString, repeatEveryEnd);
    startPlatform();
    QString calendarId;
    const QSharedPointer<zuv::profile> chosen = demoProfile(&calendarId);
    QVERIFY(chosen);
    if (description == "@profile")
        description = chosen->name();
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler();
    QVERIFY(m_platform.clearRequests());

    zuv::networkRequest* sent = calendar->requestCreateSchedule(
        chosen.data(), QDateTime(QDate(2026, 1, 8), QTime(10, 0)), QDateTime(QDate(2026, 1, 8), QTime(11, 0)), till,
        "weekly", 2, description);
    QVERIFY(sent);
    // The spy is attached before the event loop runs again, so the reply cannot finish unseen.
    QSignalSpy finished(sent, &zuv::networkRequest::finished);
    QVERIFY(finished.wait(scaledMs(10000)));
    const QJsonArray seen = m_platform.requestsTo("POST", "/v1/calendar/" + calendarId + "/schedule");
    QCOMPARE(seen.size(), 1);
    // The times go out in UTC: 10:00 in January's Berlin is 09:00Z.
    QCOMPARE(formValue(seen[0], "start"), "2026-01-08T09:00:00Z");
    QCOMPARE(formValue(seen[0], "end"), "2026-01-08T10:00:00Z");
    QCOMPARE(formValue(seen[0], "repeat"), "weekly");
    QCOMPARE(formValue(seen[0], "repeat_every"), "2");
    QCOMPARE(formValue(seen[0], "name"), name);
    // An invalid end date leaves the field out altogether. Comparing the value alone would also
    // accept a field that is sent empty.
    QCOMPARE(QUrlQuery(seen.at(0)["body"].toString()).hasQueryItem("repeat_every_end"), !repeatEveryEnd.isEmpty());
    QCOMPARE(formValue(seen[0], "repeat_every_end"), repeatEveryEnd);
}

void tst_scheduler::createUsesTheCurrentCalendar()
{
    startPlatform();
    QString calendarId;
    const QSharedPointer<zuv::profile> current = demoProfile(&calendarId);
    QVERIFY(current);
    // A view's copy of the profile from before its calendar changed.
    zuv::profile stale(&m_context);
    stale.parseFromJSON({{"id", current->id()},
                         {"name", current->name()},
                         {"pbx_calendar", QJsonArray{QJsonObject{{"pbx_calendar_id", "1"}, {"origin", "api"}}}}});
    m_context.profileList.append(current);
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler();
    QVERIFY(m_platform.clearRequests());

    zuv::networkRequest* sent =
        calendar->requestCreateSchedule(&stale, QDateTime(QDate(2026, 1, 8), QTime(10, 0)),
                                        QDateTime(QDate(2026, 1, 8), QTime(11, 0)), {}, "no-repeat", 1, "Call");
    // init() does not empty the profile list, so the entry is taken out again, and before the
    // checks, so that it is gone even when one of them fails.
    m_context.profileList.remove(current->id());
    QVERIFY(sent);
    QSignalSpy finished(sent, &zuv::networkRequest::finished);
    QVERIFY(finished.wait(scaledMs(10000)));
    QCOMPARE(m_platform.requestsTo("POST", "/v1/calendar/" + calendarId + "/schedule").size(), 1);

    // A profile without a calendar of its own sends nothing.
    zuv::profile bare(&m_context);
    // Its one calendar has the origin "exchange". New entries go to an "api" calendar, so there is
    // no request and the result is null.
    bare.parseFromJSON({{"id", "bare"}, {"pbx_calendar", QJsonArray{QJsonObject{{"pbx_calendar_id", "9"},
                                                                                   {"origin", "exchange"}}}}});
    QVERIFY(!calendar->requestCreateSchedule(&bare, QDateTime(QDate(2026, 1, 8), QTime(10, 0)),
                                             QDateTime(QDate(2026, 1, 8), QTime(11, 0)), {}, "no-repeat", 1, ""));
    // A missing profile is answered with null as well, so callers have to check the result before
    // using it.
    QVERIFY(!calendar->requestCreateSchedule(nullptr, {}, {}, {}, "no-repeat", 1, ""));
}

void tst_scheduler::editCreatesBeforeRemoving()
{
    startPlatform();
    QString calendarId;
    const QSharedPointer<zuv::profile> chosen = demoProfile(&calendarId);
    QVERIFY(chosen);
    // The events connection is needed here: the cell shows a new entry after the platform's event
    // has caused a reload.
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler(m_events.get());
    QSignalSpy week(calendar.get(), &zuv::scheduler::weekSchedulesReady);
    calendar->init();
    QVERIFY(week.wait(scaledMs(10000)));
    // Saturday 10 January: shown once the create's event has reloaded the week.
    calendar->qmlCreateSchedule(chosen.data(), QDateTime(QDate(2026, 1, 10), QTime(5, 0)),
                                QDateTime(QDate(2026, 1, 10), QTime(5, 30)), {}, "no-repeat", 1, "Original");
    QVERIFY(QTest::qWaitFor([&] { return shownCell(calendar->weekSchedules(), 5).contains("Original 05:00-05:30"); },
                            scaledMs(10000)));
    const auto* saturday = qobject_cast<zuv::daySchedules*>(calendar->weekSchedules()->itemAt(5));
    // The edit works on the selected occurrence, so the test has to find the laid-out object and
    // not merely its text.
    zuv::schedule* original = nullptr;
    for (const QSharedPointer<zuv::listItem>& item : saturday->schedules()->items()) {
        if (item.staticCast<zuv::schedule>()->name() == "Original")
            original = item.staticCast<zuv::schedule>().data();
    }
    QVERIFY(original);
    // Copied now, because the reload after the edit may replace the objects in the cell.
    const QString originalId = original->id();
    calendar->qmlSetSelectedSchedule(original);
    // From here on the log holds the requests of the edit and not those of the create that
    // prepared it.
    QVERIFY(m_platform.clearRequests());

    calendar->qmlEditSchedule(chosen.data(), QDateTime(QDate(2026, 1, 10), QTime(6, 0)),
                              QDateTime(QDate(2026, 1, 10), QTime(6, 30)), {}, "no-repeat", 1, "Edited");
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Waits for both halves at once: the new entry is in the cell and the old one has
            // gone.
            const QString cell = shownCell(calendar->weekSchedules(), 5);
            return cell.contains("Edited 06:00-06:30") && !cell.contains("Original");
        },
        scaledMs(10000)));
    QStringList changes;
    for (const QJsonValue& request : schedulerRequests()) {
        // Reloads after the events are GET requests whose number is of no interest here.
        if (request["method"] != "GET")
            changes << request["method"].toString() + " " + request["path"].toString();
    }
    const QString calendarPath = "/v1/calendar/" + calendarId + "/schedule";
    // The order is what matters: the new entry is posted before the old one is deleted, so a
    // refused create leaves the old one in place.
    QCOMPARE(changes, (QStringList{"POST " + calendarPath, "DELETE " + calendarPath + "/" + originalId}));
    QVERIFY(m_context.notifications.isEmpty());
}

void tst_scheduler::refusedEditKeepsTheSchedule()
{
    startPlatform();
    const QSharedPointer<zuv::profile> chosen = demoProfile();
    QVERIFY(chosen);
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler(m_events.get());
    calendar->init();
    calendar->qmlCreateSchedule(chosen.data(), QDateTime(QDate(2026, 1, 11), QTime(5, 0)),
                                QDateTime(QDate(2026, 1, 11), QTime(5, 30)), {}, "no-repeat", 1, "Kept");
    QVERIFY(QTest::qWaitFor([&] { return shownCell(calendar->weekSchedules(), 6).contains("Kept"); },
                            scaledMs(10000)));
    const auto* sunday = qobject_cast<zuv::daySchedules*>(calendar->weekSchedules()->itemAt(6));
    // Selects the entry that the edit is to replace. The check after the loop makes sure that it
    // was found.
    for (const QSharedPointer<zuv::listItem>& item : sunday->schedules()->items()) {
        if (item.staticCast<zuv::schedule>()->name() == "Kept")
            calendar->qmlSetSelectedSchedule(item.staticCast<zuv::schedule>().data());
    }
    QVERIFY(calendar->selectedSchedule());
    QVERIFY(m_platform.clearRequests());
    // Set after the first create has succeeded, so that the refusal hits the edit's own create.
    QVERIFY(m_platform.setFailure("POST", "/calendar/{cid}/schedule", 500, 0, 1));

    calendar->qmlEditSchedule(chosen.data(), QDateTime(QDate(2026, 1, 11), QTime(6, 0)),
                              QDateTime(QDate(2026, 1, 11), QTime(6, 30)), {}, "no-repeat", 1, "Lost");
    // The notification is the sign that the refusal has been handled, and the requests are looked
    // at after it.
    QVERIFY(QTest::qWaitFor([this] { return !m_context.notifications.isEmpty(); }, scaledMs(10000)));
    QCOMPARE(m_context.notifications.first().id, "scheduleNotSaved");
    QStringList methods;
    for (const QJsonValue& request : schedulerRequests())
        methods << request["method"].toString();
    // A single POST and no DELETE: the old entry is removed once the new one exists, not before.
    QCOMPARE(methods, QStringList{"POST"});
    QVERIFY(shownCell(calendar->weekSchedules(), 6).contains("Kept"));
    QVERIFY(m_platform.clearFailures());
}

void tst_scheduler::removes()
{
    startPlatform();
    QString calendarId;
    const QSharedPointer<zuv::profile> chosen = demoProfile(&calendarId);
    QVERIFY(chosen);
    const std::unique_ptr<zuv::scheduler> calendar = makeScheduler(m_events.get());
    calendar->init();
    calendar->qmlCreateSchedule(chosen.data(), QDateTime(QDate(2026, 1, 9), QTime(4, 0)),
                                QDateTime(QDate(2026, 1, 9), QTime(4, 30)), {}, "no-repeat", 1, "Gone");
    QVERIFY(QTest::qWaitFor([&] { return shownCell(calendar->weekSchedules(), 4).contains("Gone"); },
                            scaledMs(10000)));
    QString scheduleId;
    // The id comes from the loaded list in the context, which the reload after the create has
    // filled.
    for (const QSharedPointer<zuv::listItem>& item : m_context.userScheduleList.items()) {
        if (item.staticCast<zuv::schedule>()->name() == "Gone")
            scheduleId = item->id();
    }
    QVERIFY(!scheduleId.isEmpty());

    // An empty schedule id or calendar id would give a path that names no entry. Both calls return
    // null instead of a request.
    QVERIFY(!calendar->requestRemoveSchedule(calendarId, ""));
    QVERIFY(!calendar->requestRemoveSchedule("", scheduleId));
    QVERIFY(calendar->requestRemoveSchedule(calendarId, scheduleId));
    // The cell is not emptied by the call itself; the test waits until the removal shows in the
    // week.
    QVERIFY(QTest::qWaitFor([&] { return !shownCell(calendar->weekSchedules(), 4).contains("Gone"); },
                            scaledMs(10000)));
    // One request for the entry, under the calendar the profile names.
    QCOMPARE(m_platform.requestsTo("DELETE", "/v1/calendar/" + calendarId + "/schedule/" + scheduleId).size(), 1);
}

QTEST_MAIN(tst_scheduler)
#include "tst_scheduler.moc"
