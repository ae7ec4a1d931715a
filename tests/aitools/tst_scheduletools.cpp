// create_schedule, fetch_schedules, remove_schedule and current_time as a
// model calls them, on the demo company's own user loaded from the platform
// stand-in, with the clocks of Europe/Berlin: local times are sent as UTC
// across the spring change, a removal names the entry the user really has
// and touches nothing of another user or of an outside calendar.
#include "ai/tools/assistanttools.h"
#include "ai/tools/createscheduletool.h"
#include "ai/tools/currenttimetool.h"
#include "ai/tools/fetchschedulestool.h"
#include "ai/tools/removescheduletool.h"
#include "backend/restapimanager.h"
#include "contacts/contact.h"
#include "contacts/contacts.h"
#include "contacts/directoryfeature.h"
#include "contacts/schedule.h"
#include "tests/aitools/toolcall.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <memory>

namespace {

// The limit for loading the directory, passed through scaledMs() before use. A normal run ends the
// wait as soon as the contacts are loaded.
constexpr int waitMs = 20000;
// The demo user's profiles and calendars.
const QString lunchProfile = QStringLiteral("100004");
// The create calls name just the profile; the tool has to find this calendar itself and put it in
// the path.
const QString lunchCalendar = QStringLiteral("200004");
// An existing profile of somebody else, so its refusal shows that the tool looks among the user's
// own profiles.
const QString colleaguesProfile = QStringLiteral("100014");
// The id and the calendar below belong together. The removal rows pair the id with other calendars
// to show that both have to fit.
const QString meetingSeries = QStringLiteral("300001");
const QString meetingCalendar = QStringLiteral("200003");
// The path as recorded, with /v1. Failures are set on the same route without that prefix.
const QString schedulesPath = QStringLiteral("/v1/user/1001/profile/schedule");

// Reads one field of a form body, with escapes such as %3A turned back into a colon. A missing
// field and an empty one both give an empty string, so createSends() asks separately whether the
// field is there.
QString formValue(const QJsonValue& request, const QString& key)
{
    return QUrlQuery(request["body"].toString()).queryItemValue(key, QUrl::FullyDecoded);
}

// Does the same for the query string of a request, where the fetched window is sent.
QString queryValue(const QJsonValue& request, const QString& key)
{
    return QUrlQuery(request["query"].toString()).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class tst_scheduletools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void currentTime();
    void createSends_data();
    void createSends();
    void createRefuses_data();
    void createRefuses();
    void fetchListsSeriesOnceInLocalTime();
    void fetchRefuses_data();
    void fetchRefuses();
    void removalNamesTheRealEntry_data();
    void removalNamesTheRealEntry();
    void removesOwnEntry();
    void removalRefused_data();
    void removalRefused();

private:
    // The tool's request that reached the stand-in; empty when none did.
    QJsonArray sent(const QString& method, const QString& path) { return m_platform.requestsTo(method, path); }

    // Declared first and so destroyed last, after the directory and the REST manager that talk to
    // it.
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::directoryFeature> m_directory;
    zuv::assistantToolContext m_context;
};

void tst_scheduletools::initTestCase()
{
    // The expected times are written for this zone, and the process has to be started in it.
    // Checking first gives one clear failure in place of many wrong hours later.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    zuv::featureServices services;
    services.rest = m_rest.get();
    m_directory = std::make_unique<zuv::directoryFeature>(services, zuv::directoryFeature::neighbours{});
    // The spy is connected before init() starts the loading, so the signal cannot slip by unseen.
    QSignalSpy loaded(m_directory->contactsManager(), &zuv::contacts::initialized);
    m_directory->contactsManager()->init();
    // wait() runs the event loop, which the network replies need, and returns false when the time
    // is up.
    QVERIFY(loaded.wait(scaledMs(waitMs)));
    // The tools look up profiles and entries through the own user. A failure here stops the run
    // before tests that would follow a null pointer.
    QVERIFY(m_directory->ownUser());
    QVERIFY(m_directory->ownProfiles()->getById(lunchProfile));
    m_context = {.rest = m_rest.get(), .directory = m_directory.get(), .closePanel = {}};
}

// Drops planned failures and recorded requests before each test and data row, so that a planned
// 422 or 500 does not reach the next row. It does not reset the platform as a whole.
void tst_scheduletools::init()
{
    QVERIFY(m_platform.clearFailures());
    QVERIFY(m_platform.clearRequests());
}

// The tool needs neither a context nor the platform, so its answer is read without waiting.
void tst_scheduletools::currentTime()
{
    zuv::currentTimeTool tool;
    toolCall call(tool, {});
    QVERIFY(call.succeeded());
    const QJsonObject answer = call.json().object();
    QCOMPARE(answer["timeZone"].toString(), QStringLiteral("Europe/Berlin"));
    // Parsing keeps the offset written in the text, which is what the comparison with the zone
    // below needs.
    const QDateTime local = QDateTime::fromString(answer["localTime"].toString(), Qt::ISODate);
    QVERIFY(local.isValid());
    // The offset written is the zone's at that moment, and the weekday is English.
    QCOMPARE(local.offsetFromUtc(), QTimeZone("Europe/Berlin").offsetFromUtc(local));
    // Only a coarse check that the moment is about now: an answer an hour off would pass here. The
    // offset is what the check above covers.
    QVERIFY(qAbs(local.secsTo(QDateTime::currentDateTimeUtc())) < 24 * 3600);
    QCOMPARE(answer["weekday"].toString(), QLocale::c().toString(local.date(), "dddd"));
}

// Each row gives the arguments, the form fields sent and the answer. In the first, 13:00 on 27
// March is still UTC+1 and goes out as 12:00Z, while the end of the series, midnight on 30 April,
// is UTC+2 and goes out as 22:00Z the day before. Its description is cut to 30 characters, ending
// in "labe".
void tst_scheduletools::createSends_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // Form fields sent: start, end, repeat, repeat_every, name, repeat_every_end ("-": absent).
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QJsonObject>("result");

    // The part that the full answers share. The profile is given by its name, although the call
    // had its id.
    const QJsonObject done{{"status", "done"}, {"profile", "Lunch"}, {"calendarId", lunchCalendar}};
    // Takes the object by value, so "done" itself stays as it is for the next row.
    auto with = [](QJsonObject object, const QJsonObject& more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            object.insert(it.key(), it.value());
        return object;
    };
    // Winter time before the change, summer time after it: each local time goes out as its own UTC.
    QTest::newRow("weekly across the change")
        << QJsonObject{{"profileId", lunchProfile}, {"from", "2026-03-27T13:00"}, {"to", "2026-03-27T14:00"},
                       {"repeat", "Weekly "}, {"repeatEvery", 2.0}, {"until", "2026-04-30T00:00"},
                       {"description", "Lunch with the team, long label that goes on"}}
        << QStringList{"2026-03-27T12:00:00Z", "2026-03-27T13:00:00Z", "weekly", "2",
                       "Lunch with the team, long labe", "2026-04-29T22:00:00Z"}
        << with(done, {{"from", "2026-03-27T13:00:00"}, {"to", "2026-03-27T14:00:00"}, {"repeat", "weekly"},
                       {"repeatEvery", 2}});
    // Without a repeat, the interval of 5 is sent as 0 and the end of the series is left out. A
    // description equal to the profile's name is sent as an empty name. At UTC+2, 13:00 becomes
    // 11:00Z.
    QTest::newRow("summer time, profile's own name")
        << QJsonObject{{"profileId", lunchProfile}, {"from", "2026-09-12T13:00"}, {"to", "2026-09-12T13:01"},
                       {"repeat", "no-repeat"}, {"repeatEvery", 5}, {"until", "2026-10-01T00:00"},
                       {"description", "Lunch"}}
        << QStringList{"2026-09-12T11:00:00Z", "2026-09-12T11:01:00Z", "no-repeat", "0", "", "-"}
        << with(done, {{"from", "2026-09-12T13:00:00"}, {"to", "2026-09-12T13:01:00"}, {"repeat", "no-repeat"},
                       {"repeatEvery", 0}});
    // A time that brings its own offset is not read as local: 16:00+02:00 is 14:00Z, an hour after
    // 13:00Z. The answer repeats the offsets as given. An interval given as text counts as 1.
    QTest::newRow("offset kept, odd interval is 1")
        << QJsonObject{{"profileId", lunchProfile}, {"from", "2026-09-12T13:00Z"}, {"to", "2026-09-12T16:00+02:00"},
                       {"repeat", "daily"}, {"repeatEvery", "2"}}
        << QStringList{"2026-09-12T13:00:00Z", "2026-09-12T14:00:00Z", "daily", "1", "", "-"}
        << with(done, {{"from", "2026-09-12T13:00:00Z"}, {"to", "2026-09-12T16:00:00+02:00"}, {"repeat", "daily"},
                       {"repeatEvery", 1}});
    // The empty result means that the answer is not compared, just the form fields.
    QTest::newRow("negative interval is 1")
        << QJsonObject{{"profileId", lunchProfile}, {"from", "2026-09-12T10:00"}, {"to", "2026-09-12T11:00"},
                       {"repeat", "daily"}, {"repeatEvery", -3}}
        << QStringList{"2026-09-12T08:00:00Z", "2026-09-12T09:00:00Z", "daily", "1", "", "-"} << QJsonObject{};
}

void tst_scheduletools::createSends()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QStringList, form);
    QFETCH(QJsonObject, result);
    zuv::createScheduleTool tool(m_context);
    toolCall call(tool, arguments);
    QVERIFY(call.awaited());
    QVERIFY2(call.succeeded(), qPrintable(call.text()));
    // The calendar in this path was not among the arguments; it comes from the profile.
    const QJsonArray posts = sent("POST", "/v1/calendar/" + lunchCalendar + "/schedule");
    QCOMPARE(posts.size(), 1);
    const QStringList keys{"start", "end", "repeat", "repeat_every", "name", "repeat_every_end"};
    QStringList got;
    // The dash keeps a field that was not sent apart from one sent empty, such as the name in the
    // second row.
    for (const QString& key : keys) {
        const bool present = QUrlQuery(posts[0]["body"].toString()).hasQueryItem(key);
        got << (present ? formValue(posts[0], key) : QStringLiteral("-"));
    }
    QCOMPARE(got, form);
    QJsonObject answer = call.json().object();
    // The platform makes up the id, so it can only be checked for being there. take() also removes
    // it, which lets the rest be compared as a whole.
    QVERIFY(!answer.take("scheduleId").toString().isEmpty());
    if (!result.isEmpty())
        QCOMPARE(answer, result);
}

// Rows with status 0 have to be refused by the tool itself; another number is the HTTP status that
// the platform is told to fail with.
void tst_scheduletools::createRefuses_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<int>("platformStatus");
    QTest::addColumn<QString>("failure");

    // One message covers times that cannot be read and times in the wrong order.
    const QString window = "Arguments 'from' and 'to' must be ISO 8601 times with 'to' later than 'from'";
    const QJsonObject lunch{{"profileId", lunchProfile}, {"from", "2026-09-12T13:00"}, {"to", "2026-09-12T14:00"}};
    // Changes one argument of an otherwise valid call, so that a refusal can come from that
    // argument alone. It works on a copy and leaves "lunch" valid for the last row.
    auto with = [&lunch](const QString& key, const QJsonValue& value) {
        QJsonObject changed = lunch;
        changed.insert(key, value);
        return changed;
    };
    // QJsonValue() is a JSON null, so the key is present with no usable value.
    QTest::newRow("no profile") << with("profileId", QJsonValue()) << 0
                                << "Missing or empty required argument 'profileId'";
    // The digits are those of the lunch profile, but an id has to be text.
    QTest::newRow("profile as number") << with("profileId", 100004) << 0
                                       << "Missing or empty required argument 'profileId'";
    QTest::newRow("colleague's profile") << with("profileId", colleaguesProfile) << 0
                                         << "Unknown profile id '100014' — call profiles_list first";
    // The end must be strictly later: an entry of no length is refused like a reversed one.
    QTest::newRow("same from and to") << with("to", "2026-09-12T13:00") << 0 << window;
    QTest::newRow("to before from") << with("to", "2026-09-12T12:00") << 0 << window;
    QTest::newRow("no time") << with("from", "tomorrow") << 0 << window;
    QTest::newRow("unknown repeat") << with("repeat", "fortnightly") << 0
                                    << "Argument 'repeat' must be one of: no-repeat, daily, weekly, monthly, yearly";
    // The arguments are valid here, so the request goes out, and the message carries the HTTP
    // status itself.
    QTest::newRow("platform refuses") << lunch << 422 << "The server rejected the schedule (status 422)";
}

void tst_scheduletools::createRefuses()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(int, platformStatus);
    QFETCH(QString, failure);
    if (platformStatus)
        QVERIFY(m_platform.setFailure("POST", "/calendar/" + lunchCalendar + "/schedule", platformStatus));
    zuv::createScheduleTool tool(m_context);
    toolCall call(tool, arguments);
    QVERIFY(call.awaited());
    QVERIFY(!call.succeeded());
    QCOMPARE(call.text(), failure);
    QCOMPARE(call.answers(), 1);
    // A refused argument must not leave an entry behind, so nothing may have been posted. When the
    // platform is the one to refuse, the request has been made and is not checked.
    if (!platformStatus)
        QVERIFY(sent("POST", "/v1/calendar/" + lunchCalendar + "/schedule").isEmpty());
}

void tst_scheduletools::fetchListsSeriesOnceInLocalTime()
{
    zuv::fetchSchedulesTool tool(m_context);
    // Monday 30 March 2026, the first day of summer time.
    toolCall call(tool, {{"from", "2026-03-30T00:00"}, {"to", "2026-03-31T00:00"}});
    QVERIFY(call.awaited());
    QVERIFY2(call.succeeded(), qPrintable(call.text()));
    const QJsonArray asked = sent("GET", schedulesPath);
    QCOMPARE(asked.size(), 1);
    // Midnight on 30 March is already UTC+2, so the window starts at 22:00Z on the 29th. With the
    // winter offset it would start an hour later.
    QCOMPARE(queryValue(asked[0], "start"), QStringLiteral("2026-03-29T22:00:00Z"));
    QCOMPARE(queryValue(asked[0], "end"), QStringLiteral("2026-03-30T22:00:00Z"));
    // Series are listed once, at their first occurrence in the window; the
    // weekly meeting set in winter at 09:00 stays at 09:00 on the local clock.
    auto entry = [](const QString& id, const QString& calendar, const QString& name, const QString& hours,
                    const QString& profile, const QString& repeat) {
        // The hours pack start and end into four digits: "0910" becomes 09:00 to 10:00.
        return QJsonObject{{"id", id},
                           {"calendarId", calendar},
                           {"name", name},
                           {"from", "2026-03-30T" + hours.left(2) + ":00:00"},
                           {"to", "2026-03-30T" + hours.right(2) + ":00:00"},
                           {"profileId", profile},
                           {"repeat", repeat},
                           {"repeatEvery", 1}};
    };
    // Arrays compare in order, so this also fixes the order by start time. "workdays" is passed on
    // as the platform has it, although create_schedule does not take it as a repeat.
    QCOMPARE(call.json().array(),
             (QJsonArray{entry(meetingSeries, meetingCalendar, "Team meeting", "0910", "100003", "weekly"),
                         entry("300002", lunchCalendar, "Lunch", "1213", lunchProfile, "daily"),
                         entry("300005", "200005", "Leaving early", "1718", "100005", "workdays")}));
}

// Rows for windows refused before any request and, last, for a platform that fails.
void tst_scheduletools::fetchRefuses_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<int>("platformStatus");
    QTest::addColumn<QString>("failure");

    const QString window = "Arguments 'from' and 'to' must be ISO 8601 times with 'to' later than 'from'";
    QTest::newRow("no window") << QJsonObject{} << 0 << window;
    QTest::newRow("numbers") << QJsonObject{{"from", 1}, {"to", 2}} << 0 << window;
    // 1 January 2026 to 2 January 2027 is exactly 366 days, so the extra minute is what puts it
    // over the limit.
    QTest::newRow("longer than a year")
        << QJsonObject{{"from", "2026-01-01T00:00"}, {"to", "2027-01-02T00:01"}} << 0
        << "Arguments 'from' and 'to' may be at most 366 days apart — ask for a shorter window";
    QTest::newRow("reversed") << QJsonObject{{"from", "2026-03-31T00:00"}, {"to", "2026-03-30T00:00"}} << 0 << window;
    // A valid window, so the failure can come only from the planned status 503.
    QTest::newRow("platform refuses") << QJsonObject{{"from", "2026-03-30T00:00"}, {"to", "2026-03-31T00:00"}} << 503
                                      << "Failed to fetch schedules (status 503)";
}

void tst_scheduletools::fetchRefuses()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(int, platformStatus);
    QFETCH(QString, failure);
    if (platformStatus)
        QVERIFY(m_platform.setFailure("GET", "/user/1001/profile/schedule", platformStatus));
    zuv::fetchSchedulesTool tool(m_context);
    toolCall call(tool, arguments);
    QVERIFY(call.awaited());
    QCOMPARE(call.text(), failure);
    QCOMPARE(call.answers(), 1);
}

// Rows for the text the user sees before agreeing to a removal. It has to describe the entry found
// by its two ids, since the model could describe another.
void tst_scheduletools::removalNamesTheRealEntry_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QString>("confirmation");

    // The date is that of the series' start and not of its next occurrence, with a second line
    // because removing a series takes all of it. The text holds a dash outside ASCII, hence
    // fromUtf8().
    const QString meeting = QString::fromUtf8("Remove \"Team meeting\" — Monday 5 January, 09:00\n"
                                              "This removes every occurrence of the repeating entry.");
    QTest::newRow("model's words ignored")
        << QJsonObject{{"scheduleId", meetingSeries}, {"calendarId", meetingCalendar}, {"name", "Lunch"},
                       {"from", "2026-09-12T13:00"}, {"repeat", "no-repeat"}}
        << meeting;
    QTest::newRow("ids only") << QJsonObject{{"scheduleId", meetingSeries}, {"calendarId", meetingCalendar}}
                              << meeting;
    // The entry exists, but not in this calendar, so nothing is found. The text then falls back to
    // the word "schedule" and does not borrow the model's "Lunch".
    QTest::newRow("another calendar")
        << QJsonObject{{"scheduleId", meetingSeries}, {"calendarId", lunchCalendar}, {"name", "Lunch"}}
        << "Remove \"schedule\"";
}

// The text is asked for directly, without running the tool, so no removal takes place here.
void tst_scheduletools::removalNamesTheRealEntry()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, confirmation);
    zuv::removeScheduleTool tool(m_context);
    QVERIFY(tool.requiresConfirmation());
    QCOMPARE(tool.confirmationText(arguments), confirmation);
}

void tst_scheduletools::removesOwnEntry()
{
    // A one-off entry of the user's, made on the platform and pushed into the own user's list.
    zuv::createScheduleTool create(m_context);
    // Summer time has ended by 30 October, so 12:00 local is 11:00Z, the start given to the entry
    // below.
    toolCall made(create, {{"profileId", lunchProfile}, {"from", "2026-10-30T12:00"}, {"to", "2026-10-30T13:00"},
                           {"description", "Dentist"}});
    QVERIFY(made.awaited());
    QVERIFY2(made.succeeded(), qPrintable(made.text()));
    const QString id = made.json()["scheduleId"].toString();
    // The removal looks in the own user's list, so the entry has to be there as well as on the
    // platform. It takes the id the platform gave and the origin "api", in contrast to the outside
    // entry in removalRefused().
    auto entry = zuv::schedule::create(m_directory->itemContext());
    entry->parseFromJSON({{"id", id}, {"name", "Dentist"}, {"start", "2026-10-30T11:00:00Z"},
                          {"end", "2026-10-30T12:00:00Z"}, {"repeat", "no-repeat"}, {"origin", "api"},
                          {"pbx_calendar_id", lunchCalendar}, {"pbx_profile_id", lunchProfile}});
    m_directory->ownUser()->schedules()->append(entry);

    zuv::removeScheduleTool tool(m_context);
    const QJsonObject arguments{{"scheduleId", id}, {"calendarId", lunchCalendar}};
    // Just one line: the sentence about every occurrence is for repeating entries.
    QCOMPARE(tool.confirmationText(arguments), QString::fromUtf8("Remove \"Dentist\" — Friday 30 October, 12:00"));
    toolCall call(tool, arguments);
    QVERIFY(call.awaited());
    QCOMPARE(call.text(), QStringLiteral("{\"scheduleId\":\"%1\",\"status\":\"done\"}").arg(id));
    // "done" alone would not prove a removal, so the request itself is looked for, with the right
    // calendar and id in its path.
    QCOMPARE(sent("DELETE", "/v1/calendar/" + lunchCalendar + "/schedule/" + id).size(), 1);
}

// Status 0 again marks the rows that the tool must refuse without sending a removal. The ids are
// valid text in most of them, and it is the pair that does not fit.
void tst_scheduletools::removalRefused_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<int>("platformStatus");
    QTest::addColumn<QString>("failure");

    const QString missing =
        "Arguments 'scheduleId' and 'calendarId' are required — call fetch_schedules to obtain them";
    QTest::newRow("no ids") << QJsonObject{} << 0 << missing;
    // A calendar of spaces counts as missing, and so does an id given as a number in the next row.
    QTest::newRow("blank calendar") << QJsonObject{{"scheduleId", meetingSeries}, {"calendarId", " "}} << 0 << missing;
    QTest::newRow("id as number") << QJsonObject{{"scheduleId", 300001}, {"calendarId", meetingCalendar}} << 0
                                  << missing;
    // The platform would take these: the demo account may handle its colleagues' calendars.
    QTest::newRow("colleague's entry") << QJsonObject{{"scheduleId", "300009"}, {"calendarId", "200014"}} << 0
                                       << "No entry '300009' in the user's calendar '200014' — call fetch_schedules "
                                          "to obtain the ids";
    // Both ids exist, but not together, so finding the entry by its id alone would not be enough.
    QTest::newRow("own entry, other calendar")
        << QJsonObject{{"scheduleId", meetingSeries}, {"calendarId", "200014"}} << 0
        << "No entry '300001' in the user's calendar '200014' — call fetch_schedules to obtain the ids";
    // The id is compared as a whole with the user's entries and matches none. It is refused before
    // it could become part of a request path, where ".." would lead to another entry.
    QTest::newRow("path in id") << QJsonObject{{"scheduleId", "300001/../300009"}, {"calendarId", meetingCalendar}}
                                << 0
                                << "No entry '300001/../300009' in the user's calendar '200003' — call "
                                   "fetch_schedules to obtain the ids";
    // This entry is in the user's own list, so it is found; its origin is what rules the removal
    // out, and the message names that origin.
    QTest::newRow("outside calendar") << QJsonObject{{"scheduleId", "outside-1"}, {"calendarId", "200009"}} << 0
                                      << "Entry 'outside-1' comes from an external calendar (exchange) and cannot be "
                                         "deleted here";
    QTest::newRow("platform refuses") << QJsonObject{{"scheduleId", meetingSeries}, {"calendarId", meetingCalendar}}
                                      << 500 << "The server rejected the removal (status 500)";
}

void tst_scheduletools::removalRefused()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(int, platformStatus);
    QFETCH(QString, failure);
    zuv::list* own = m_directory->ownUser()->schedules();
    // This runs once for each row while the list lives on, so the entry is added the first time
    // and found afterwards.
    if (!own->getById("outside-1")) {
        auto outside = zuv::schedule::create(m_directory->itemContext());
        outside->parseFromJSON({{"id", "outside-1"}, {"name", "Board call"}, {"start", "2026-10-30T11:00:00Z"},
                                {"end", "2026-10-30T12:00:00Z"}, {"origin", "exchange"},
                                {"pbx_calendar_id", "200009"}});
        own->append(outside);
    }
    // The planned failure is on the meeting's own route, which the last row asks to remove.
    if (platformStatus)
        QVERIFY(m_platform.setFailure("DELETE", "/calendar/" + meetingCalendar + "/schedule/" + meetingSeries,
                                      platformStatus));
    zuv::removeScheduleTool tool(m_context);
    toolCall call(tool, arguments);
    QVERIFY(call.awaited());
    QCOMPARE(call.text(), failure);
    QCOMPARE(call.answers(), 1);
    int deletes = 0;
    // Counts removals on whatever path, so one sent for a different entry would be noticed too.
    // Each comparison adds 1 or 0.
    for (const QJsonValue& request : m_platform.requests())
        deletes += request["method"] == "DELETE";
    // A refusal by the platform needs exactly one attempt, with no retry; a refusal by the tool
    // needs none.
    QCOMPARE(deletes, platformStatus ? 1 : 0);
}

// Runs without a display, with an event loop for the network replies. The moc file belongs here
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_scheduletools)
#include "tst_scheduletools.moc"
