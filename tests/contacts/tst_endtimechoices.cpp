// The end times offered when switching to a profile, with a fixed clock.
#include "contacts/endtimechoices.h"
#include "contacts/profile.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

// Nothing is shared between the slots, and each call is given its own "now", so the results do not
// depend on the machine's clock or on the order of the tests.
class tst_endTimeChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposals_data();
    void proposals();
    void endOf();
    void customEnd_data();
    void customEnd();
};

namespace {

// Local time. Only the day varies within December 2026, so day 23 is a week after day 16.
QDateTime endTimeAt(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// The template id separates a template profile from the user's own: type 4 gets "Until 13:00" with
// it and three short durations without.
std::unique_ptr<zuv::profile> endTimeProfile(const QString& typeId, bool fromTemplate)
{
    auto chosen = std::make_unique<zuv::profile>();
    QJsonObject record{{"id", "p1"}, {"name", "Lunch"}, {"pbx_profile_type_id", typeId}};
    if (fromTemplate)
        record.insert("profile_template_profile_id", "t1");
    chosen->parseFromJSON(record);
    return chosen;
}

} // namespace

void tst_endTimeChoices::proposals_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<bool>("fromTemplate");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("texts");
    // Left invalid where the last proposal is no fixed time; proposals() then skips the exact
    // comparison.
    QTest::addColumn<QDateTime>("fixedEnd");

    // 16:45 goes down to 16:30, and 1:30 more gives 18:00; unrounded it would be 18:15.
    QTest::newRow("available late: rounded now + 1:30")
        << "1" << true << endTimeAt(16, 16, 45) << QStringList{"Always", "1 Hour", "Until 18:00"}
        << endTimeAt(16, 18, 0);
    QTest::newRow("available morning: 17:00")
        << "1" << true << endTimeAt(16, 10, 0) << QStringList{"Always", "1 Hour", "Until 17:00"}
        << endTimeAt(16, 17, 0);
    QTest::newRow("lunch before noon: 13:00")
        << "4" << true << endTimeAt(16, 11, 20) << QStringList{"Always", "1 Hour", "Until 13:00"}
        << endTimeAt(16, 13, 0);
    // 9:10 goes down to 9:00, hence 10:30 and not 10:40.
    QTest::newRow("meeting: rounded now + 1:30")
        << "3" << true << endTimeAt(16, 9, 10) << QStringList{"Always", "1 Hour", "Until 10:30"}
        << endTimeAt(16, 10, 30);
    QTest::newRow("sick: tomorrow 08:00")
        << "5" << true << endTimeAt(16, 9, 0) << QStringList{"Always", "16 Hours", "Until tomorrow 08:00"}
        << endTimeAt(17, 8, 0);
    // 23:00 plus 1:30 is 00:30 on the 17th, so both the date and the wording have to change.
    QTest::newRow("late dnd crosses midnight")
        << "2" << true << endTimeAt(16, 23, 0) << QStringList{"Always", "1 Hour", "Until tomorrow 00:30"}
        << endTimeAt(17, 0, 30);
    // Beyond tomorrow the text carries day and month.
    QTest::newRow("vacation: a week")
        << "6" << true << endTimeAt(16, 9, 0) << QStringList{"Always", "16 Hours", "Until 23/12 08:00"}
        << endTimeAt(23, 8, 0);
    QTest::newRow("unknown type: only always") << "9" << true << endTimeAt(16, 9, 0) << QStringList{"Always"}
                                               << QDateTime();
    // The last entry, "1 Hour", does have an end, 10:00 here, but as a duration and not as a fixed
    // time.
    QTest::newRow("own profile: short durations")
        << "4" << false << endTimeAt(16, 9, 0) << QStringList{"Always", "15 Minutes", "30 Minutes", "1 Hour"}
        << QDateTime();
}

void tst_endTimeChoices::proposals()
{
    QFETCH(QString, typeId);
    QFETCH(bool, fromTemplate);
    QFETCH(QDateTime, now);
    QFETCH(QStringList, texts);
    QFETCH(QDateTime, fixedEnd);

    const auto chosen = endTimeProfile(typeId, fromTemplate);
    const QVariantList proposals = zuv::endTimeChoices::proposals(chosen.get(), now);
    QStringList shown;
    for (const QVariant& proposal : proposals)
        shown.append(proposal.toMap().value("text").toString());
    QCOMPARE(shown, texts);
    // A list with one entry holds just "Always", which must give an invalid end; in a longer list
    // the last entry must have one.
    QCOMPARE(zuv::endTimeChoices::endOf(proposals.constLast().toMap(), now).isValid(), texts.size() > 1);
    if (fixedEnd.isValid())
        QCOMPARE(zuv::endTimeChoices::endOf(proposals.constLast().toMap(), now), fixedEnd);
}

// "Always" has no end; a duration counts from the moment it is chosen.
void tst_endTimeChoices::endOf()
{
    const auto chosen = endTimeProfile("1", true);
    const QVariantList proposals = zuv::endTimeChoices::proposals(chosen.get(), endTimeAt(16, 9, 0));
    QVERIFY(!zuv::endTimeChoices::endOf(proposals.at(0).toMap(), endTimeAt(16, 9, 5)).isValid());
    // Proposed at 9:00 but chosen at 9:05, the hour ends at 10:05. The proposal therefore has to
    // carry a length, not a finished time.
    QCOMPARE(zuv::endTimeChoices::endOf(proposals.at(1).toMap(), endTimeAt(16, 9, 5)), endTimeAt(16, 10, 5));
    // 90 is 60 + 30 and 150 is 2 * 60 + 30, which covers the singular and the plural of the hour.
    QCOMPARE(zuv::endTimeChoices::durationText(90), "1 Hour 30 Minutes");
    QCOMPARE(zuv::endTimeChoices::durationText(150), "2 Hours 30 Minutes");
}

void tst_endTimeChoices::customEnd_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QDateTime>("end");

    QTest::newRow("later today") << QDate(2026, 12, 16) << 14 << 5 << endTimeAt(16, 14, 5);
    QTest::newRow("past") << QDate(2026, 12, 16) << 8 << 0 << QDateTime();
    // The end must lie strictly after the clock; equal is already too late.
    QTest::newRow("now itself") << QDate(2026, 12, 16) << 12 << 0 << QDateTime();
    QTest::newRow("no date") << QDate() << 14 << 0 << QDateTime();
    // QTime accepts hours 0 to 23, so 24 gives no end instead of midnight of the next day.
    QTest::newRow("no time") << QDate(2026, 12, 17) << 24 << 0 << QDateTime();
}

void tst_endTimeChoices::customEnd()
{
    QFETCH(QDate, date);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QDateTime, end);
    // The clock stands at noon on the 16th for all rows: 14:05 lies ahead, 8:00 behind.
    QCOMPARE(zuv::endTimeChoices::customEnd(date, hour, minute, endTimeAt(16, 12, 0)), end);
}

// No window system is needed, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_endTimeChoices)
#include "tst_endtimechoices.moc"
