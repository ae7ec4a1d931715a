#pragma once

#include <QHash>
#include <QString>

namespace zuv {

// Decides which error records become crash-report events: one event per
// distinct message within a window, and no more than a few events in all
// per period, so that a message repeated in a loop or a burst of failures
// sends a handful of events, not hundreds. Not thread-safe: the caller locks.
class eventThrottle
{
public:
    static constexpr qint64 messageWindowMs = 60 * 60 * 1000;
    static constexpr qint64 periodMs = 10 * 60 * 1000;
    static constexpr int eventsPerPeriod = 10;

    // Whether the message (module and text) made at nowMs (milliseconds)
    // goes out as an event; a message held back leaves no trace, so it may
    // go once the period has room again. Digits do not tell messages apart:
    // "port 5060" and "port 5062" are one message.
    bool allow(const QString& moduleName, const QString& message, qint64 nowMs);

private:
    static QString key(const QString& moduleName, const QString& message);
    void forgetOld(qint64 nowMs);

    // When each message last went out.
    QHash<QString, qint64> m_sent;
    qint64 m_periodStartMs = 0;
    int m_sentInPeriod = 0;
};

} // namespace zuv
