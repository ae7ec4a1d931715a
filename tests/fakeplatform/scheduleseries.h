#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include <optional>

// The occurrences of one schedule object as the platform computes them: a
// series steps in the local time of a time zone (so 09:00 stays 09:00 across
// a daylight-saving change), every occurrence is counted from the series'
// start (a monthly series from the 31st stays on each month's last day),
// "workdays" repeats Monday to Friday and a "repeat_every" below 1 counts as 1.
class scheduleSeries
{
public:
    struct occurrence
    {
        QDateTime start;
        QDateTime end;
    };

    scheduleSeries(const QJsonObject& schedule, const QTimeZone& zone);

    bool isValid() const { return m_start.isValid() && m_end.isValid(); }
    // The first occurrence that starts after now; none when the series has ended.
    std::optional<occurrence> nextAfter(const QDateTime& now) const;
    // Whether an occurrence may still run at or after now.
    bool isCurrent(const QDateTime& now) const;
    // Whether the series may have an occurrence in [from, to): its first
    // start before to and it has not ended before from.
    bool mayMeet(const QDateTime& from, const QDateTime& to) const;

private:
    bool repeats() const;
    // The n-th occurrence (0: the first); none past the series' end.
    std::optional<occurrence> nth(qint64 n) const;
    // A first n that is at most the index of the first occurrence after now.
    qint64 firstCandidate(const QDateTime& now) const;
    std::optional<occurrence> nextWorkday(const QDateTime& now) const;

    QDateTime m_start;
    QDateTime m_end;
    QDateTime m_until;
    QString m_repeat;
    int m_every = 1;
};
