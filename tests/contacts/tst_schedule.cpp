// Planned-presence entries with a fixed clock in Europe/Berlin: which
// occurrences a series has (month ends, leap years, daylight-saving changes,
// series ends, workdays), whether one runs now, the record's fallbacks, and
// the removal request against the platform stand-in.
#include "backend/restapimanager.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/calendar.h"
#include "contacts/color.h"
#include "contacts/dayschedules.h"
#include "contacts/icon.h"
#include "contacts/profile.h"
#include "contacts/schedule.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QJsonArray>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

// Each test turns a JSON record into a schedule bound to m_context and compares what the schedule
// reports with expected values. initTestCase() fills that context once with icons, colours and a
// profile, so rows can name them by id. Tests that depend on the time put a manual clock into the
// context, and remove() adds a REST manager for the length of a row. The paired _data functions
// supply the rows.
class tst_schedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests and runs none of them if it fails, which makes
    // it the place to check the time zone.
    void initTestCase();
    void init();
    void occurrences_data();
    void occurrences();
    void activeNow_data();
    void activeNow();
    void currentEnd_data();
    void currentEnd();
    void rangeMatchesTheWalk_data();
    void rangeMatchesTheWalk();
    void secondsToStart_data();
    void secondsToStart();
    void platformReply_data();
    void platformReply();
    void parseFallbacks_data();
    void parseFallbacks();
    void names_data();
    void names();
    void updateKeepsParentId();
    void remove_data();
    void remove();
    void dayCopyHoldsNewEntries();
    void sharedEntryReachesSlotsAsPointer();

private:
    // Builds a schedule the way the application gets one, through create() and parseFromJSON(),
    // with m_context as its surroundings.
    QSharedPointer<zuv::schedule> entry(const QByteArray& json);

    // Every schedule here is created with this object's address. It is declared first, so it is
    // destroyed after the platform and the REST manager.
    directoryContextDouble m_context;
    fakePlatformProcess m_platform;
    // Stays null until the first row of remove(), the one test that needs the network. Being the
    // last member it is destroyed first, before the platform process it talks to.
    std::unique_ptr<zuv::restAPIManager> m_rest;
};

namespace {

QDateTime localTime(const QString& text)
{
    // The format carries no zone, so Qt reads the text as system local time, which initTestCase()
    // has checked to be Berlin. Text in another format gives an invalid QDateTime.
    return QDateTime::fromString(text, "yyyy-MM-dd hh:mm");
}

// An occurrence as local "date start-end".
QString shown(const zuv::schedule& item)
{
    // Both times are converted to local, so a record written in UTC and one written with an offset
    // compare alike. The end shows no date: an overnight entry reads "22:00-07:00" although it
    // ends the next day.
    return item.start().toLocalTime().toString("yyyy-MM-dd hh:mm") + "-"
        + item.end().toLocalTime().toString("hh:mm");
}

QSharedPointer<zuv::color> colorItem(const QString& id, const QString& hex)
{
    // The id is set separately from the constructor's first argument: for id "c1" that argument is
    // "cc1", while records refer to the colour as "c1".
    auto item = QSharedPointer<zuv::color>::create(QStringLiteral("c") + id, hex);
    item->setId(id);
    return item;
}

} // namespace

// A typing error in a JSON literal does not stop here: fromJson() then gives a null document and
// object() an empty object, so the entry simply has no fields. Look at the literal first when a
// row reports empty values.
QSharedPointer<zuv::schedule> tst_schedule::entry(const QByteArray& json)
{
    QSharedPointer<zuv::schedule> item = zuv::schedule::create(&m_context);
    item->parseFromJSON(QJsonDocument::fromJson(json).object());
    return item;
}

void tst_schedule::initTestCase()
{
    // CTest sets TZ for this test; every local time below is Berlin's.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));

    // Icons "5" and "6" are the known ones. Rows that name icon "9" rely on its absence from this
    // list and expect the default icon "1".
    for (const char* id : {"5", "6"}) {
        auto known = QSharedPointer<zuv::icon>::create(&m_context);
        known->setId(id);
        m_context.iconList.append(known);
    }
    // Rows that use "c9" need it to stay unknown. The hex of c2 is the one the profile below gives
    // as its colour.
    m_context.colorList.append(colorItem("c1", "#112233"));
    m_context.colorList.append(colorItem("c2", "#00ff00"));
    auto lunch = QSharedPointer<zuv::profile>::create(&m_context);
    // The source of the fallback values: name "Lunch", priority 3, icon "5", and calendar "pc" of
    // origin "api", which remove() expects in its path when a record has no calendar of its own.
    lunch->parseFromJSON(QJsonDocument::fromJson(R"({"id": "p1", "name": "Lunch", "priority": 3, "color": "#00ff00",
        "pbx_icon_id": "5", "pbx_calendar": [{"pbx_calendar_id": "pc", "origin": "api"}]})")
                             .object());
    m_context.profileList.append(lunch);
}

// Every test sees the warnings of its own records.
void tst_schedule::init()
{
    // Qt Test calls init() before each data row as well as before each function. Rows that look
    // for "unreadable value" in the log therefore do not depend on what an earlier row has already
    // reported.
    zuv::jsonRecord::forgetReports();
}

void tst_schedule::occurrences_data()
{
    QTest::addColumn<QByteArray>("record");
    // The entry and its next occurrences, up to six; fewer: the series ends.
    QTest::addColumn<QStringList>("expected");

    // Each occurrence is counted from the first day, not from the one before it. February is cut
    // to the 29th, yet March is back on the 31st; stepping on from 29 February would give 29
    // March.
    QTest::newRow("monthly from 31 January in a leap year")
        << QByteArray(R"({"start": "2028-01-31T10:00:00+01:00", "end": "2028-01-31T11:00:00+01:00",
                          "repeat": "monthly", "repeat_every": 1})")
        << QStringList{"2028-01-31 10:00-11:00", "2028-02-29 10:00-11:00", "2028-03-31 10:00-11:00",
                       "2028-04-30 10:00-11:00", "2028-05-31 10:00-11:00", "2028-06-30 10:00-11:00"};
    // Two months on from 31 December is 31 February, cut to the 28th in 2027. The months between
    // are not touched, and August and October, which have 31 days, show the 31st again.
    QTest::newRow("every second month from 31 December")
        << QByteArray(R"({"start": "2026-12-31T10:00:00+01:00", "end": "2026-12-31T11:00:00+01:00",
                          "repeat": "monthly", "repeat_every": 2})")
        << QStringList{"2026-12-31 10:00-11:00", "2027-02-28 10:00-11:00", "2027-04-30 10:00-11:00",
                       "2027-06-30 10:00-11:00", "2027-08-31 10:00-11:00", "2027-10-31 10:00-11:00"};
    // The same rule by years: 28 February in 2029 to 2031, and the 29th again in 2032 because that
    // year has one.
    QTest::newRow("yearly from 29 February")
        << QByteArray(R"({"start": "2028-02-29T10:00:00+01:00", "end": "2028-02-29T11:00:00+01:00",
                          "repeat": "yearly", "repeat_every": 1})")
        << QStringList{"2028-02-29 10:00-11:00", "2029-02-28 10:00-11:00", "2030-02-28 10:00-11:00",
                       "2031-02-28 10:00-11:00", "2032-02-29 10:00-11:00", "2033-02-28 10:00-11:00"};
    // 08:00Z is 09:00 in Berlin's winter. From 29 March Berlin is two hours ahead of UTC, so 09:00
    // is then 07:00Z. Adding 24 hours in UTC would show 10:00 from that day on.
    QTest::newRow("daily over the change to summer time")
        << QByteArray(R"({"start": "2026-03-27T08:00:00Z", "end": "2026-03-27T09:00:00Z", "repeat": "daily",
                          "repeat_every": 1})")
        << QStringList{"2026-03-27 09:00-10:00", "2026-03-28 09:00-10:00", "2026-03-29 09:00-10:00",
                       "2026-03-30 09:00-10:00", "2026-03-31 09:00-10:00", "2026-04-01 09:00-10:00"};
    // On 29 March the clock goes from 02:00 to 03:00, so 02:30 does not exist and the start moves
    // to 03:30. The end moves with it to 04:15, keeping the 45 minutes, although 03:15 itself
    // exists that day. The next day is back at 02:30.
    QTest::newRow("daily in the hour the change to summer time skips")
        << QByteArray(R"({"start": "2026-03-27T02:30:00+01:00", "end": "2026-03-27T03:15:00+01:00",
                          "repeat": "daily", "repeat_every": 1})")
        << QStringList{"2026-03-27 02:30-03:15", "2026-03-28 02:30-03:15", "2026-03-29 03:30-04:15",
                       "2026-03-30 02:30-03:15", "2026-03-31 02:30-03:15", "2026-04-01 02:30-03:15"};
    // 20:00Z is 22:00 in summer time. The night from 24 to 25 October is an hour longer, and the
    // entry still ends at 07:00 on the wall clock, so that occurrence lasts ten hours instead of
    // nine.
    QTest::newRow("weekly over the change to winter time, overnight")
        << QByteArray(R"({"start": "2026-10-17T20:00:00Z", "end": "2026-10-18T05:00:00Z", "repeat": "weekly",
                          "repeat_every": 1})")
        << QStringList{"2026-10-17 22:00-07:00", "2026-10-24 22:00-07:00", "2026-10-31 22:00-07:00",
                       "2026-11-07 22:00-07:00", "2026-11-14 22:00-07:00", "2026-11-21 22:00-07:00"};
    // 08:00Z on 11 January is 09:00 in Berlin, exactly when the occurrence after 5, 7 and 9
    // January would start. The series end is exclusive, so three remain.
    QTest::newRow("series end: an occurrence starting at it is left out")
        << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                          "repeat": "daily", "repeat_every": 2, "repeat_every_end": "2026-01-11T08:00:00Z"})")
        << QStringList{"2026-01-05 09:00-10:00", "2026-01-07 09:00-10:00", "2026-01-09 09:00-10:00"};
    // 8 January 2026 is a Thursday, so the 10th and 11th are skipped. The 3 in "repeat_every" has
    // no effect for workdays: the 9th follows the 8th directly.
    QTest::newRow("workdays over two weekends")
        << QByteArray(R"({"start": "2026-01-08T09:00:00+01:00", "end": "2026-01-08T17:00:00+01:00",
                          "repeat": "workdays", "repeat_every": 3})")
        << QStringList{"2026-01-08 09:00-17:00", "2026-01-09 09:00-17:00", "2026-01-12 09:00-17:00",
                       "2026-01-13 09:00-17:00", "2026-01-14 09:00-17:00", "2026-01-15 09:00-17:00"};
    // The first occurrence stays as recorded even on a weekend. The rule applies from the next
    // one, which is Monday the 12th, not Sunday the 11th.
    QTest::newRow("workdays from a Saturday")
        << QByteArray(R"({"start": "2026-01-10T09:00:00+01:00", "end": "2026-01-10T10:00:00+01:00",
                          "repeat": "workdays", "repeat_every": 1})")
        << QStringList{"2026-01-10 09:00-10:00", "2026-01-12 09:00-10:00", "2026-01-13 09:00-10:00",
                       "2026-01-14 09:00-10:00", "2026-01-15 09:00-10:00", "2026-01-16 09:00-10:00"};
    // A step of 0 would stay on the first day for good, so it counts as 1.
    QTest::newRow("repeat every 0 is every day")
        << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                          "repeat": "daily", "repeat_every": 0})")
        << QStringList{"2026-01-05 09:00-10:00", "2026-01-06 09:00-10:00", "2026-01-07 09:00-10:00",
                       "2026-01-08 09:00-10:00", "2026-01-09 09:00-10:00", "2026-01-10 09:00-10:00"};
    // Text instead of a number must not end the series or stop it from advancing: the dates are 7
    // days apart, as with a step of 1.
    QTest::newRow("unreadable repeat every is every week")
        << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                          "repeat": "weekly", "repeat_every": "often"})")
        << QStringList{"2026-01-05 09:00-10:00", "2026-01-12 09:00-10:00", "2026-01-19 09:00-10:00",
                       "2026-01-26 09:00-10:00", "2026-02-02 09:00-10:00", "2026-02-09 09:00-10:00"};
    // The step of 1 means nothing without a repeat kind, so the list ends after the entry itself.
    QTest::newRow("no-repeat") << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00",
        "end": "2026-01-05T10:00:00+01:00", "repeat": "no-repeat", "repeat_every": 1})")
                               << QStringList{"2026-01-05 09:00-10:00"};
    QTest::newRow("empty repeat") << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00",
        "end": "2026-01-05T10:00:00+01:00", "repeat": "", "repeat_every": 1})")
                                  << QStringList{"2026-01-05 09:00-10:00"};
    // The repeat kinds are matched with their case: "Daily" is not "daily", and an unrecognised
    // kind means a single occurrence.
    QTest::newRow("unknown repeat") << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00",
        "end": "2026-01-05T10:00:00+01:00", "repeat": "Daily", "repeat_every": 1})")
                                    << QStringList{"2026-01-05 09:00-10:00"};
}

void tst_schedule::occurrences()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, expected);

    QStringList seen;
    // nextOccurrence() returns null when the series has ended. The limit of six is needed for the
    // rows without a series end, which would otherwise go on.
    for (QSharedPointer<zuv::schedule> item = entry(record); item && seen.size() < 6; item = item->nextOccurrence())
        seen << shown(*item);
    // Comparing whole lists also catches a series that stops too early or runs on past its end,
    // not just a wrong date.
    QCOMPARE(seen, expected);
}

void tst_schedule::activeNow_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("active");

    // The rows for this record separate counting from the 31st from counting on from a shortened
    // February. The latter would be active on 28 March and inactive on 31 March.
    const QByteArray monthly31(R"({"start": "2026-01-31T10:00:00+01:00", "end": "2026-01-31T11:00:00+01:00",
                                   "repeat": "monthly", "repeat_every": 1})");
    QTest::newRow("31st: last day of February") << monthly31 << localTime("2026-02-28 10:30") << true;
    QTest::newRow("31st: back on 31 March") << monthly31 << localTime("2026-03-31 10:30") << true;
    QTest::newRow("31st: not on 28 March") << monthly31 << localTime("2026-03-28 10:30") << false;
    const QByteArray leapDay(R"({"start": "2028-02-29T10:00:00+01:00", "end": "2028-02-29T11:00:00+01:00",
                                 "repeat": "yearly", "repeat_every": 1})");
    QTest::newRow("29 February: 28th in 2031") << leapDay << localTime("2031-02-28 10:30") << true;
    QTest::newRow("29 February: 29th in 2032") << leapDay << localTime("2032-02-29 10:30") << true;
    QTest::newRow("29 February: not 28th in 2032") << leapDay << localTime("2032-02-28 10:30") << false;
    // 10:30 in April is 08:30Z, inside the UTC hours of the record. A check made in UTC would call
    // the entry active there and miss it at 09:30, which is 07:30Z.
    const QByteArray winterDaily(R"({"start": "2026-03-01T08:00:00Z", "end": "2026-03-01T09:00:00Z",
                                     "repeat": "daily", "repeat_every": 1})");
    QTest::newRow("summer time: same wall clock") << winterDaily << localTime("2026-04-15 09:30") << true;
    QTest::newRow("summer time: not an hour late") << winterDaily << localTime("2026-04-15 10:30") << false;
    // The opposite direction: 07:00Z is 09:00 in October's summer time, while 08:30 in November is
    // 07:30Z and so inside the recorded UTC hours, but not inside the local ones.
    const QByteArray summerDaily(R"({"start": "2026-10-01T07:00:00Z", "end": "2026-10-01T08:00:00Z",
                                     "repeat": "daily", "repeat_every": 1})");
    QTest::newRow("winter time: same wall clock") << summerDaily << localTime("2026-11-10 09:30") << true;
    QTest::newRow("winter time: not an hour early") << summerDaily << localTime("2026-11-10 08:30") << false;
    // The series ends on 10 January at 09:00 local time, the moment that day's occurrence would
    // start. It does not take place, so 09:30 is inactive, while the 9th still has its hour.
    const QByteArray ending(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                                "repeat": "daily", "repeat_every": 1, "repeat_every_end": "2026-01-10T08:00:00Z"})");
    QTest::newRow("series end: the day before") << ending << localTime("2026-01-09 09:30") << true;
    QTest::newRow("series end: starting at the end") << ending << localTime("2026-01-10 09:30") << false;
    // 5 January 2026 is a Monday, which makes the 10th and 11th the weekend. The row a year on
    // lies one minute before the end of a Friday.
    const QByteArray workdays(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T17:00:00+01:00",
                                  "repeat": "workdays", "repeat_every": 1})");
    QTest::newRow("workdays: Saturday") << workdays << localTime("2026-01-10 12:00") << false;
    QTest::newRow("workdays: Sunday") << workdays << localTime("2026-01-11 12:00") << false;
    QTest::newRow("workdays: Monday after") << workdays << localTime("2026-01-12 12:00") << true;
    QTest::newRow("workdays: a year on, Friday") << workdays << localTime("2027-01-08 16:59") << true;
    QTest::newRow("repeat every 0: a later day")
        << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                          "repeat": "daily", "repeat_every": 0})")
        << localTime("2026-01-08 09:30") << true;
    // The days are 5, 7, 9 January and so on. From 5 January 2026 to 5 January 2029 there are 365
    // + 365 + 366 = 1096 days, an even number, so the last row falls on an active day.
    const QByteArray everySecond(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                                     "repeat": "daily", "repeat_every": 2})");
    QTest::newRow("every second day: off day") << everySecond << localTime("2026-01-06 09:30") << false;
    QTest::newRow("every second day: on day") << everySecond << localTime("2026-01-07 09:30") << true;
    QTest::newRow("three years on") << everySecond << localTime("2029-01-05 09:30") << true;
    // At 01:00 on 10 February the running occurrence is the one that began at 22:00 on the 9th.
    // Looking just at occurrences that start today would miss it.
    const QByteArray overnight(R"({"start": "2026-01-05T22:00:00+01:00", "end": "2026-01-06T02:00:00+01:00",
                                   "repeat": "daily", "repeat_every": 1})");
    QTest::newRow("overnight: after midnight") << overnight << localTime("2026-02-10 01:00") << true;
    QTest::newRow("overnight: afternoon") << overnight << localTime("2026-02-10 15:00") << false;
    const QByteArray once(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                              "repeat": "no-repeat"})");
    // Both ends count as active: 09:00 and 10:00 are inside, which differs from the exclusive end
    // of a series.
    QTest::newRow("once: at its start") << once << localTime("2026-01-05 09:00") << true;
    QTest::newRow("once: at its end") << once << localTime("2026-01-05 10:00") << true;
    QTest::newRow("once: a day later") << once << localTime("2026-01-06 09:30") << false;
    // A series does not reach back before its first occurrence; one minute early is already
    // outside.
    QTest::newRow("before the first occurrence") << everySecond << localTime("2026-01-05 08:59") << false;
}

void tst_schedule::activeNow()
{
    QFETCH(QByteArray, record);
    QFETCH(QDateTime, now);
    QFETCH(bool, active);

    // isActiveNow() takes no time. It gets the moment from the context's clock, so the clock has
    // to be in place before the entry is asked.
    manualClock clock(now);
    m_context.clock = &clock;
    QCOMPARE(entry(record)->isActiveNow(), active);
    m_context.clock = zuv::timeSource::system();
}

void tst_schedule::currentEnd_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("end");

    const QByteArray lunch(R"({"start": "2026-02-02T11:00:00+01:00", "end": "2026-02-02T12:00:00+01:00",
                               "repeat": "daily", "repeat_every": 1})");
    // The end belongs to the occurrence that runs now, 17 December at 12:00, and not to the
    // record's own date in February.
    QTest::newRow("daily lunch, months on") << lunch << localTime("2026-12-17 11:30") << localTime("2026-12-17 12:00");
    QTest::newRow("daily lunch, first day") << lunch << localTime("2026-02-02 11:30") << localTime("2026-02-02 12:00");
    // At 13:00 the day's occurrence is over. With none running, the answer falls back to the end
    // written in the record, months in the past.
    QTest::newRow("none in effect: its own end") << lunch << localTime("2026-12-17 13:00")
                                                 << localTime("2026-02-02 12:00");
    // The occurrence that began on 9 February at 22:00 supplies the end, so the date is the day
    // after its start.
    QTest::newRow("overnight, after midnight")
        << QByteArray(R"({"start": "2026-01-05T22:00:00+01:00", "end": "2026-01-06T02:00:00+01:00",
                          "repeat": "daily", "repeat_every": 1})")
        << localTime("2026-02-10 01:00") << localTime("2026-02-10 02:00");
}

// What a contact's row shows as "ends".
void tst_schedule::currentEnd()
{
    QFETCH(QByteArray, record);
    QFETCH(QDateTime, now);

    manualClock clock(now);
    m_context.clock = &clock;
    const QSharedPointer<zuv::schedule> item = entry(record);
    // QTEST fetches the column "end" by that name itself, which is why no QFETCH stands above for
    // it.
    QTEST(item->currentEnd().toLocalTime(), "end");
    m_context.clock = zuv::timeSource::system();
}

void tst_schedule::rangeMatchesTheWalk_data()
{
    // There is no expected column: the test works out the answer by walking the series, so a new
    // kind of series needs just its record.
    QTest::addColumn<QByteArray>("record");

    // An occurrence covers parts of two days here, so a jump has to find one that began before the
    // range.
    QTest::newRow("every third day, overnight")
        << QByteArray(R"({"start": "2026-01-05T22:00:00+01:00", "end": "2026-01-06T02:00:00+01:00",
                          "repeat": "daily", "repeat_every": 3})");
    QTest::newRow("weekly over both daylight-saving changes")
        << QByteArray(R"({"start": "2026-02-02T08:00:00Z", "end": "2026-02-02T09:00:00Z", "repeat": "weekly"})");
    // Of the sampled days 31 July has an occurrence, reached after several shortened months. That
    // shows whether the jump counts from the 31st as the walk does.
    QTest::newRow("monthly from the 31st")
        << QByteArray(R"({"start": "2026-01-31T10:00:00+01:00", "end": "2026-01-31T11:00:00+01:00",
                          "repeat": "monthly", "repeat_every": 1})");
    QTest::newRow("workdays") << QByteArray(R"({"start": "2026-01-07T09:00:00+01:00",
        "end": "2026-01-07T17:00:00+01:00", "repeat": "workdays"})");
    // 07:00Z on 2 April is 09:00 in summer time, the start of that day's occurrence. The day is
    // among the sampled ones and must come out empty in both ways.
    QTest::newRow("ends in spring")
        << QByteArray(R"({"start": "2026-01-05T09:00:00+01:00", "end": "2026-01-05T10:00:00+01:00",
                          "repeat": "daily", "repeat_every": 1, "repeat_every_end": "2026-04-02T07:00:00Z"})");
}

// The jump to the first occurrence of a range finds exactly what walking
// the series from its first occurrence finds, cell by cell of a month view.
void tst_schedule::rangeMatchesTheWalk()
{
    QFETCH(QByteArray, record);

    const QSharedPointer<zuv::schedule> first = entry(record);
    // From 23 March to 3 November in steps of five days gives 46 cells, with both clock changes
    // inside the span. As 5 and 7 share no factor, the samples move through all weekdays.
    for (QDate day(2026, 3, 23); day <= QDate(2026, 11, 3); day = day.addDays(5)) {
        const QDateTime rangeStart(day, QTime(0, 0));
        // A cell ends with its last millisecond, since the range includes its end. Midnight of the
        // next day would also take in entries that start then.
        const QDateTime rangeEnd(day, QTime(23, 59, 59, 999));
        QStringList walked;
        // Occurrences come in order of their start, so the walk can stop at the first one that
        // begins after the range. It starts over from the first occurrence for each day.
        for (QSharedPointer<zuv::schedule> item = first; item && item->start() <= rangeEnd;
             item = item->nextOccurrence()) {
            // An overlap is enough, so an overnight occurrence counts on the day it ends as well
            // as on the day it starts.
            if (zuv::scheduleSeries::overlaps(item->start(), item->end(), rangeStart, rangeEnd))
                walked << shown(*item);
        }
        QStringList jumped;
        for (const QSharedPointer<zuv::schedule>& item : first->occurrencesIn(rangeStart, rangeEnd)) {
            // Each occurrence keeps the id of its series, the id a removal request names.
            QCOMPARE(item->id(), first->id());
            jumped << shown(*item);
        }
        // Days without an occurrence compare two empty lists, so a surplus occurrence from the
        // jump fails as well as a missing one.
        QCOMPARE(jumped, walked);
    }
}

void tst_schedule::secondsToStart_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("seconds");

    // The entry under test runs from 09:00 to 10:00 in Berlin, so at 08:00 there are 60 minutes to
    // its start.
    QTest::newRow("before") << localTime("2026-01-05 08:00") << 3600;
    // From the start on, the value counts to the end. It is 3600 again here, now the time from
    // 09:00 to 10:00.
    QTest::newRow("at the start") << localTime("2026-01-05 09:00") << 3600;
    QTest::newRow("during: to the end") << localTime("2026-01-05 09:30") << 1800;
    QTest::newRow("at the end") << localTime("2026-01-05 10:00") << 0;
    // -1 marks an entry that is over, whatever the time since: one minute after the end does not
    // give -60. The end itself still gives 0.
    QTest::newRow("after") << localTime("2026-01-05 10:01") << -1;
}

void tst_schedule::secondsToStart()
{
    QFETCH(QDateTime, now);

    manualClock clock(now);
    m_context.clock = &clock;
    // Without a "repeat" field there is a single occurrence, so there is no next start to count to
    // after 10:00.
    const QSharedPointer<zuv::schedule> item
        = entry(R"({"start": "2026-01-05T08:00:00Z", "end": "2026-01-05T09:00:00Z"})");
    QTEST(item->secondsToStart(), "seconds");
    m_context.clock = zuv::timeSource::system();
}

void tst_schedule::platformReply_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("repeatEvery");
    // Local time; empty for an invalid one.
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("isExchanged");
    QTest::addColumn<QString>("colorHex");
    QTest::addColumn<QString>("iconId");
    QTest::addColumn<int>("profilePriority");
    QTest::addColumn<bool>("warns");

    QTest::newRow("weekly of a known profile")
        << "s1" << "Lunch" << "weekly" << 1 << "2026-01-05 09:00" << false << "#112233" << "5" << 2 << false;
    QTest::newRow("synchronised, with its own profile")
        << "s2" << "Dentist" << "no-repeat" << 0 << "2026-01-07 14:00" << true << "#00ff00" << "6" << 2147483647
        << false;
    // Wrong types do not make the record fail: the test still expects parseFromJSON() to return
    // true, with defaults in the fields and a warning in the log.
    QTest::newRow("wrong types") << "s3" << "" << "daily" << -1 << "" << false << "#990000" << "1" << -1 << true;
    // A missing priority gives the largest int, while the row above expects -1. A missing value
    // and an unreadable one stay apart, and missing fields cause no warning.
    QTest::newRow("only an id") << "4" << "" << "" << 0 << "" << false << "#990000" << "1" << 2147483647 << false;
}

// The records of a reply of the platform's calendar, malformed ones included:
// a wrong type gives the reader's default and a log record.
void tst_schedule::platformReply()
{
    QFETCH(QString, id);
    QFETCH(QString, start);
    QFETCH(bool, warns);

    // The macro has to be a string literal from the build, because it is joined with the file name
    // at compile time.
    QFile file(QStringLiteral(ZUV_CONTACTS_FIXTURES "/schedules.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject record;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll())["schedules"].toArray()) {
        // The search reads the id with utility::parseString() instead of toString(), which would
        // give an empty string for an id that is not a JSON string.
        if (zuv::utility::parseString(value["id"]) == id)
            record = value.toObject();
    }
    // Catches an id that the fixture does not contain. Without it the test would go on with an
    // empty record and fail at a less telling place.
    QVERIFY(!record.isEmpty());

    // Set up before parsing, because the last check reads the log records that parsing writes.
    logTail log;
    const QSharedPointer<zuv::schedule> item = zuv::schedule::create(&m_context);
    QVERIFY(item->parseFromJSON(record));
    QCOMPARE(item->id(), id);
    QTEST(item->name(), "name");
    QTEST(item->repeat(), "repeat");
    QTEST(item->repeatEvery(), "repeatEvery");
    // An invalid date formats as an empty string, which is how the rows write a start that could
    // not be read.
    QCOMPARE(item->start().toLocalTime().toString("yyyy-MM-dd hh:mm"), start);
    QTEST(item->isExchanged(), "isExchanged");
    QTEST(item->color()->hex(), "colorHex");
    QTEST(item->icon()->id(), "iconId");
    QTEST(item->profilePriority(), "profilePriority");
    // Compared in both directions: a well-formed record that suddenly logs a warning fails just as
    // a malformed one that stays silent.
    QCOMPARE(log.text().contains("unreadable value"), warns);
}

void tst_schedule::parseFallbacks_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasProfile");
    QTest::addColumn<QString>("colorHex");
    QTest::addColumn<QString>("iconId");
    QTest::addColumn<int>("profilePriority");

    // The record names a profile and nothing else, so all the values come from "Lunch". The order
    // is the record's own field, then the profile's, then the default.
    QTest::newRow("known profile fills the gaps")
        << QByteArray(R"({"pbx_profile_id": "p1"})") << "Lunch" << true << "#00ff00" << "5" << 3;
    QTest::newRow("own values win over the profile")
        << QByteArray(R"({"pbx_profile_id": "p1", "name": "Canteen", "pbx_color_id": "c1", "pbx_icon_id": "6",
                          "pbx_profile_priority": 7})")
        << "Canteen" << true << "#112233" << "6" << 7;
    // The fallback is for a missing field. "high" is present but unreadable, so the priority is -1
    // and not the 3 of the profile, while name, colour and icon still fall back.
    QTest::newRow("unreadable priority takes no fallback")
        << QByteArray(R"({"pbx_profile_id": "p1", "pbx_profile_priority": "high"})") << "Lunch" << true << "#00ff00"
        << "5" << -1;
    // None of the three ids is known. The result is the default colour and icon rather than null
    // pointers, and the largest int as priority.
    QTest::newRow("nothing known: default colour and icon")
        << QByteArray(R"({"pbx_profile_id": "p9", "pbx_color_id": "c9", "pbx_icon_id": "9"})") << "" << false
        << "#990000" << "1" << 2147483647;
    // An embedded profile lends name, icon and colour, but its priority 4 is not taken over, and
    // profile() stays null since "p9" is not in the context's list.
    QTest::newRow("embedded profile")
        << QByteArray(R"({"pbx_profile_id": "p9", "pbx_profile": {"name": "Visit", "pbx_icon_id": "6",
                          "pbx_color_id": "c1", "priority": 4}})")
        << "Visit" << false << "#112233" << "6" << 2147483647;
    QTest::newRow("embedded profile of unknown icon and colour")
        << QByteArray(R"({"pbx_profile": {"name": "Visit", "pbx_icon_id": "9", "pbx_color_id": "c9"}})") << "Visit"
        << false << "#990000" << "1" << 2147483647;
}

void tst_schedule::parseFallbacks()
{
    QFETCH(QByteArray, record);

    const QSharedPointer<zuv::schedule> item = entry(record);
    QTEST(item->name(), "name");
    QTEST(!item->profile().isNull(), "hasProfile");
    // The two lines after it dereference both pointers, so a null one has to fail here instead of
    // crashing the run.
    QVERIFY(item->color() && item->icon());
    QTEST(item->color()->hex(), "colorHex");
    QTEST(item->icon()->id(), "iconId");
    QTEST(item->profilePriority(), "profilePriority");
}

void tst_schedule::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("repeatable");

    QTest::newRow("Closed") << "Closed" << "" << "Closed" << false;
    // The whole name is compared without regard to case and shown as "Closed". Such an entry
    // cannot be repeated.
    QTest::newRow("closed in other letters") << "cLOSED" << "no-repeat" << "Closed" << false;
    // A name that merely begins with "Closed" is an ordinary one. The repeat value has no say in
    // isRepeatable(), as this row and the last one show.
    QTest::newRow("longer name") << "Closed for lunch" << "No-Repeat" << "Closed for lunch" << true;
    QTest::newRow("other name") << "Dentist" << "weekly" << "Dentist" << true;
}

void tst_schedule::names()
{
    QFETCH(QString, name);
    QFETCH(QString, repeat);

    const QSharedPointer<zuv::schedule> item = zuv::schedule::create(&m_context);
    item->parseFromJSON({{"name", name}, {"repeat", repeat}});
    QTEST(item->displayName(), "displayName");
    QTEST(item->isRepeatable(), "repeatable");
}

void tst_schedule::updateKeepsParentId()
{
    const QSharedPointer<zuv::schedule> source = entry(R"({"id": "s1", "name": "Closed", "pbx_calendar_id": "cal",
        "start": "2026-01-05T08:00:00Z", "end": "2026-01-05T09:00:00Z", "repeat": "daily", "repeat_every": 2})");
    // Source and target get different parent ids, so the later check can tell a kept id from a
    // copied one.
    source->setParentId("routing-1");
    source->setEditable(false);
    const QSharedPointer<zuv::schedule> target = zuv::schedule::create(&m_context);
    target->setParentId("routing-2");
    // Watches the target, to show that update() takes over the source's editable flag without a
    // change signal.
    QSignalSpy editable(target.get(), &zuv::schedule::editableChanged);

    QVERIFY(target->update(source));
    QCOMPARE(target->id(), QString("s1"));
    QCOMPARE(target->name(), QString("Closed"));
    QCOMPARE(target->calendarId(), QString("cal"));
    QCOMPARE(target->start(), source->start());
    QCOMPARE(target->repeatEvery(), 2);
    QVERIFY(!target->editable());
    QCOMPARE(editable.size(), 0);
    // The parent says where an entry belongs, not what it contains, so it is left alone by an
    // update from an entry with another parent.
    QCOMPARE(target->parentId(), QString("routing-2"));

    logTail log;
    // A null source is refused with false and a log message.
    QVERIFY(!target->update(nullptr));
    QVERIFY(log.text().contains("update: item pointer is null"));
}

void tst_schedule::remove_data()
{
    QTest::addColumn<QByteArray>("record");
    // Empty: nothing is sent.
    QTest::addColumn<QString>("path");

    // The record's own calendar comes first: the path has "cal" although profile p1 would offer
    // "pc".
    QTest::newRow("own calendar") << QByteArray(R"({"id": "s1", "pbx_calendar_id": "cal", "pbx_profile_id": "p1"})")
                                  << "/v1/calendar/cal/schedule/s1";
    QTest::newRow("the profile's calendar") << QByteArray(R"({"id": "s1", "pbx_profile_id": "p1"})")
                                            << "/v1/calendar/pc/schedule/s1";
    // A slash inside an id is sent as %2F, so "../s1" stays a single path segment and cannot lead
    // to another address.
    QTest::newRow("ids stay one segment") << QByteArray(R"({"id": "../s1", "pbx_calendar_id": "c/d"})")
                                          << "/v1/calendar/c%2Fd/schedule/..%2Fs1";
    QTest::newRow("no calendar") << QByteArray(R"({"id": "s1"})") << "";
}

void tst_schedule::remove()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, path);
    // Starting the platform takes time, so it happens in the first row and the later rows share
    // it. The address goes into the environment before the REST manager is created.
    if (!m_rest) {
        QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
        qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
        m_rest = std::make_unique<zuv::restAPIManager>();
        m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    }
    // Drops the requests of earlier rows, so both the marker and the comparison below concern this
    // row.
    QVERIFY(m_platform.clearRequests());
    m_context.restManager = m_rest.get();

    logTail log;
    // The entry's pointer is a temporary that is gone after this statement, so the request has to
    // finish without it.
    entry(record)->remove();
    // A marker request after it: once the marker is in, the removal is too.
    entry(R"({"id": "marker", "pbx_calendar_id": "m"})")->remove();
    // Waiting for the marker also serves the row that sends nothing: its absence is shown without
    // a fixed pause.
    QTRY_COMPARE(m_platform.requestsTo("DELETE", "/v1/calendar/m/schedule/marker").size(), 1);
    m_context.restManager = nullptr;

    // The entries' default icons may be fetched alongside.
    QStringList seen;
    // Filters by method, so other traffic such as icon downloads cannot upset the comparison.
    for (const QJsonValue& request : m_platform.requests()) {
        if (request["method"] == "DELETE" && request["path"].toString() != "/v1/calendar/m/schedule/marker")
            seen << request["path"].toString();
    }
    QCOMPARE(seen, path.isEmpty() ? QStringList() : QStringList{path});
    // The message must appear exactly when no path is expected, so a removal that is dropped
    // without a word fails.
    QCOMPARE(log.text().contains("remove: no calendar id available to remove schedule"), path.isEmpty());
}

void tst_schedule::dayCopyHoldsNewEntries()
{
    zuv::daySchedules day(&m_context);
    const QSharedPointer<zuv::schedule> first = entry(R"({"id": "s1", "name": "A", "start": "2026-01-05T08:00:00Z"})");
    const QSharedPointer<zuv::schedule> second = entry(R"({"id": "s2", "name": "B"})");
    day.schedules()->update({first, second});

    // The caller owns what copy() returns, and its type is the base class, hence the cast on the
    // next line.
    std::unique_ptr<zuv::listItem> copied(day.copy());
    const auto* copy = qobject_cast<zuv::daySchedules*>(copied.get());
    QVERIFY(copy);
    QCOMPARE(copy->schedules()->count(), 2);
    for (int row = 0; row < 2; ++row) {
        const auto item = copy->schedules()->getAt(row).objectCast<zuv::schedule>();
        const auto source = day.schedules()->getAt(row).objectCast<zuv::schedule>();
        // The entries must be objects of their own. Shared ones would let a change to an entry of
        // one day show up in the other.
        QVERIFY(item && item != source);
        QCOMPARE(item->id(), source->id());
        QCOMPARE(item->name(), source->name());
        QCOMPARE(item->start(), source->start());
    }
    // Clearing the original afterwards shows that the copy has its own list as well as its own
    // entries.
    day.clear();
    QCOMPARE(day.schedules()->count(), 0);
    QCOMPARE(copy->schedules()->count(), 2);
}

void tst_schedule::sharedEntryReachesSlotsAsPointer()
{
    const QSharedPointer<zuv::schedule> item = zuv::schedule::create(&m_context);
    // A QVariant with the shared pointer converts to the raw one, so a slot that takes a schedule*
    // gets the same object. The raw pointer holds no share and is valid while a shared pointer
    // remains.
    const QVariant shared = QVariant::fromValue(item);
    QVERIFY(shared.canConvert<zuv::schedule*>());
    QCOMPARE(shared.value<zuv::schedule*>(), item.get());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// below.
QTEST_MAIN(tst_schedule)
#include "tst_schedule.moc"
