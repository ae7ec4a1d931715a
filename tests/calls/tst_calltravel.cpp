// Call-travel steps: how each kind of step reads and is named, how a route
// reply becomes the timeline (shown steps, widths, joined edges, queue
// warnings, times) for a finished and a live call, and steps refreshed in place.
#include "calls/calltravel.h"
#include "calls/jsonrecord.h"
#include "tests/calls/boundrow.h"
#include "tests/calls/directoryentry.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// UTC makes the written timestamps end in "Z", so reading them back does not depend on the
// machine's time zone. Offsets in the tests are seconds from this moment.
const QDateTime routeStart(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);

// Going by the widths and times checked in finishedRoute(), the shown steps of this route start at
// 0, 5, 15, 20, 65 and 100 s and the call ends at 160 s; changing the JSON means changing those
// numbers. If the file cannot be opened the body is empty, which reads as a reply without a route,
// so the tests that count its steps fail instead of passing unnoticed.
QByteArray routeFixture()
{
    QFile file(QStringLiteral(ZUV_FAKEPLATFORM_FIXTURES) + "/calls/calltravel.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A step record at seconds after the route's start.
QJsonObject step(const QString& app, int atSecs, const QJsonObject& extra = {})
{
    // The extra keys go in first, so "app" and "timestamp" replace any of the same name. A record
    // with a bad or absent kind or time therefore has to be built by hand, as in
    // malformedStep_data().
    QJsonObject record = extra;
    record.insert("app", app);
    record.insert("timestamp", routeStart.addSecs(atSecs).toString(Qt::ISODate));
    return record;
}

// Wraps the steps in the "info" array that fillList() reads, in the order given; nothing here
// sorts them by time.
QByteArray route(const QJsonArray& steps)
{
    return QJsonDocument(QJsonObject{{"info", steps}}).toJson();
}

// The cast gives a null pointer for an item of another class, and the callers dereference the
// result unchecked. Use it only on lists filled by callTravel::fillList() and with a row below
// count().
QSharedPointer<zuv::callTravel> stepAt(const zuv::list& steps, int row)
{
    return steps.getAt(row).objectCast<zuv::callTravel>();
}

// Comparing the whole list of names checks the number of shown steps and their order as well as
// the names.
QStringList names(const zuv::list& steps)
{
    QStringList shown;
    for (int row = 0; row < steps.count(); ++row)
        shown.append(stepAt(steps, row)->displayName());
    return shown;
}

} // namespace

// Tests a step in two ways: alone, through parseFromJSON() and the setters, and as part of a
// route, through fillList(). Qt Test runs the slots in the order declared here and calls init()
// before each function and each data row. init() restores the directory, the queues and the
// warning memory but not the clock, so a test that advances the clock changes what "now" is for
// the tests after it.
class tst_calltravel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void parseStep_data();
    void parseStep();
    void malformedStep_data();
    void malformedStep();
    void finishedRoute();
    void routeWithoutEnd();
    void equalTimesShareWidth();
    void singleStep();
    void unreadableReply_data();
    void unreadableReply();
    void queueWarning_data();
    void queueWarning();
    void liveRoute();
    void setters();
    void updateInPlace();
    void updateRefused();

private:
    // Stands at 300 s into the route until liveRoute() moves it on by 6 s. routeWithoutEnd() works
    // out its shares from 300 s, so it has to stay ahead of liveRoute().
    manualClock m_clock{routeStart.addSecs(300)};
    // Keeps a pointer to m_clock, so it must be declared after it: members are built in this order
    // and destroyed in reverse, which lets the clock outlive its user.
    directoryFixture m_fixture{&m_clock};
};

void tst_calltravel::init()
{
    // A malformed key is logged once per class, so without this a data row would find its warning
    // already spent by an earlier one: "time a number" and "time no date" both report the
    // timestamp.
    zuv::jsonRecord::forgetReports();
    // Emptied before refilling, so entries do not pile up from row to row and the queues that
    // queueWarning() swaps in do not reach later tests.
    m_fixture.directory.clear();
    m_fixture.queues.clear();
    m_fixture.directory.insert(0, {entryDouble::person("12_user", "Ada", "Lovelace", "201"),
                                   entryDouble::person("14_user", "Grace", "", "204")});
    // Queue "7" has a service level of 30 s, the limit behind the warning levels expected in
    // finishedRoute() and updateInPlace().
    m_fixture.queues.append(queueDouble::make("7", 30));
}

// Names come from different places by kind: the record itself, the directory, a fixed text, or the
// raw kind when nothing better is found. A step can be known and still hidden, and only a
// colleague step with an id counts as a user step.
void tst_calltravel::parseStep_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("userStep");
    QTest::addColumn<bool>("hidden");

    // The number is sent as a JSON number and is beyond 32 bits, so it has to come out digit for
    // digit, with neither overflow nor an exponent.
    QTest::newRow("dialled number") << step("telvo_did", 0, {{"dst", QJsonValue(qint64(46812345600))}})
                                    << "46812345600" << true << false << false;
    QTest::newRow("menu without key") << step("PbxAppIvr", 0, {{"app_name", "Main menu"}, {"app_value", ""}})
                                      << "Main menu" << true << false << false;
    // A key press takes precedence over the menu's name, and the key may arrive as a number as
    // well as a text.
    QTest::newRow("menu key as number") << step("PbxAppIvr", 0, {{"app_name", "Main menu"}, {"app_value", 2}})
                                        << "Press 2" << true << false << false;
    // The bare id 12 finds the directory entry "12_user" that init() inserted.
    QTest::newRow("colleague") << step("PbxAppUser", 0, {{"app_id", 12}}) << "Ada Lovelace" << true << true << false;
    // The blank stays when the surname is empty.
    QTest::newRow("colleague without surname") << step("PbxAppUser", 0, {{"app_id", "14"}}) << "Grace " << true << true
                                               << false;
    QTest::newRow("colleague not in directory") << step("PbxAppUser", 0, {{"app_id", "99"}}) << "Hidden" << true << true
                                                << true;
    // Without an id there is nobody to look up: the step is hidden like an unknown colleague, but
    // unlike that one it is not a user step.
    QTest::newRow("colleague without id") << step("PbxAppUser", 0) << "Hidden" << true << false << true;
    // The name arrives percent-encoded and is shown decoded.
    QTest::newRow("queue") << step("app-queue.queue", 0, {{"app_name", "Sales%20EU"}, {"app_id", 7}}) << "Sales EU"
                           << true << false << false;
    QTest::newRow("blind transfer") << step("blindtransfer", 0) << "Direct Transfer" << true << false << false;
    QTest::newRow("attended transfer") << step("attendedtransfer", 0) << "Attended Transfer" << true << false << false;
    QTest::newRow("transfer return") << step("return-blind-transfer", 0) << "Transfer Return" << true << false << false;
    // Here the lookup goes by extension and not by id: 204 belongs to the entry "14_user".
    QTest::newRow("connected to extension") << step("connected", 0, {{"data", QJsonObject{{"extension", 204}}}})
                                            << "Grace " << true << false << false;
    QTest::newRow("connected to unknown extension")
        << step("connected", 0, {{"data", QJsonObject{{"extension", "999"}}}}) << "Hidden" << true << false << true;
    // With no extension to look up, the name falls back to the raw kind and the step is not
    // hidden, whereas an extension that matches nobody hides it.
    QTest::newRow("connected without extension") << step("connected", 0, {{"data", QJsonObject{}}}) << "connected"
                                                 << true << false << false;
    // The end of the call is not a known step, which fits its absence from the shown rows of a
    // route.
    QTest::newRow("disconnected") << step("disconnected", 0) << "disconnected" << false << false << false;
    QTest::newRow("kinds are case-sensitive") << step("pbxappuser", 0, {{"app_id", "12"}}) << "pbxappuser" << false
                                              << false << false;
}

void tst_calltravel::parseStep()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, displayName);
    QFETCH(bool, known);
    QFETCH(bool, userStep);
    QFETCH(bool, hidden);

    zuv::callTravel subject(&m_fixture.context);
    // The spy is attached before parsing, so the zero count below shows that parsing announces no
    // change; update() and the setters do that.
    QSignalSpy changed(&subject, &zuv::listItem::dataChanged);
    QVERIFY(subject.parseFromJSON(record));
    QCOMPARE(subject.displayName(), displayName);
    QCOMPARE(subject.isKnownStep(), known);
    QCOMPARE(subject.isUserStep(), userStep);
    QCOMPARE(subject.isHidden(), hidden);
    // The parseStep_data() records are built at offset 0, so one expected time serves them all.
    QCOMPARE(subject.timestamp(), routeStart);
    QCOMPARE(changed.size(), 0);
    // Only the end of the call marks an end.
    QCOMPARE(subject.endTime().isValid(), record.value("app") == "disconnected");
}

void tst_calltravel::malformedStep_data()
{
    QTest::addColumn<QJsonObject>("record");
    // The one warning the step logs; empty where it reads silently.
    QTest::addColumn<QString>("warning");

    // The same moment as routeStart, written out because these records bypass step().
    const QString at = "2026-01-05T10:00:00Z";
    // \x1f separates the fields of a log line. The blank after it also ends the hex escape, which
    // would otherwise take in the "a" of "app".
    QTest::newRow("kind missing") << QJsonObject{{"timestamp", at}} << "missing keys\x1f app";
    QTest::newRow("kind and time missing") << QJsonObject{{"dst", "+46812345600"}} << "missing keys\x1f app, timestamp";
    // A null text is the empty text on every record, without a warning.
    QTest::newRow("kind null") << QJsonObject{{"app", QJsonValue::Null}, {"timestamp", at}} << "";
    QTest::newRow("time a number") << QJsonObject{{"app", "PbxAppIvr"}, {"timestamp", 1767607200}}
                                   << "unreadable value\x1f timestamp: number";
    QTest::newRow("time no date") << QJsonObject{{"app", "PbxAppIvr"}, {"timestamp", "x"}}
                                  << "unreadable value\x1f timestamp: string";
    QTest::newRow("key a bool") << QJsonObject{{"app", "PbxAppIvr"}, {"timestamp", at}, {"app_value", true}}
                                << "unreadable value\x1f app_value: boolean";
    QTest::newRow("data an array") << QJsonObject{{"app", "connected"}, {"timestamp", at}, {"data", QJsonArray{1}}}
                                   << "unreadable value\x1f data: array";
    // An unreadable id is read as no id, so this colleague step must not count as a user step,
    // which malformedStep() checks.
    QTest::newRow("id an object") << QJsonObject{{"app", "PbxAppUser"}, {"timestamp", at}, {"app_id", QJsonObject{}}}
                                  << "unreadable value\x1f app_id: object";
}

// A broken step is read with defaults, logged once (never its values) and
// never shown as something it is not.
void tst_calltravel::malformedStep()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, warning);

    // Must exist before the parse, because the warnings are logged while the record is read.
    logTail log;
    zuv::callTravel subject(&m_fixture.context);
    // Parsing succeeds even for a broken record; the only signs of trouble are the warning and the
    // default values.
    QVERIFY(subject.parseFromJSON(record));
    const QByteArray owner = "class zuv::callTravel\x1f ";
    QCOMPARE(log.text().count(owner), warning.isEmpty() ? 0 : 1);
    // The closing \x1e ends the log record, so the warning has to match to its end: "app" alone
    // would not pass for "app, timestamp".
    if (!warning.isEmpty())
        QVERIFY2(log.text().contains(owner + warning.toUtf8() + "\x1e"), log.text().constData());
    // This is the number carried by the "kind and time missing" row; the log may name keys but not
    // quote what they hold.
    QVERIFY(!log.text().contains("+46812345600"));
    QVERIFY(!subject.isUserStep());
    // A ratio of -1 means that no width has been worked out; parsing leaves it so, and fillList()
    // sets it for routes with several shown steps.
    QCOMPARE(subject.widthRatio(), -1.0);
}

void tst_calltravel::finishedRoute()
{
    zuv::list steps;
    zuv::callTravel::fillList(steps, routeFixture(), "IN", zuv::callTravel::mode::finished, &m_fixture.context);

    // The second dialled number, the unknown kind and the end are not shown.
    QCOMPARE(names(steps), (QStringList{"+46812345600", "Main menu", "Press 2", "Sales", "Ada Lovelace", "Grace "}));
    // Shares of the 160 s up to the "disconnected" step.
    const QList<int> secs{5, 10, 5, 45, 35, 60};
    // The end comes from the "disconnected" step at 160 s, not from the clock, which stands at 300
    // s.
    const QDateTime end = routeStart.addSecs(160);
    for (int row = 0; row < steps.count(); ++row) {
        const auto subject = stepAt(steps, row);
        // A width is the time until the next shown step, or until the end for the last one,
        // divided by the whole route. The menu at 5 s lasts until 15 s, giving 10 / 160.
        QCOMPARE(subject->widthRatio(), secs[row] / 160.0);
        QCOMPARE(subject->callDirection(), "IN");
        // Start and end are those of the whole route and the same on all rows; a step's own moment
        // shows only in displayTime().
        QCOMPARE(subject->startTime(), routeStart);
        QCOMPARE(subject->endTime(), end);
        QCOMPARE(subject->displayEndTime(), "+00:02:40");
        QVERIFY(!subject->isRunning());
    }
    // A menu that passed on without a key press is one bar with the next menu.
    QCOMPARE(stepAt(steps, 1)->roundRightEdge(), false);
    // The join has two sides: the first menu loses its right edge and the second its left one,
    // while their outer edges stay round.
    QCOMPARE(stepAt(steps, 2)->roundLeftEdge(), false);
    QCOMPARE(stepAt(steps, 2)->roundRightEdge(), true);
    QCOMPARE(stepAt(steps, 1)->roundLeftEdge(), true);
    QCOMPARE(stepAt(steps, 5)->roundRightEdge(), true);
    // 45 s in a queue whose service level is 30 s.
    QCOMPARE(stepAt(steps, 3)->warningLevel(), zuv::WarningLevel::Notice);
    QCOMPARE(stepAt(steps, 4)->warningLevel(), zuv::WarningLevel::None);
    // The first step shows its clock time, the later ones their offset.
    QCOMPARE(stepAt(steps, 0)->displayTime(), routeStart.toLocalTime().toString("hh:mm:ss"));
    // Offsets are the sums of the widths before the row: 5 + 10 + 5 = 20 s here, and another 45 s
    // makes 65 s, shown as "+01:05", on the next row.
    QCOMPARE(stepAt(steps, 3)->displayTime(), "+00:20");
    QCOMPARE(stepAt(steps, 4)->displayTime(), "+01:05");
}

// Without a "disconnected" step the route ends when the reply is handled.
void tst_calltravel::routeWithoutEnd()
{
    zuv::list steps;
    const QByteArray body = route({step("telvo_did", 0, {{"dst", "100"}}), step("PbxAppUser", 60, {{"app_id", "12"}})});
    zuv::callTravel::fillList(steps, body, "IN", zuv::callTravel::mode::finished, &m_fixture.context);
    QCOMPARE(steps.count(), 2);
    // With the clock at 300 s the first step takes 60 / 300 and the second the remaining 240 /
    // 300.
    QCOMPARE(stepAt(steps, 0)->widthRatio(), 0.2);
    QCOMPARE(stepAt(steps, 1)->widthRatio(), 0.8);
    QCOMPARE(stepAt(steps, 1)->endTime(), m_clock.now());
    // Offsets drop whole hours.
    zuv::list long_;
    zuv::callTravel::fillList(long_, route({step("telvo_did", 0), step("PbxAppUser", 3725, {{"app_id", "12"}})}), "IN",
                              zuv::callTravel::mode::finished, &m_fixture.context);
    // 3725 s is 1 h 2 min 5 s, and the hour is left out. The step lies beyond the clock's 300 s,
    // so only its displayed time is checked here, not its width.
    QCOMPARE(stepAt(long_, 1)->displayTime(), "+02:05");
}

void tst_calltravel::equalTimesShareWidth()
{
    // The route lasts 0 s, so dividing by its length would give no usable share. The three shown
    // steps split the width evenly instead, and the "disconnected" step does not count as a
    // fourth.
    zuv::list steps;
    const QByteArray body = route({step("telvo_did", 0), step("PbxAppIvr", 0, {{"app_name", "m"}}),
                                   step("blindtransfer", 0), step("disconnected", 0)});
    zuv::callTravel::fillList(steps, body, "OUT", zuv::callTravel::mode::finished, &m_fixture.context);
    QCOMPARE(steps.count(), 3);
    for (int row = 0; row < steps.count(); ++row)
        QCOMPARE(stepAt(steps, row)->widthRatio(), 1.0 / 3.0);
}

void tst_calltravel::singleStep()
{
    zuv::list steps;
    // Only one step is shown, so there is nothing to share the width with: the ratio stays -1, and
    // the end at 90 s is not passed on to the step, which leaves its end time invalid and its
    // display at zero.
    const QByteArray body = route({step("PbxAppUser", 0, {{"app_id", "12"}}), step("disconnected", 90)});
    zuv::callTravel::fillList(steps, body, "IN", zuv::callTravel::mode::finished, &m_fixture.context);
    QCOMPARE(steps.count(), 1);
    const auto subject = stepAt(steps, 0);
    QCOMPARE(subject->widthRatio(), -1.0);
    QVERIFY(subject->roundLeftEdge() && subject->roundRightEdge());
    QVERIFY(!subject->endTime().isValid());
    QCOMPARE(subject->displayEndTime(), "+00:00:00");
}

void tst_calltravel::unreadableReply_data()
{
    // The rows cover a missing key, a wrong type under the key, a body that is not JSON, and an
    // array whose elements are not objects.
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no info") << QByteArray(R"({"data":[]})");
    QTest::newRow("info an object") << QByteArray(R"({"info":{"app":"PbxAppIvr"}})");
    QTest::newRow("info null") << QByteArray(R"({"info":null})");
    QTest::newRow("not JSON") << QByteArray("<html>502</html>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("steps not objects") << QByteArray(R"({"info":[1,"PbxAppIvr",null]})");
}

// A reply without a readable route empties the list.
void tst_calltravel::unreadableReply()
{
    QFETCH(QByteArray, body);
    zuv::list steps;
    // The list is filled first, and checked to be filled, so that an empty list afterwards proves
    // that the old route was removed.
    zuv::callTravel::fillList(steps, routeFixture(), "IN", zuv::callTravel::mode::finished, &m_fixture.context);
    QVERIFY(steps.count() > 0);
    zuv::callTravel::fillList(steps, body, "IN", zuv::callTravel::mode::finished, &m_fixture.context);
    QCOMPARE(steps.count(), 0);
}

void tst_calltravel::queueWarning_data()
{
    QTest::addColumn<int>("serviceLevel");
    QTest::addColumn<int>("waitSecs");
    QTest::addColumn<QJsonValue>("queueId");
    QTest::addColumn<int>("level");

    // With a service level of 30 s, a wait below 30 gives None, 30 up to and including 60 gives
    // Notice, and more than 60 gives Warning. With a level of 0 both limits fall on 0, so a wait
    // of 0 s is already a Notice and 1 s a Warning.
    QTest::newRow("45 s of 30") << 30 << 45 << QJsonValue("7") << int(zuv::WarningLevel::Notice);
    QTest::newRow("61 s of 30") << 30 << 61 << QJsonValue("7") << int(zuv::WarningLevel::Warning);
    QTest::newRow("29 s of 30") << 30 << 29 << QJsonValue("7") << int(zuv::WarningLevel::None);
    QTest::newRow("30 s of 30") << 30 << 30 << QJsonValue("7") << int(zuv::WarningLevel::Notice);
    QTest::newRow("60 s of 30") << 30 << 60 << QJsonValue("7") << int(zuv::WarningLevel::Notice);
    QTest::newRow("0 s of 0") << 0 << 0 << QJsonValue("7") << int(zuv::WarningLevel::Notice);
    QTest::newRow("1 s of 0") << 0 << 1 << QJsonValue("7") << int(zuv::WarningLevel::Warning);
    QTest::newRow("numeric queue id") << 30 << 61 << QJsonValue(7) << int(zuv::WarningLevel::Warning);
    // Without a matching queue there is no service level to compare with, so even a long wait
    // gives no warning.
    QTest::newRow("unknown queue") << 30 << 61 << QJsonValue("8") << int(zuv::WarningLevel::None);
    QTest::newRow("no queue id") << 30 << 61 << QJsonValue("") << int(zuv::WarningLevel::None);
}

void tst_calltravel::queueWarning()
{
    QFETCH(int, serviceLevel);
    QFETCH(int, waitSecs);
    QFETCH(QJsonValue, queueId);
    QFETCH(int, level);

    // Replaces the queue from init(), so that only the one with this row's service level answers
    // to "7".
    m_fixture.queues.clear();
    m_fixture.queues.append(queueDouble::make("7", serviceLevel));
    zuv::list steps;
    // The wait is the time from the queue step to the colleague step after it. The end at 100 s
    // lies beyond the longest wait of 61 s, so the times stay in order.
    const QByteArray body = route({step("app-queue.queue", 0, {{"app_name", "Sales"}, {"app_id", queueId}}),
                                   step("PbxAppUser", waitSecs, {{"app_id", "12"}}), step("disconnected", 100)});
    zuv::callTravel::fillList(steps, body, "IN", zuv::callTravel::mode::finished, &m_fixture.context);
    QCOMPARE(steps.count(), 2);
    QCOMPARE(int(stepAt(steps, 0)->warningLevel()), level);
}

// A live call's route ends now and its last step counts on every second.
void tst_calltravel::liveRoute()
{
    zuv::list steps;
    zuv::callTravel::fillList(steps, routeFixture(), "IN", zuv::callTravel::mode::live, &m_fixture.context);
    QCOMPARE(steps.count(), 6);
    // Only the last shown step is running; it began at 100 s, so 200 of the 300 s belong to it.
    // The "disconnected" step at 160 s in the fixture does not end a live route.
    const auto last = stepAt(steps, 5);
    QVERIFY(last->isRunning());
    for (int row = 0; row < 5; ++row)
        QVERIFY(!stepAt(steps, row)->isRunning());
    // The route runs up to now (300 s), and live steps keep no end of their own.
    QCOMPARE(stepAt(steps, 0)->widthRatio(), 5 / 300.0);
    QCOMPARE(last->widthRatio(), 200 / 300.0);
    QVERIFY(!stepAt(steps, 0)->endTime().isValid());
    // A running step has no stored end, so the text is worked out from the route's start to now:
    // 300 s is five minutes.
    QCOMPARE(last->displayEndTime(), "+00:05:00");

    QSignalSpy ticks(last.data(), &zuv::callTravel::displayEndTimeChanged);
    // The clock takes milliseconds, so this is three seconds and one signal for each.
    m_clock.advance(3000);
    QCOMPARE(ticks.size(), 3);
    QCOMPARE(last->displayEndTime(), "+00:05:03");

    last->setRunning(false);
    m_clock.advance(3000);
    QCOMPARE(ticks.size(), 3);
    // Once stopped, the step has neither a running clock nor an end time to count to, so the text
    // falls back to zero.
    QCOMPARE(last->displayEndTime(), "+00:00:00");
}

void tst_calltravel::setters()
{
    zuv::callTravel subject(&m_fixture.context);
    QSignalSpy changed(&subject, &zuv::listItem::dataChanged);
    // Each value is set twice and only the first call may announce a change, so three setters give
    // three signals.
    subject.setWidthRatio(0.5);
    subject.setWidthRatio(0.5);
    subject.setWarningLevel(zuv::WarningLevel::Warning);
    subject.setWarningLevel(zuv::WarningLevel::Warning);
    subject.setCallDirection("OUT");
    subject.setCallDirection("OUT");
    QCOMPARE(changed.size(), 3);
    // NaN never equals anything, itself included.
    subject.setWidthRatio(std::nan(""));
    subject.setWidthRatio(std::nan(""));
    // Both NaN calls pass the "has it changed" comparison, which takes the count from 3 to 5.
    QCOMPARE(changed.size(), 5);
    // Running and stopping always announce themselves.
    subject.setRunning(false);
    QCOMPARE(changed.size(), 6);
}

// A step refreshed in place takes the other step's values, and a view row
// bound to it shows them.
void tst_calltravel::updateInPlace()
{
    zuv::list steps;
    zuv::callTravel::fillList(steps, routeFixture(), "IN", zuv::callTravel::mode::finished, &m_fixture.context);
    // The three bindings are made before the update, so the new values can reach them only through
    // the change signal of the row.
    boundRow name(steps, 3, "item.displayName");
    boundRow warning(steps, 3, "item.warningLevel");
    boundRow time(steps, 3, "item.displayTime");
    QVERIFY(name.valid() && warning.valid() && time.valid());
    QCOMPARE(name.shown(), "Sales");

    zuv::list fresh;
    // The queue step lasts from 10 to 80 s of a 100 s route: a wait of 70 s is over twice the 30 s
    // service level, hence Warning, and the width is 70 / 100.
    const QByteArray body =
        route({step("telvo_did", 0), step("app-queue.queue", 10, {{"app_name", "Support"}, {"app_id", "7"}}),
               step("PbxAppUser", 80, {{"app_id", "12"}}), step("disconnected", 100)});
    zuv::callTravel::fillList(fresh, body, "IN", zuv::callTravel::mode::finished, &m_fixture.context);
    QSignalSpy rowChanged(&steps, &QAbstractItemModel::dataChanged);
    QVERIFY(stepAt(steps, 3)->update(fresh.getAt(1)));
    // All the values change together under a single signal, so a view refreshes the row once.
    QCOMPARE(rowChanged.size(), 1);
    QCOMPARE(name.shown(), "Support");
    QCOMPARE(warning.shown().toInt(), int(zuv::WarningLevel::Warning));
    QCOMPARE(time.shown(), "+00:10");
    // The width is copied as it stood in the other route and not worked out again for the 160 s of
    // this one.
    QCOMPARE(stepAt(steps, 3)->widthRatio(), 0.7);
    QCOMPARE(stepAt(steps, 3)->appId(), "7");
}

void tst_calltravel::updateRefused()
{
    zuv::callTravel subject(&m_fixture.context);
    subject.parseFromJSON(step("PbxAppUser", 0, {{"app_id", "12"}}));
    QSignalSpy changed(&subject, &zuv::listItem::dataChanged);
    logTail log;
    QVERIFY(!subject.update(nullptr));
    // A queue is a list item too, but not a call step; it is refused with the same message as a
    // null pointer, which is why that message is counted twice below.
    QVERIFY(!subject.update(queueDouble::make("7", 30)));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(subject.displayName(), "Ada Lovelace");
    QCOMPARE(log.text().count("update: item pointer is null"), 2);
}

QTEST_MAIN(tst_calltravel)
#include "tst_calltravel.moc"
