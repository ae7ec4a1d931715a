#include "base/localclock.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <chrono>

namespace zuv {

namespace {

using steadyClock = std::chrono::steady_clock;

// How long a span is trusted before the zone is asked again.
constexpr auto spanLifetime = std::chrono::seconds(1);
// A span reaches at most a day either side of its instant: where the zone
// names no change (UTC) or is not the one the C library reads, only two
// changes within a day, which no zone has, could then go unseen.
constexpr qint64 widestHalfSpan = qint64(24) * 60 * 60 * 1000;

// The C library's offset at that instant, through Qt as toLocalTime.
int libraryOffset(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toLocalTime().offsetFromUtc();
}

// Instants from..to-1 share offset.
struct offsetSpan
{
    qint64 from = 0;
    qint64 to = 0;
    int offset = 0;
    steadyClock::time_point takenAt;

    bool covers(qint64 msecs, steadyClock::time_point now) const
    {
        return msecs >= from && msecs < to && now - takenAt < spanLifetime;
    }
};

// The span between the zone's changes around msecs, no wider than a day
// either way; a single instant where the ends disagree with the C library.
offsetSpan spanAround(qint64 msecs, steadyClock::time_point now)
{
    const int offset = libraryOffset(msecs);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    // A change exactly at msecs starts the span.
    const QDateTime changed = zone.previousTransition(at.addMSecs(1)).atUtc;
    const QDateTime changes = zone.nextTransition(at).atUtc;
    qint64 from = msecs - widestHalfSpan;
    qint64 to = msecs + widestHalfSpan;
    if (changed.isValid())
        from = std::max(from, changed.toMSecsSinceEpoch());
    if (changes.isValid())
        to = std::min(to, changes.toMSecsSinceEpoch());
    if (libraryOffset(from) != offset || libraryOffset(to - 1) != offset)
        return {msecs, msecs + 1, offset, now};
    return {from, to, offset, now};
}

} // namespace

QDateTime localClock::toLocal(const QDateTime& when)
{
    if (!when.isValid())
        return when.toLocalTime();
    // A few spans, since the instants converted come in streams of their
    // own (a chat's messages, and today's date they are shown against).
    thread_local std::array<offsetSpan, 4> spans;
    thread_local std::size_t oldest = 0;
    const qint64 msecs = when.toMSecsSinceEpoch();
    const steadyClock::time_point now = steadyClock::now();
    auto found = std::find_if(spans.begin(), spans.end(),
                              [&](const offsetSpan& span) { return span.covers(msecs, now); });
    if (found == spans.end()) {
        found = spans.begin() + oldest;
        oldest = (oldest + 1) % spans.size();
        *found = spanAround(msecs, now);
    }
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, found->offset);
}

} // namespace zuv
