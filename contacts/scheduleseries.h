#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace zuv {

// The repeat arithmetic of a planned-presence entry: where its occurrences
// lie. Every occurrence is computed from the series' first one (occurrence n
// moved by n periods), never from the one before, so that a monthly series
// from the 31st keeps coming back to the 31st after a shorter month. The
// arithmetic runs on local dates and wall-clock times: an occurrence keeps
// its local time of day across a daylight-saving change.
//
// The calendar, "active now" and "next occurrence" all read a series
// through this class, so they agree on which occurrences exist.
class scheduleSeries
{
public:
    enum class step { none, daily, weekly, monthly, yearly, workdays, unknown };

    struct occurrence
    {
        // 0 for the first occurrence.
        qint64 index = 0;
        QDateTime start;
        QDateTime end;
    };

    // The series as the entry states it: its first occurrence, the repeat
    // text ("no-repeat", "daily", ...), the interval (below 1 means every
    // period) and the time at or after which no repeated occurrence starts
    // (invalid: never ends).
    scheduleSeries(const QDateTime& firstStart, const QDateTime& firstEnd, const QString& repeat,
                   int repeatEvery, const QDateTime& repeatEveryEnd);

    // The step a repeat text names, compared exactly; "no-repeat" and the
    // empty text repeat nothing, any other unknown text is unknown.
    static step stepOf(const QString& repeat);
    // The calendar's meeting test of a period and a range: it starts inside
    // the range, ends inside it, or spans its start.
    static bool overlaps(const QDateTime& start, const QDateTime& end, const QDateTime& rangeStart,
                         const QDateTime& rangeEnd);

    step kind() const { return m_step; }
    // Whether there are occurrences after the first one.
    bool repeats() const;

    // Occurrence index of the series; none when the series has no such
    // occurrence (before the first, after the series' end, or any after
    // the first of a series that does not repeat).
    std::optional<occurrence> at(qint64 index) const;
    // The earliest occurrence from index fromIndex on with start <= time
    // <= end; none when no such occurrence covers the time.
    std::optional<occurrence> covering(const QDateTime& time, qint64 fromIndex = 0) const;
    // Every occurrence from index fromIndex on that meets the range
    // (overlaps), in time order.
    QList<occurrence> within(const QDateTime& rangeStart, const QDateTime& rangeEnd, qint64 fromIndex = 0) const;

private:
    // The local date on which occurrence index starts.
    QDate dateOf(qint64 index) const;
    // An index from which on the occurrences must be walked to find every
    // one that reaches date: all occurrences before it end before date.
    qint64 firstIndexReaching(const QDate& date) const;
    // Occurrence index as times, without the series' end test.
    occurrence occurrenceAt(qint64 index) const;

    QDate m_startDate;
    QTime m_startTime;
    QTime m_endTime;
    // Local days from the first occurrence's start date to its end date.
    qint64 m_spanDays = 0;
    QDateTime m_firstStart;
    QDateTime m_firstEnd;
    QDateTime m_repeatEveryEnd;
    step m_step = step::none;
    int m_every = 1;
};

} // namespace zuv
