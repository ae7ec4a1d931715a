/*
 * Checks the timers handed out by two time sources: manualClock, whose time moves only when a test
 * calls advance(), and the system source, which runs in real time on the event loop. On the manual
 * clock the tests can demand exact counts and exact moments. On the system source they wait for
 * signals with a generous limit and check only what real scheduling can promise. Each test makes
 * its own timers and holds them in unique_ptr, so the end of the test also ends them.
 */
#include "base/timer.h"
#include "tests/support/manualclock.h"

#include <QSignalSpy>
#include <QTest>

// Timers behave as QTimer does, on the manual clock and on the machine's time.
class tst_timer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repeatingAndSingleShot();
    void restartAndStop();
    void firesInDueOrderAtTheirMoment();
    void timerOutlivesItsClock();
    void systemTimerFires();
    void systemTimerRounds();
};

void tst_timer::repeatingAndSingleShot()
{
    manualClock time;
    const std::unique_ptr<zuv::timer> repeating = time.createTimer();
    const std::unique_ptr<zuv::timer> once = time.createTimer();
    once->setSingleShot(true);
    QSignalSpy repeats(repeating.get(), &zuv::timer::timeout);
    QSignalSpy shots(once.get(), &zuv::timer::timeout);
    repeating->start(1000);
    once->start(1000);

    // Stops one millisecond short of the interval to catch a timer that fires early; the next step
    // lands exactly on the due moment, which must count as due.
    time.advance(999);
    QCOMPARE(repeats.size(), 0);
    time.advance(1);
    QCOMPARE(repeats.size(), 1);
    QCOMPARE(shots.size(), 1);
    QVERIFY(!once->isActive());
    // One long step must give a separate signal for each interval it spans: the due moments 2000,
    // 3000 and 4000 take the count from 1 to 4, while the single shot stays at 1.
    time.advance(3000);
    QCOMPARE(repeats.size(), 4);
    QCOMPARE(shots.size(), 1);
    QVERIFY(repeating->isActive());
}

void tst_timer::restartAndStop()
{
    manualClock time;
    const std::unique_ptr<zuv::timer> subject = time.createTimer();
    QSignalSpy fired(subject.get(), &zuv::timer::timeout);
    subject->start(1000);
    time.advance(600);
    subject->start(); // starts the whole interval again
    // The clock now stands at 1200, past the first due moment of 1000, but the restart at 600
    // moved it to 1600.
    time.advance(600);
    QCOMPARE(fired.size(), 0);
    subject->setInterval(100); // a running timer restarts with the new interval
    time.advance(100);
    QCOMPARE(fired.size(), 1);
    subject->stop();
    time.advance(10000);
    QCOMPARE(fired.size(), 1);
    // After stop() the clock holds nothing pending; -1 is its answer when there is no next due
    // moment.
    QCOMPARE(time.armedTimers(), 0);
    QCOMPARE(time.untilNext(), -1);
}

// A handler sees the clock at the timer's own moment, and what it arms on
// the way fires in the same advance when it falls due.
void tst_timer::firesInDueOrderAtTheirMoment()
{
    manualClock time;
    const QDateTime start = time.now();
    const std::unique_ptr<zuv::timer> late = time.createTimer();
    const std::unique_ptr<zuv::timer> early = time.createTimer();
    const std::unique_ptr<zuv::timer> chained = time.createTimer();
    // The chained timer must be single-shot too, or its 100 ms interval would fire again at 400,
    // 500 and so on.
    for (zuv::timer* each : {late.get(), early.get(), chained.get()})
        each->setSingleShot(true);
    QStringList order;
    connect(late.get(), &zuv::timer::timeout, this, [&] { order << QStringLiteral("late@%1").arg(start.msecsTo(time.now())); });
    connect(early.get(), &zuv::timer::timeout, this, [&] {
        order << QStringLiteral("early@%1").arg(start.msecsTo(time.now()));
        chained->start(100);
    });
    connect(chained.get(), &zuv::timer::timeout, this, [&] { order << QStringLiteral("chained@%1").arg(start.msecsTo(time.now())); });
    // Started in the opposite order to their due moments, so firing in start order would fail the
    // comparison.
    late->start(500);
    early->start(200);

    // Early fires at 200 and arms chained for 300, which must come before late at 500 although
    // late was armed first. The clock then goes on to the full 1000 rather than resting at the
    // last due moment.
    time.advance(1000);
    QCOMPARE(order, (QStringList{"early@200", "chained@300", "late@500"}));
    QCOMPARE(start.msecsTo(time.now()), 1000);
}

void tst_timer::timerOutlivesItsClock()
{
    // Declared outside the block so that it lives on after the clock. Starting and stopping it
    // then must do no harm; there is no signal to expect, as nothing moves its time any more.
    std::unique_ptr<zuv::timer> subject;
    {
        manualClock time;
        subject = time.createTimer();
        subject->start(100);
    }
    subject->start(100);
    subject->stop();
}

void tst_timer::systemTimerFires()
{
    const std::unique_ptr<zuv::timer> subject = zuv::timeSource::system()->createTimer();
    subject->setSingleShot(true);
    QSignalSpy fired(subject.get(), &zuv::timer::timeout);
    subject->start(1);
    // wait() runs the event loop that the system timer needs; the long limit only bounds how long
    // a failing run takes.
    QVERIFY(fired.wait(scaledMs(5000)));
    QVERIFY(!subject->isActive());
    // The source's time must lie between two direct readings. The bounds are inclusive because all
    // three can fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = zuv::timeSource::system()->now();
    QVERIFY(before <= now && now <= QDateTime::currentDateTimeUtc());
}

// A repeating system timer goes on round after round until stopped; a
// single-shot one that its receiver starts again fires again; a receiver
// may end its timer.
void tst_timer::systemTimerRounds()
{
    const std::unique_ptr<zuv::timer> repeating = zuv::timeSource::system()->createTimer();
    QSignalSpy rounds(repeating.get(), &zuv::timer::timeout);
    repeating->start(5);
    // At least three, not exactly three, since further rounds may pass before the condition is
    // looked at again.
    QTRY_VERIFY_WITH_TIMEOUT(rounds.size() >= 3, scaledMs(5000));
    QVERIFY(repeating->isActive());
    repeating->stop();
    QVERIFY(!repeating->isActive());

    const std::unique_ptr<zuv::timer> once = zuv::timeSource::system()->createTimer();
    once->setSingleShot(true);
    int shots = 0;
    connect(once.get(), &zuv::timer::timeout, this, [&] {
        // The first and second shots start the timer again from inside its own signal and the
        // third does not, so the count ends at 3 with the timer inactive.
        if (++shots < 3)
            once->start(5);
    });
    once->start(5);
    QTRY_COMPARE_WITH_TIMEOUT(shots, 3, scaledMs(5000));
    QVERIFY(!once->isActive());

    std::unique_ptr<zuv::timer> ended = zuv::timeSource::system()->createTimer();
    bool gone = false;
    connect(ended.get(), &zuv::timer::timeout, this, [&] {
        // The timer is destroyed while it is still emitting, so its code must not touch its own
        // members once the signal returns.
        ended.reset();
        gone = true;
    });
    ended->start(5);
    QTRY_VERIFY_WITH_TIMEOUT(gone, scaledMs(5000));
}

QTEST_GUILESS_MAIN(tst_timer)
#include "tst_timer.moc"
