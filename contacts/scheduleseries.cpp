#include "contacts/scheduleseries.h"

#include <algorithm>

namespace zuv {

namespace {

// A local wall-clock time on a date; a time that a change to daylight-saving
// time skips lands as far after the gap as it was into it.
QDateTime seriesLocalTime(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    return QDateTime(date, time.addSecs(-3600)).addSecs(3600);
}

bool seriesIsWorkday(const QDate& date)
{
    return date.dayOfWeek() <= 5;
}

// Monday to Friday days in [from, to).
qint64 seriesWorkdaysBetween(const QDate& from, const QDate& to)
{
    const qint64 days = from.daysTo(to);
    if (days <= 0)
        return 0;
    qint64 count = days / 7 * 5;
    for (QDate day = from.addDays(days / 7 * 7); day < to; day = day.addDays(1))
        count += seriesIsWorkday(day) ? 1 : 0;
    return count;
}

// The n-th Monday to Friday after date (n >= 1).
QDate seriesAddWorkdays(QDate date, qint64 n)
{
    // A weekend counts from the Friday before it.
    if (!seriesIsWorkday(date))
        date = date.addDays(5 - date.dayOfWeek());
    const qint64 rest = n % 5;
    date = date.addDays(n / 5 * 7);
    if (rest > 0)
        date = date.addDays(date.dayOfWeek() + rest > 5 ? rest + 2 : rest);
    return date;
}

qint64 seriesMonthsBetween(const QDate& from, const QDate& to)
{
    return (qint64(to.year()) - from.year()) * 12 + to.month() - from.month();
}

} // namespace

scheduleSeries::scheduleSeries(const QDateTime& firstStart, const QDateTime& firstEnd, const QString& repeat,
                               int repeatEvery, const QDateTime& repeatEveryEnd)
    : m_firstStart(firstStart.toLocalTime())
    , m_firstEnd(firstEnd.toLocalTime())
    , m_repeatEveryEnd(repeatEveryEnd)
    , m_step(stepOf(repeat))
    , m_every(std::max(repeatEvery, 1))
{
    m_startDate = m_firstStart.date();
    m_startTime = m_firstStart.time();
    m_endTime = m_firstEnd.time();
    m_spanDays = firstEnd.isValid() ? std::max<qint64>(0, m_startDate.daysTo(m_firstEnd.date())) : 0;
}

scheduleSeries::step scheduleSeries::stepOf(const QString& repeat)
{
    if (repeat.isEmpty() || repeat == QLatin1String("no-repeat"))
        return step::none;
    if (repeat == QLatin1String("daily"))
        return step::daily;
    if (repeat == QLatin1String("weekly"))
        return step::weekly;
    if (repeat == QLatin1String("monthly"))
        return step::monthly;
    if (repeat == QLatin1String("yearly"))
        return step::yearly;
    if (repeat == QLatin1String("workdays"))
        return step::workdays;
    return step::unknown;
}

bool scheduleSeries::overlaps(const QDateTime& start, const QDateTime& end, const QDateTime& rangeStart,
                              const QDateTime& rangeEnd)
{
    return (rangeStart <= start && start < rangeEnd) || (rangeStart < end && end <= rangeEnd)
        || (start < rangeStart && rangeStart < end);
}

bool scheduleSeries::repeats() const
{
    return m_step != step::none && m_step != step::unknown && m_firstStart.isValid();
}

QDate scheduleSeries::dateOf(qint64 index) const
{
    switch (m_step) {
    case step::daily:
        return m_startDate.addDays(index * m_every);
    case step::weekly:
        return m_startDate.addDays(index * 7 * m_every);
    case step::monthly:
        return m_startDate.addMonths(int(index * m_every));
    case step::yearly:
        return m_startDate.addYears(int(index * m_every));
    case step::workdays:
        // Every workday: the interval does not apply.
        return index == 0 ? m_startDate : seriesAddWorkdays(m_startDate, index);
    case step::none:
    case step::unknown:
        break;
    }
    return m_startDate;
}

qint64 scheduleSeries::firstIndexReaching(const QDate& date) const
{
    // An occurrence ends on its start date plus the span: one that starts
    // before this date ends before the wanted one.
    const QDate startBound = date.addDays(-m_spanDays);
    if (startBound <= m_startDate)
        return 0;
    switch (m_step) {
    case step::daily:
        return m_startDate.daysTo(startBound) / m_every;
    case step::weekly:
        return m_startDate.daysTo(startBound) / (7 * qint64(m_every));
    case step::monthly:
        return seriesMonthsBetween(m_startDate, startBound) / m_every;
    case step::yearly:
        return (qint64(startBound.year()) - m_startDate.year()) / m_every;
    case step::workdays:
        // The first occurrence and every workday after it up to the bound.
        return seriesWorkdaysBetween(m_startDate.addDays(1), startBound) + 1;
    case step::none:
    case step::unknown:
        break;
    }
    return 0;
}

scheduleSeries::occurrence scheduleSeries::occurrenceAt(qint64 index) const
{
    if (index == 0)
        return {0, m_firstStart, m_firstEnd};
    const QDate date = dateOf(index);
    const QDateTime start = seriesLocalTime(date, m_startTime);
    const QDateTime end = seriesLocalTime(date.addDays(m_spanDays), m_endTime);
    if (end >= start)
        return {index, start, end};
    // A start pushed past a skipped hour takes its end along, keeping the
    // wall-clock length.
    const qint64 wallLength = QDateTime(date, m_startTime, Qt::UTC)
                                  .secsTo(QDateTime(date.addDays(m_spanDays), m_endTime, Qt::UTC));
    return {index, start, start.addSecs(wallLength)};
}

std::optional<scheduleSeries::occurrence> scheduleSeries::at(qint64 index) const
{
    if (index < 0 || (index > 0 && !repeats()))
        return std::nullopt;
    occurrence found = occurrenceAt(index);
    if (!found.start.isValid() || (index > 0 && m_repeatEveryEnd.isValid() && found.start >= m_repeatEveryEnd))
        return std::nullopt;
    return found;
}

std::optional<scheduleSeries::occurrence> scheduleSeries::covering(const QDateTime& time, qint64 fromIndex) const
{
    if (!m_firstStart.isValid() || !time.isValid())
        return std::nullopt;
    for (qint64 index = std::max(fromIndex, firstIndexReaching(time.toLocalTime().date()));; ++index) {
        const std::optional<occurrence> candidate = at(index);
        if (!candidate || candidate->start > time)
            return std::nullopt;
        if (candidate->end >= time)
            return candidate;
    }
}

QList<scheduleSeries::occurrence> scheduleSeries::within(const QDateTime& rangeStart, const QDateTime& rangeEnd,
                                                         qint64 fromIndex) const
{
    QList<occurrence> found;
    if (!m_firstStart.isValid() || !rangeStart.isValid() || !rangeEnd.isValid())
        return found;
    // An occurrence that starts on a later local day than the range's end
    // starts after it: the walk stops on the date alone, before any time
    // is converted.
    const QDate lastDate = rangeEnd.toLocalTime().date();
    for (qint64 index = std::max(fromIndex, firstIndexReaching(rangeStart.toLocalTime().date()));; ++index) {
        if (index > 0 && (!repeats() || dateOf(index) > lastDate))
            return found;
        const std::optional<occurrence> candidate = at(index);
        if (!candidate || candidate->start > rangeEnd)
            return found;
        if (overlaps(candidate->start, candidate->end, rangeStart, rangeEnd))
            found.append(*candidate);
    }
}

} // namespace zuv
