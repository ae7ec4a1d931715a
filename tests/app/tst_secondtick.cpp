#include "base/secondtick.h"
#include "tests/support/manualclock.h"

#include <QTest>

#include <memory>

// The shared second ticks at the clock's whole seconds, only while someone
// listens and the window shows.
class tst_secondTick : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticksAtWholeSeconds();
    void restsWithoutListeners();
    void restsWhileHidden();
};

namespace {

const QDateTime offTheSecond(QDate(2026, 1, 5), QTime(9, 0, 0, 300), Qt::UTC);

} // namespace

// Listeners that start at any moment all hear the same ticks, each at a
// whole second of the clock.
void tst_secondTick::ticksAtWholeSeconds()
{
    manualClock time(offTheSecond);
    zuv::secondTick* second = time.second();
    QObject early;
    QObject late;
    QList<QTime> heardEarly;
    QList<QTime> heardLate;
    second->listen(&early, [&] { heardEarly << time.now().time(); });
    second->listen(&early, [&] { heardEarly << QTime(); }); // a second ask changes nothing
    time.advance(450);
    second->listen(&late, [&] { heardLate << time.now().time(); });
    time.advance(2250);
    QCOMPARE(heardEarly, (QList<QTime>{QTime(9, 0, 1), QTime(9, 0, 2), QTime(9, 0, 3)}));
    QCOMPARE(heardLate, heardEarly);
    QCOMPARE(time.armedTimers(), 1);
}

void tst_secondTick::restsWithoutListeners()
{
    manualClock time(offTheSecond);
    zuv::secondTick* second = time.second();
    QVERIFY(!second->isTicking());
    QCOMPARE(time.armedTimers(), 0);

    int ignoredHeard = 0;
    QObject ignored;
    second->listen(&ignored, [&] { ++ignoredHeard; });
    time.advance(700);
    QCOMPARE(ignoredHeard, 1);
    second->ignore(&ignored);
    QVERIFY(!second->isListening(&ignored));
    time.advance(5000);
    QCOMPARE(ignoredHeard, 1);
    QCOMPARE(time.armedTimers(), 0);

    auto gone = std::make_unique<QObject>();
    second->listen(gone.get(), [] {});
    QVERIFY(second->isTicking());
    gone.reset();
    QVERIFY(!second->isTicking());
    QCOMPARE(time.armedTimers(), 0);

    // Ignored, it may listen again.
    second->listen(&ignored, [&] { ++ignoredHeard; });
    time.advance(1000);
    QCOMPARE(ignoredHeard, 2);
}

// Nothing ticks while the window is hidden or minimised; as it shows again a
// tick comes at once for what was counted meanwhile, then each whole second.
void tst_secondTick::restsWhileHidden()
{
    manualClock time(offTheSecond);
    zuv::secondTick* second = time.second();
    QObject listener;
    QList<QTime> heard;
    second->listen(&listener, [&] { heard << time.now().time(); });
    second->setShown(false);
    QCOMPARE(time.armedTimers(), 0);
    time.advance(10000);
    QVERIFY(heard.isEmpty());
    second->setShown(true);
    time.advance(1000);
    QCOMPARE(heard, (QList<QTime>{QTime(9, 0, 10, 300), QTime(9, 0, 11)}));

    second->ignore(&listener);
    second->setShown(false);
    second->setShown(true);
    QCOMPARE(heard.size(), 2);
    QVERIFY(!second->isTicking());
}

QTEST_GUILESS_MAIN(tst_secondTick)
#include "tst_secondtick.moc"
