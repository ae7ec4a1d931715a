// How the log rations repeated records and the crash reporter its events,
// given the time of each record.
#include "base/eventthrottle.h"
#include "base/repeatfilter.h"

#include <QTest>

using zuv::eventThrottle;
using zuv::repeatFilter;

namespace {

// "text" or "text|data" at a time in milliseconds.
struct made
{
    // Handed to the filter or the throttle as the current time, so a row can jump over a whole
    // window or back in time without waiting.
    qint64 ms;
    QString record;
};

// Splits at the first bar only: "a|1" becomes description "a" with data "1", and "a" alone has
// empty data. The first two fields are the same for every record, so only description and data
// tell records apart.
repeatFilter::record recordOf(const QString& text)
{
    return {0, QStringLiteral("m"), text.section('|', 0, 0), text.section('|', 1)};
}

// Copies are one millisecond apart: burst("a", 3, 10) gives "a" at 10, 11 and 12.
QList<made> burst(const QString& record, int copies, qint64 fromMs = 0)
{
    QList<made> result;
    for (int i = 0; i < copies; ++i)
        result << made{fromMs + i, record};
    return result;
}

// Told apart by letters: digits do not tell crash-report messages apart.
QString distinctText(int i)
{
    // Writes i in base 26, lowest digit first: 0 gives "a", 25 gives "z", 26 gives "ab". The loop
    // tests at its end so that 0 still gets a letter.
    QString text = QStringLiteral("distinct ");
    do {
        text += QChar('a' + i % 26);
        i /= 26;
    } while (i > 0);
    return text;
}

// All messages share one time, so no window or period can end between them.
QList<made> distinct(int count, qint64 ms = 0)
{
    QList<made> result;
    for (int i = 0; i < count; ++i)
        result << made{ms, distinctText(i)};
    return result;
}

} // namespace

// Lets a list of records be a column of the data tables and be fetched again. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(QList<made>)

class tst_logrationing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repeats_data();
    void repeats();
    void events_data();
    void events();
};

void tst_logrationing::repeats_data()
{
    QTest::addColumn<QList<made>>("records");
    // What passes, in order: "record" or "record: repeated N" for a summary.
    QTest::addColumn<QStringList>("written");

    constexpr qint64 window = repeatFilter::windowMs;
    constexpr int passed = repeatFilter::passedPerWindow;
    const QStringList passedA(passed, QStringLiteral("a"));
    const QString longText(repeatFilter::longestFollowed + 1, QChar('L'));

    // Of the passed + 15 copies the last 15 are held back. "b" arrives exactly at the end of the
    // window, which brings out the summary ahead of "b" itself.
    QTest::newRow("a burst passes a few copies, the rest is summed up once the window ends")
        << burst("a", passed + 15) + QList<made>{{window, "b"}} << passedA + QStringList{"a: repeated 15", "b"};
    QTest::newRow("no summary when nothing was held back")
        << burst("a", passed) + QList<made>{{window, "b"}} << passedA + QStringList{"b"};
    QTest::newRow("after its window the record passes again")
        << burst("a", passed + 2) + QList<made>{{window, "a"}} << passedA + QStringList{"a: repeated 2", "a"};
    // Two copies are held back, the last one a millisecond before the window ends. No later record
    // follows, so no summary is written.
    QTest::newRow("the window counts from the first copy")
        << burst("a", passed + 1) + burst("a", 1, window - 1) << passedA;
    // "a|1" has used up its copies, yet "a|2" and "a" without data still pass, each counted for
    // itself. The time returns to 0 here, which is not before the start of the window.
    QTest::newRow("other data is another record") << burst("a|1", passed) + burst("a|2", 1) + burst("a", 1)
                                                  << QStringList(passed, "a|1") + QStringList{"a|2", "a"};
    // The burst starts at window, so a record at 0 lies before its start. That ends the window:
    // the three copies held back are summed up and "a" passes afresh.
    QTest::newRow("a clock set back ends every window")
        << burst("a", passed + 3, window) + QList<made>{{0, "a"}} << passedA + QStringList{"a: repeated 3", "a"};
    QTest::newRow("long records are never held back")
        << burst(longText, passed + 2) << QStringList(passed + 2, longText);
    // Takes every place for followed records at time 0. "new" then comes from 1 on, while those
    // windows are open, and all of its passed + 2 copies get through.
    const QList<made> full = distinct(repeatFilter::followedRecords);
    QStringList fullWritten;
    for (const made& record : full)
        fullWritten << record.record;
    QTest::newRow("beyond the records followed nothing is held back")
        << full + burst("new", passed + 2, 1) << fullWritten + QStringList(passed + 2, "new");
}

void tst_logrationing::repeats()
{
    QFETCH(QList<made>, records);
    QFETCH(QStringList, written);
    repeatFilter filter;
    QStringList result;
    for (const made& record : std::as_const(records)) {
        // A fresh list for each record, so a summary handed out once is not written again for the
        // next.
        QList<repeatFilter::summary> due;
        const repeatFilter::record made = recordOf(record.record);
        const bool passes = filter.pass(made, record.ms, &due);
        // Summaries go before the record that brought them out, since they tell of earlier copies.
        for (const repeatFilter::summary& summary : std::as_const(due))
            result << QStringLiteral("%1: repeated %2").arg(summary.repeated.description).arg(summary.repeats);
        if (passes)
            result << record.record;
    }
    QCOMPARE(result, written);
}

void tst_logrationing::events_data()
{
    QTest::addColumn<QList<made>>("messages");
    QTest::addColumn<QStringList>("sent");

    constexpr qint64 window = eventThrottle::messageWindowMs;
    constexpr qint64 period = eventThrottle::periodMs;
    constexpr int cap = eventThrottle::eventsPerPeriod;
    QTest::newRow("one event per message within its window")
        << burst("no sound card", 100) + QList<made>{{window - 1, "no sound card"}} << QStringList{"no sound card"};
    // The second copy comes exactly at window, which already counts as past it.
    QTest::newRow("again once its window has passed")
        << QList<made>{{0, "no sound card"}, {window, "no sound card"}}
        << QStringList{"no sound card", "no sound card"};
    // 5060 and 5062 count as one message, so the second is dropped. "port busy" has no number at
    // all and is a message of its own.
    QTest::newRow("digits do not make another message")
        << QList<made>{{0, "port 5060 busy"}, {1, "port 5062 busy"}, {2, "port busy"}}
        << QStringList{"port 5060 busy", "port busy"};
    QStringList capped;
    for (int i = 0; i < cap; ++i)
        capped << distinctText(i);
    QTest::newRow("no more than the cap in a period") << distinct(cap + 5) << capped;
    // The last of the cap + 1 messages is refused at 0 and sent at period, so a refused message
    // must not be remembered as sent.
    QTest::newRow("a message held back by the cap goes in the next period")
        << distinct(cap + 1) + QList<made>{{period, distinctText(cap)}} << capped + QStringList{distinctText(cap)};
    QTest::newRow("a clock set back starts afresh")
        << QList<made>{{window, "no sound card"}, {0, "no sound card"}}
        << QStringList{"no sound card", "no sound card"};
}

void tst_logrationing::events()
{
    QFETCH(QList<made>, messages);
    QFETCH(QStringList, sent);
    // One throttle serves the whole row, as what it sent earlier decides on the later messages.
    eventThrottle throttle;
    QStringList result;
    for (const made& message : std::as_const(messages)) {
        if (throttle.allow(QStringLiteral("m"), message.record, message.ms))
            result << message.record;
    }
    QCOMPARE(result, sent);
}

QTEST_GUILESS_MAIN(tst_logrationing)
#include "tst_logrationing.moc"
