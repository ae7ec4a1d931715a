#include "base/alarmqueue.h"
#include "tests/support/manualclock.h"

#include <QTest>

// Many owners' alarms on one timer of the clock, each at its own moment.
class tst_alarmQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsEachAtItsMoment();
    void alarmsThatChangeOthersAsTheyRun();
    void farAlarms();
};

namespace {

const QDateTime nine(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

qint64 at(int secs)
{
    return nine.addSecs(secs).toMSecsSinceEpoch();
}

} // namespace

// One armed timer whatever the number of alarms; a set replaces the owner's
// alarm, a cancelled one never runs.
void tst_alarmQueue::runsEachAtItsMoment()
{
    manualClock time(nine);
    zuv::alarmQueue* alarms = time.alarms();
    const int owners[5] = {};
    QList<QPair<int, QTime>> ran;
    const auto note = [&](int owner) { return [&, owner] { ran << qMakePair(owner, time.now().time()); }; };
    alarms->set(&owners[0], at(30), note(0));
    alarms->set(&owners[1], at(10), note(1));
    alarms->set(&owners[2], at(20), note(2));
    alarms->set(&owners[3], at(20), note(3));
    alarms->set(&owners[4], at(5), note(4));
    QCOMPARE(time.armedTimers(), 1);
    alarms->set(&owners[1], at(40), note(1)); // moved
    alarms->cancel(&owners[4]);
    alarms->cancel(&owners[4]); // again: nothing
    QVERIFY(!alarms->isSet(&owners[4]));
    QVERIFY(alarms->isSet(&owners[1]));

    time.advance(25000);
    QCOMPARE(ran.size(), 2);
    QCOMPARE(ran[0].second, QTime(9, 0, 20));
    QCOMPARE(ran[1].second, QTime(9, 0, 20));
    QVERIFY(!alarms->isSet(&owners[2]));
    time.advance(60000);
    QCOMPARE(ran.size(), 4);
    QCOMPARE(ran[2], qMakePair(0, QTime(9, 0, 30)));
    QCOMPARE(ran[3], qMakePair(1, QTime(9, 0, 40)));
    QCOMPARE(time.armedTimers(), 0);
}

// An alarm that runs may set itself again and cancel or move another that
// is due at the same moment.
void tst_alarmQueue::alarmsThatChangeOthersAsTheyRun()
{
    manualClock time(nine);
    zuv::alarmQueue* alarms = time.alarms();
    const int first = 0;
    const int second = 0;
    const int third = 0;
    QStringList ran;
    alarms->set(&first, at(10), [&] {
        ran << "first";
        alarms->cancel(&second);
        alarms->set(&third, at(15), [&] { ran << "third moved"; });
        alarms->set(&first, at(12), [&] { ran << "first again"; });
    });
    alarms->set(&second, at(10), [&] { ran << "second"; });
    alarms->set(&third, at(10), [&] { ran << "third"; });
    time.advance(20000);
    QCOMPARE(ran, (QStringList{"first", "first again", "third moved"}));
    QCOMPARE(time.armedTimers(), 0);
}

// An alarm further off than a timer's interval holds still runs at its moment.
void tst_alarmQueue::farAlarms()
{
    manualClock time(nine);
    zuv::alarmQueue* alarms = time.alarms();
    const int owner = 0;
    QDateTime ranAt;
    alarms->set(&owner, nine.addDays(40).toMSecsSinceEpoch(), [&] { ranAt = time.now(); });
    time.advance(qint64(39) * 24 * 3600 * 1000);
    QVERIFY(ranAt.isNull());
    time.advance(qint64(2) * 24 * 3600 * 1000);
    QCOMPARE(ranAt, nine.addDays(40));
}

QTEST_GUILESS_MAIN(tst_alarmQueue)
#include "tst_alarmqueue.moc"
