// The opening-hours routing and its exception kinds read from platform
// records: list entries and pushed states with their merge, the allowed
// kinds and their labels and search, the exceptions as calendar entries,
// and the dates of the exception forms.
#include "contacts/color.h"
#include "contacts/schedule.h"
#include "routing/tbrexception.h"
#include "routing/timebasedrouting.h"
#include "tests/routing/testroutingcontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

using routingPtr = QSharedPointer<zuv::timeBasedRouting>;

// Malformed text, or text whose top level is an array, gives an empty object without any failure,
// so a typo in a literal shows only in the comparisons that follow.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// The trailing Z in the texts is what makes the result UTC. A text that is no ISO date gives an
// invalid QDateTime rather than an error.
QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

// QtTest runs the private slots in the order declared here, on one object. A slot whose name ends
// in _data is not a test itself: it fills the table for the slot of the same name, which then runs
// once per row.
class tst_timebasedrouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listEntry_data();
    void listEntry();
    void pushedStateMerged_data();
    void pushedStateMerged();
    void updateWithoutItem();
    void allowedKinds();
    void kindRecord();
    void destinationLabel_data();
    void destinationLabel();
    void displayName_data();
    void displayName();
    void visibleKinds();
    void exceptionsAsCalendarEntries();
    void exceptionsReplyNotAnArray();
    void formDate_data();
    void formDate();

private:
    // Each call gives a new routing, but all of them are built from the same m_context, so what
    // one of them writes to the context's lists is visible outside it.
    routingPtr routing() { return QSharedPointer<zuv::timeBasedRouting>::create(m_context.made()); }

    // Lives as long as the test object and is not reset between tests: entries that one test
    // leaves in scheduleList are still there when the next one starts.
    testRoutingContext m_context;
};

// A bare literal streamed into a row is stored as a QString, which is why the JSON is wrapped in
// QByteArray: a value whose type differs from its column's is refused. QDateTime() as an expected
// value stands for "no time known".
void tst_timebasedrouting::listEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("linkedQueue");
    QTest::addColumn<QString>("activeName");
    QTest::addColumn<QDateTime>("openUntil");
    QTest::addColumn<QDateTime>("nextOpen");

    // Both sources offer an end here: 12:00 from the active schedule and 17:00 from the queue, and
    // 17:00 is expected. The queue's id and next_open come from the first of the two queues, and
    // the numeric id 7 is expected as the text "7".
    QTest::newRow("queue: its open_until wins over the active schedule's end")
        << QByteArray(R"({"id": 7, "name": "Support", "pbx_color_hex": "#123456",
               "active_schedule": {"name": "Lunch", "start": "2026-03-02T11:00:00Z", "end": "2026-03-02T12:00:00Z"},
               "linked_queues": [{"ast_queue_id": "q1", "open_until": "2026-03-02T17:00:00Z",
                                  "next_open": "2026-03-03T08:00:00Z"}, {"ast_queue_id": "q2"}]})")
        << "7" << "Queue opening hours" << "q1" << "Lunch" << utc("2026-03-02T17:00:00Z")
        << utc("2026-03-03T08:00:00Z");
    // The presence of the key picks the section, not its content: an empty array still gives the
    // queue section, though there is no queue id to report.
    QTest::newRow("empty linked_queues: queue section, no queue")
        << QByteArray(R"({"id": "8", "name": "Sales", "linked_queues": []})") << "8" << "Queue opening hours"
        << QString() << QString() << QDateTime() << QDateTime();
    // Without a queue, 18:00 comes from the active schedule and nothing supplies a next opening,
    // so that stays invalid. The stored "CLOSED" is expected as "Closed".
    QTest::newRow("no linked_queues: the active schedule's end, Closed translated")
        << QByteArray(R"({"id": "9", "name": "Main",
               "active_schedule": {"name": "CLOSED", "start": "2026-03-02T08:00:00Z", "end": "2026-03-02T18:00:00Z"}})")
        << "9" << "Opening hours" << QString() << "Closed" << utc("2026-03-02T18:00:00Z") << QDateTime();
    // An empty object must read like an absent one: no name and no end.
    QTest::newRow("empty active_schedule is no schedule")
        << QByteArray(R"({"id": "10", "active_schedule": {}})") << "10" << "Opening hours" << QString() << QString()
        << QDateTime() << QDateTime();
}

void tst_timebasedrouting::listEntry()
{
    QFETCH(QByteArray, entry);
    const routingPtr item = routing();
    // A spy records only what is emitted after it is attached, so it has to exist before the
    // parse.
    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);

    QVERIFY(item->parseFromJSON(QJsonDocument::fromJson(entry).object()));

    // At least one signal is asked for, not an exact number, so the parse may announce its values
    // one by one or together.
    QVERIFY(!changed.isEmpty());
    QTEST(item->id(), "id");
    QTEST(item->sectionName(), "section");
    QTEST(item->linkedQueueId(), "linkedQueue");
    // Ties the flag to the queue id instead of the section: for the row with empty linked_queues
    // it must be false although the section is that of a queue.
    QCOMPARE(item->containsLinkedQueues(), !item->linkedQueueId().isEmpty());
    QTEST(item->activeScheduleName(), "activeName");
    QTEST(item->openUntil(), "openUntil");
    QTEST(item->nextOpen(), "nextOpen");
}

// freshId and freshQueue describe the routing parsed from the push alone. The columns from name on
// describe the listed routing after the merge.
void tst_timebasedrouting::pushedStateMerged_data()
{
    QTest::addColumn<QByteArray>("push");
    QTest::addColumn<QString>("freshId");
    QTest::addColumn<QString>("freshQueue");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("colorHex");
    QTest::addColumn<QString>("activeName");
    QTest::addColumn<QDateTime>("openUntil");
    QTest::addColumn<QDateTime>("nextOpen");

    // The listed routing: "Main", "#111111", Lunch open until 12:00, next open 13:00.
    QTest::newRow("empty active schedule, no open_hours: closed, name and colour kept")
        << QByteArray(R"({"active_schedule": {}})") << QString() << QString() << "Main" << "#111111" << QString()
        << QDateTime() << QDateTime();
    // With no open_hours, the id comes from the active schedule's pbx_app_tbr_id, the end 20:00
    // from that schedule, and the next opening 07:00 from the start of the next one. The push has
    // no open_hours name, so "Main" stays although the schedules have names of their own.
    QTest::newRow("active schedule names the routing; next schedule's start")
        << QByteArray(R"({"queue": {"ast_queue_id": "q5"}, "pbx_color_hex": "#222222",
               "active_schedule": {"pbx_app_tbr_id": "1", "name": "Evening", "start": "2026-03-02T16:00:00Z",
                                   "end": "2026-03-02T20:00:00Z"},
               "next_schedule": {"pbx_app_tbr_id": "1", "name": "Day", "start": "2026-03-03T07:00:00Z",
                                 "end": "2026-03-03T16:00:00Z"}})")
        << "1" << "q5" << "Main" << "#222222" << "Evening" << utc("2026-03-02T20:00:00Z")
        << utc("2026-03-03T07:00:00Z");
    // For both times two values compete: 21:00 beats the active schedule's 20:00, and 06:00 beats
    // the next schedule's 07:00. The push holds no colour, so #111111 stays.
    QTest::newRow("open_hours win over the schedules")
        << QByteArray(R"({"active_schedule": {"name": "Evening", "end": "2026-03-02T20:00:00Z"},
               "next_schedule": {"start": "2026-03-03T07:00:00Z"},
               "open_hours": {"id": 1, "name": "Renamed", "open_until": "2026-03-02T21:00:00Z",
                              "next_open": "2026-03-03T06:00:00Z"}})")
        << "1" << QString() << "Renamed" << "#111111" << "Evening" << utc("2026-03-02T21:00:00Z")
        << utc("2026-03-03T06:00:00Z");
    // An empty name counts as not sent and keeps "Main". The missing active schedule does not keep
    // the old one: Lunch, its 12:00 end and the 13:00 opening are all expected to go.
    QTest::newRow("empty next schedule: next open invalid")
        << QByteArray(R"({"open_hours": {"id": "1", "name": ""}, "next_schedule": {}})") << "1" << QString() << "Main"
        << "#111111" << QString() << QDateTime() << QDateTime();
}

// A push takes two steps: parseFromEvent reads it into a routing of its own, then update merges
// that one into the listed routing. The test checks the result of each step.
void tst_timebasedrouting::pushedStateMerged()
{
    QFETCH(QByteArray, push);
    const routingPtr listed = routing();
    listed->parseFromJSON(json(R"({"id": "1", "name": "Main", "pbx_color_hex": "#111111",
        "active_schedule": {"name": "Lunch", "start": "2026-03-02T11:00:00Z", "end": "2026-03-02T12:00:00Z"},
        "linked_queues": [{"ast_queue_id": "q1", "next_open": "2026-03-02T13:00:00Z"}]})"));
    const routingPtr fresh = routing();

    // Must succeed even for the first row, whose push names no routing at all and leaves the fresh
    // id empty.
    QVERIFY(fresh->parseFromEvent(QJsonDocument::fromJson(push).object()));
    QTEST(fresh->id(), "freshId");
    QTEST(fresh->linkedQueueId(), "freshQueue");
    QVERIFY(listed->update(fresh));

    // The merge must not touch what identifies the listed routing. In the first row the fresh id
    // is empty, and in the second the fresh queue is q5, yet "1" and "q1" stay.
    QCOMPARE(listed->id(), "1");
    QCOMPARE(listed->linkedQueueId(), "q1");
    QCOMPARE(listed->sectionName(), "Queue opening hours");
    QTEST(listed->name(), "name");
    QTEST(listed->colorHex(), "colorHex");
    QTEST(listed->activeScheduleName(), "activeName");
    QTEST(listed->openUntil(), "openUntil");
    QTEST(listed->nextOpen(), "nextOpen");
    // The schedules follow the push even when it has none, unlike the name and the colour, which
    // an absent value leaves alone.
    QCOMPARE(listed->activeSchedule(), fresh->activeSchedule());
    QCOMPARE(listed->nextSchedule(), fresh->nextSchedule());
}

// An update that cannot apply has to return false, emit nothing and change nothing, since callers
// may pass any list item or none.
void tst_timebasedrouting::updateWithoutItem()
{
    const routingPtr listed = routing();
    listed->parseFromJSON(json(R"({"id": "1", "name": "Main"})"));
    QSignalSpy changed(listed.data(), &zuv::listItem::dataChanged);

    QVERIFY(!listed->update(nullptr));
    // An item of another class is accepted as an argument, so the mismatch can be found only at
    // run time.
    QVERIFY(!listed->update(QSharedPointer<zuv::tbrException>::create()));
    QVERIFY(!QSharedPointer<zuv::tbrException>::create()->update(nullptr));

    QCOMPARE(changed.count(), 0);
    QCOMPARE(listed->name(), "Main");
}

// Only the exact lower-case "standard" is allowed. "Standard", "temp" and a missing condition_type
// are dropped, which leaves one of the four records.
void tst_timebasedrouting::allowedKinds()
{
    const routingPtr item = routing();
    item->parseAllowedExceptions(R"([{"id": 1, "name": "A", "condition_type": "standard"},
                                     {"id": 2, "name": "B", "condition_type": "Standard"},
                                     {"id": 3, "name": "C", "condition_type": "temp"},
                                     {"id": 4, "name": "D"}])");
    QCOMPARE(item->exceptions()->count(), 1);
    QCOMPARE(item->exceptions()->getAt(0)->id(), "1");

    // Each answer replaces the kinds; one that is not an array leaves none.
    item->parseAllowedExceptions("{}");
    QCOMPARE(item->exceptions()->count(), 0);
}

void tst_timebasedrouting::kindRecord()
{
    zuv::tbrException kind;
    QSignalSpy changed(&kind, &zuv::listItem::dataChanged);
    // The numbers 12, 3 and 44 stand in the record without quotes and are expected back as text.
    QVERIFY(kind.parseFromJSON(json(R"({"id": 12, "name": "Night", "condition_type": "standard",
        "pbx_color_hex": "#00FF00", "destination": {"app_name": "ringgroup", "description": "All",
        "extension": "600", "id": 3, "name": "Sales", "pbx_destination_id": 44}})")));
    QVERIFY(!changed.isEmpty());
    // Gathered into one list so that a single comparison covers every value. The order must match
    // that of the expected list below.
    const QStringList values{kind.id(),
                             kind.name(),
                             kind.conditionType(),
                             kind.colorHex(),
                             kind.destinationAppName(),
                             kind.destinationDescription(),
                             kind.destinationExtension(),
                             kind.destinationId(),
                             kind.destinationName(),
                             kind.destinationPbxDestinationId()};
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    QCOMPARE(values, (QStringList{"12", "Night", "standard", "#00FF00", "ringgroup", "All", "600", "3", "Sales", "44"}));

    // An empty colour is the default one; an absent key or a destination
    // that is no object leaves the values as they were.
    kind.parseFromJSON(json(R"({"pbx_color_hex": ""})"));
    QCOMPARE(kind.colorHex(), zuv::tbrException::defaultColorHex);
    // One record covers two cases: a string in the place of the destination object, and no
    // pbx_color_hex at all.
    kind.parseFromJSON(json(R"({"destination": "elsewhere"})"));
    QCOMPARE(kind.destinationName(), "Sales");
    QCOMPARE(kind.colorHex(), zuv::tbrException::defaultColorHex);

    // Drops the signals of the parses above, so the counts below belong to setName alone. "Night"
    // is already the name and must stay silent; "Day" is a change and emits once.
    changed.clear();
    kind.setName("Night");
    QCOMPARE(changed.count(), 0);
    kind.setName("Day");
    QCOMPARE(changed.count(), 1);
}

// A label is the application's part, a comma with a space, and the name's part. The two parts are
// looked up separately, so one may be known while the other is not.
void tst_timebasedrouting::destinationLabel_data()
{
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("destinationName");
    QTest::addColumn<QString>("label");

    QTest::newRow("mixed case application, empty name keeps the separator")
        << "RingGroup" << QString() << "Ring Group, ";
    // An unknown application is replaced by "Unknown", while an unknown name is shown unchanged.
    QTest::newRow("unknown application, own name as stored") << "faxbox" << "Sales" << "Unknown, Sales";
    QTest::newRow("fixed names translated in any case") << "tbr" << "HANGUP" << "Time Based Route, Hangup";
    // Different stored words, "moh" as an application and "MusicOnHold" as a name, lead to the
    // same text.
    QTest::newRow("music on hold twice") << "moh" << "MusicOnHold" << "Music on Hold, Music on Hold";
    QTest::newRow("last of the table") << "languageroute" << "busy" << "Language Route, Busy";
    // An empty application counts as unknown, but an empty name stays empty, so the label ends in
    // the separator.
    QTest::newRow("nothing at all") << QString() << QString() << "Unknown, ";
}

void tst_timebasedrouting::destinationLabel()
{
    QFETCH(QString, appName);
    QFETCH(QString, destinationName);
    zuv::tbrException kind;
    kind.setDestinationAppName(appName);
    kind.setDestinationName(destinationName);
    QTEST(kind.destinationLabel(), "label");
}

// The whole name has to be "closed", in any case, to be replaced. A name that merely contains the
// word is left as it is.
void tst_timebasedrouting::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("displayName");
    QTest::newRow("closed in lower case") << "closed" << "Closed";
    QTest::newRow("closed within a longer name") << "Closed early" << "Closed early";
    QTest::newRow("other") << "Holiday" << "Holiday";
}

void tst_timebasedrouting::displayName()
{
    QFETCH(QString, name);
    zuv::tbrException kind;
    kind.setName(name);
    QTEST(kind.displayName(), "displayName");
    // displayText must agree with displayName in every row, so lists that use the general text
    // show the translated name as well.
    QCOMPARE(kind.displayText(), kind.displayName());
}

void tst_timebasedrouting::visibleKinds()
{
    const routingPtr item = routing();
    item->parseAllowedExceptions(R"([{"id": 1, "name": "Voicemail main", "condition_type": "standard"},
                                     {"id": 2, "name": "Closed", "condition_type": "standard"},
                                     {"id": 3, "name": "to voice box", "condition_type": "standard"}])");
    QSignalSpy searched(item.data(), &zuv::timeBasedRouting::searchTextChanged);

    item->setSearchText("VOICE");
    item->setSearchText("VOICE");
    // Setting the same text twice is announced once.
    QCOMPARE(searched.count(), 1);
    // The search ignores case and matches anywhere in the name: "VOICE" finds "Voicemail main" and
    // "to voice box" but not "Closed". The order is kept, so the entry at index 1 is the kind with
    // id 3.
    QCOMPARE(item->visibleExceptions()->count(), 2);
    QCOMPARE(item->visibleExceptions()->getAt(1)->id(), "3");

    // A new answer is filtered by the same text.
    item->parseAllowedExceptions(R"([{"id": 4, "name": "Voice", "condition_type": "standard"},
                                     {"id": 5, "name": "Busy", "condition_type": "standard"}])");
    QCOMPARE(item->visibleExceptions()->count(), 1);

    item->setSearchText(QString());
    // An empty text filters nothing, so both kinds of the second answer are back, "Busy" included.
    QCOMPARE(item->visibleExceptions()->count(), 2);
}

void tst_timebasedrouting::exceptionsAsCalendarEntries()
{
    const routingPtr item = routing();
    // Set before the parse, because the entries take this id as their parentId while they are
    // made.
    item->setId("31");
    item->parseScheduleDetails(R"([
        {"id": 501, "priority": 3, "condition_type": "temp", "pbx_color_hex": "#FF0000",
         "schedule": {"name": "Holiday", "start": "2026-03-02T08:00:00Z", "end": "2026-03-02T18:00:00Z"}},
        {"id": "502", "condition_type": "standard", "pbx_color_hex": "",
         "schedule": {"name": "closed", "start": "2026-03-03T08:00:00Z", "end": "2026-03-03T09:00:00Z"}},
        {"id": "503", "priority": "high"},
        {"id": "504", "priority": "7", "schedule": {"name": "Late"}}
    ])");

    const zuv::list& entries = m_context.scheduleList;
    // Four records give three entries: 503 has no schedule and is skipped, while 504 has one with
    // only a name, without dates, and is kept.
    QCOMPARE(entries.count(), 3);
    const auto first = entries.getAt(0).objectCast<zuv::schedule>();
    const auto second = entries.getAt(1).objectCast<zuv::schedule>();
    const auto third = entries.getAt(2).objectCast<zuv::schedule>();
    // A numeric id is kept as its text.
    QCOMPARE(first->id(), "501");
    QCOMPARE(first->parentId(), "31");
    // Only the "temp" entry may be edited. The "standard" one and the one with no condition_type
    // may not.
    QVERIFY(first->editable());
    QCOMPARE(first->conditionType(), "temp");
    QCOMPARE(first->priority(), 3);
    QCOMPARE(first->start(), utc("2026-03-02T08:00:00Z"));
    QCOMPARE(first->end(), utc("2026-03-02T18:00:00Z"));

    QCOMPARE(second->id(), "502");
    QVERIFY(!second->editable());
    // A missing priority reads as 0. The number 3 above and the text "7" below are both read as
    // numbers.
    QCOMPARE(second->priority(), 0);
    QCOMPARE(second->displayName(), "Closed");

    QCOMPARE(third->id(), "504");
    QVERIFY(!third->editable());
    QCOMPARE(third->priority(), 7);

    // The colour empty or given: the default one, or the given one.
    const auto colorOf = [](const QSharedPointer<zuv::schedule>& entry) {
        // An entry without a colour gives an empty string, so the comparison fails with a message
        // instead of the test crashing on a null pointer.
        return entry->color() ? entry->color()->hex() : QString();
    };
    // Raised to upper case because the colour may return its hex digits in either case.
    // defaultColorHex is compared as it stands, so it has to be in upper case itself.
    QCOMPARE(colorOf(first).toUpper(), "#FF0000");
    QCOMPARE(colorOf(second).toUpper(), zuv::tbrException::defaultColorHex);
}

void tst_timebasedrouting::exceptionsReplyNotAnArray()
{
    // Puts one entry in first, so that the zero below shows the list was emptied and not merely
    // left empty.
    m_context.scheduleList.update({zuv::schedule::create()});
    // This routing is gone at the end of the statement. The result can still be checked because
    // the list belongs to the context.
    routing()->parseScheduleDetails(R"({"id": "501"})");
    QCOMPARE(m_context.scheduleList.count(), 0);
}

// The expected bytes have each colon as %3A, the form a date needs inside URL-encoded form data.
void tst_timebasedrouting::formDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("UTC") << utc("2026-03-31T23:30:00Z") << QByteArray("2026-03-31T23%3A30%3A00Z");
    // 01:30 on 1 April, 7200 seconds ahead of UTC, is 23:30 on 31 March, so the day and the month
    // change along with the hour.
    QTest::newRow("an offset is taken off")
        << QDateTime(QDate(2026, 4, 1), QTime(1, 30), Qt::OffsetFromUTC, 7200)
        << QByteArray("2026-03-31T23%3A30%3A00Z");
    // 5.999 seconds become 05 and not 06: the fraction is cut off, not rounded.
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 5, 999), Qt::UTC) << QByteArray("2026-01-01T00%3A00%3A05Z");
}

void tst_timebasedrouting::formDate()
{
    QFETCH(QDateTime, date);
    QTEST(zuv::timeBasedRouting::formDate(date), "sent");
}

// Runs with a QCoreApplication only, so no display is needed. The .moc include has to follow the
// class, because the generated code needs its full definition.
QTEST_GUILESS_MAIN(tst_timebasedrouting)
#include "tst_timebasedrouting.moc"
