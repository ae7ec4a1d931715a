/*
 * Works out a schedule's occurrences by arithmetic from its first one rather than from a stored
 * list. The constructor parses the times once; nextAfter then estimates an index near now and
 * steps through nth until a start lies after now, while "workdays" walks day by day in
 * nextWorkday. isCurrent and mayMeet compare only the outer bounds, so they calculate no
 * occurrence.
 */
#include "tests/fakeplatform/scheduleseries.h"

#include <QStringList>

#include <algorithm>

// m_until keeps its own offset because it is only compared as an instant; a missing or unreadable
// one is invalid and means no end. m_every is at least 1 because firstCandidate divides by it.
scheduleSeries::scheduleSeries(const QJsonObject& schedule, const QTimeZone& zone)
    : m_start(QDateTime::fromString(schedule["start"].toString(), Qt::ISODate).toTimeZone(zone))
    , m_end(QDateTime::fromString(schedule["end"].toString(), Qt::ISODate).toTimeZone(zone))
    , m_until(QDateTime::fromString(schedule["repeat_every_end"].toString(), Qt::ISODate))
    , m_repeat(schedule["repeat"].toString())
    , m_every(std::max(1, schedule["repeat_every"].toInt(1)))
{
}

bool scheduleSeries::repeats() const
{
    static const QStringList kinds{"daily", "weekly", "monthly", "yearly", "workdays"};
    return kinds.contains(m_repeat);
}

std::optional<scheduleSeries::occurrence> scheduleSeries::nth(qint64 n) const
{
    occurrence result{m_start, m_end};
    if (m_repeat == "daily" || m_repeat == "weekly") {
        const qint64 days = n * m_every * (m_repeat == "weekly" ? 7 : 1);
        result = {m_start.addDays(days), m_end.addDays(days)};
    } else if (m_repeat == "monthly") {
        result = {m_start.addMonths(int(n * m_every)), m_end.addMonths(int(n * m_every))};
    } else if (m_repeat == "yearly") {
        result = {m_start.addYears(int(n * m_every)), m_end.addYears(int(n * m_every))};
    }
    // The end is exclusive, and the first occurrence (n = 0) is returned even if it starts past
    // it.
    if (n > 0 && m_until.isValid() && result.start >= m_until)
        return std::nullopt;
    return result;
}

qint64 scheduleSeries::firstCandidate(const QDateTime& now) const
{
    const QDate today = now.toTimeZone(m_start.timeZone()).date();
    const QDate first = m_start.date();
    qint64 periods = 0;
    if (m_repeat == "daily")
        periods = first.daysTo(today) / m_every;
    else if (m_repeat == "weekly")
        periods = first.daysTo(today) / (7 * m_every);
    else if (m_repeat == "monthly")
        periods = ((today.year() - first.year()) * 12 + today.month() - first.month()) / m_every;
    else if (m_repeat == "yearly")
        periods = (today.year() - first.year()) / m_every;
    // Whole dates ignore the time of day, so one period is taken off and the caller steps forward.
    // Every 3 days from 1 January, asked on 8 January: 7 / 3 = 2, less 1 gives 1 (4 January);
    // nextAfter passes 7 January and returns the 10th.
    return std::max<qint64>(0, periods - 1);
}

std::optional<scheduleSeries::occurrence> scheduleSeries::nextWorkday(const QDateTime& now) const
{
    for (qint64 day = std::max<qint64>(0, m_start.daysTo(now) - 1);; ++day) {
        const occurrence candidate{m_start.addDays(day), m_end.addDays(day)};
        if (day > 0 && m_until.isValid() && candidate.start >= m_until)
            return std::nullopt;
        // A series starting on a Saturday has its first occurrence on Monday.
        if (candidate.start.date().dayOfWeek() <= 5 && candidate.start > now)
            return candidate;
    }
}

std::optional<scheduleSeries::occurrence> scheduleSeries::nextAfter(const QDateTime& now) const
{
    if (!isValid())
        return std::nullopt;
    if (!repeats())
        return m_start > now ? std::optional<occurrence>(occurrence{m_start, m_end}) : std::nullopt;
    if (m_repeat == "workdays")
        return nextWorkday(now);
    for (qint64 n = firstCandidate(now);; ++n) {
        const std::optional<occurrence> candidate = nth(n);
        if (!candidate || candidate->start > now)
            return candidate;
    }
}

bool scheduleSeries::isCurrent(const QDateTime& now) const
{
    if (!isValid())
        return false;
    // A single event ending exactly now is still current, whereas mayMeet excludes one ending
    // exactly at from.
    return repeats() ? !m_until.isValid() || m_until > now : m_end >= now;
}

bool scheduleSeries::mayMeet(const QDateTime& from, const QDateTime& to) const
{
    if (!isValid() || m_start >= to)
        return false;
    return repeats() ? !m_until.isValid() || m_until > from : m_end > from;
}
