// Local time through the kept offset against Qt's own conversion, in zones
// with and without daylight saving, across their changes and after the
// machine's zone changed.

#include "base/localclock.h"

#include <QTest>

#include <ctime>

using zuv::localClock;

namespace {

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// The zone the C library and Qt read from now on.
void useZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

// What differs from toLocalTime's answer (the instant, the wall clock, the
// offset); empty when nothing does.
QString differenceFromQt(const QDateTime& when)
{
    const QDateTime expected = when.toLocalTime();
    const QDateTime local = localClock::toLocal(when);
    if (local == expected && local.date() == expected.date() && local.time() == expected.time() &&
        local.offsetFromUtc() == expected.offsetFromUtc())
        return {};
    return when.toString(Qt::ISODateWithMs) + QStringLiteral(" gave ") + local.toString(Qt::ISODateWithMs) +
           QStringLiteral(", not ") + expected.toString(Qt::ISODateWithMs);
}

} // namespace

class tst_localclock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();
    void acrossZoneChanges_data();
    void acrossZoneChanges();
    void followsTheMachinesZone();
    void invalidStaysInvalid();
};

void tst_localclock::cleanupTestCase()
{
    qunsetenv("TZ");
    tzset();
}

// Each zone's standard offset in January differs from the others', so a
// span kept from the zone before shows at the first instant.
void tst_localclock::acrossZoneChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QList<QDateTime>>("changes");
    const QList<QDateTime> europe{utc("2026-03-29T01:00:00Z"), utc("2026-10-25T01:00:00Z")};
    QTest::newRow("Europe/Berlin") << QByteArray("Europe/Berlin") << europe;
    QTest::newRow("America/New_York") << QByteArray("America/New_York")
                                      << QList<QDateTime>{utc("2026-03-08T07:00:00Z"), utc("2026-11-01T06:00:00Z")};
    // A zone file named by its path: Qt's zone data knows no zone then,
    // and the ends checked against the C library keep the result right.
    QTest::newRow("zone file path, southern summer")
        << QByteArray(":/usr/share/zoneinfo/Australia/Sydney")
        << QList<QDateTime>{utc("2026-04-04T16:00:00Z"), utc("2026-10-03T16:00:00Z")};
    QTest::newRow("UTC") << QByteArray("UTC") << europe;
}

void tst_localclock::acrossZoneChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QList<QDateTime>, changes);
    useZone(zone);
    const QDateTime january = utc("2026-01-15T12:00:00Z");
    QTRY_COMPARE(localClock::toLocal(january).offsetFromUtc(), january.toLocalTime().offsetFromUtc());
    // Up to each change and past it, forwards and back, so that a span kept
    // on one side is asked about the other.
    const QList<qint64> steps{-3600 * 1000, -1, 0, 1, 3600 * 1000, -1, 0, 23 * 3600 * 1000, -23 * 3600 * 1000};
    for (const QDateTime& change : changes) {
        for (qint64 step : steps) {
            const QString difference = differenceFromQt(change.addMSecs(step));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
        for (int day = -3; day <= 3; ++day) {
            const QString difference = differenceFromQt(change.addDays(day));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }
    // A run of messages a few seconds apart, as a chat brings them.
    for (int second = 0; second < 600; second += 7) {
        const QString difference = differenceFromQt(changes.first().addSecs(second - 300));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QCOMPARE(differenceFromQt(utc("2026-12-16T09:00:00+05:30")), QString());
}

void tst_localclock::followsTheMachinesZone()
{
    const QDateTime summer = utc("2026-07-01T12:00:00Z");
    useZone("Europe/Berlin");
    QTRY_COMPARE(localClock::toLocal(summer).offsetFromUtc(), 2 * 3600);
    useZone("America/New_York");
    QTRY_COMPARE(localClock::toLocal(summer).offsetFromUtc(), -4 * 3600);
    QCOMPARE(localClock::toLocal(summer).time(), QTime(8, 0));
}

void tst_localclock::invalidStaysInvalid()
{
    QVERIFY(!localClock::toLocal(QDateTime()).isValid());
    QVERIFY(!localClock::toLocal(QDateTime::fromString("not a time", Qt::ISODate)).isValid());
}

QTEST_GUILESS_MAIN(tst_localclock)
#include "tst_localclock.moc"
