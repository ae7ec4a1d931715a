/*
 * Holds back repeated and excess messages with two limits that must both have room: a time per
 * normalised message and a count for the current period. Each call first drops what has expired at
 * nowMs, then tests, and records only what it lets through.
 */
#include "base/eventthrottle.h"

namespace zuv {

bool eventThrottle::allow(const QString& moduleName, const QString& message, qint64 nowMs)
{
    forgetOld(nowMs);
    const QString id = key(moduleName, message);
    if (m_sent.contains(id) || m_sentInPeriod >= eventsPerPeriod)
        return false;
    m_sent.insert(id, nowMs);
    ++m_sentInPeriod;
    return true;
}

QString eventThrottle::key(const QString& moduleName, const QString& message)
{
    // The line break keeps module "a" with text "bc" apart from module "ab" with text "c".
    QString id = moduleName + QLatin1Char('\n');
    id.reserve(id.size() + message.size());
    for (const QChar character : message) {
        // A run of digits becomes one '#', whatever its length: "port 5060" and "port 80" both
        // give "port #".
        if (!character.isDigit())
            id += character;
        else if (!id.endsWith(QLatin1Char('#')))
            id += QLatin1Char('#');
    }
    return id;
}

// A clock set back starts afresh rather than holding events back for as long.
void eventThrottle::forgetOld(qint64 nowMs)
{
    if (nowMs < m_periodStartMs || nowMs - m_periodStartMs >= periodMs) {
        m_periodStartMs = nowMs;
        m_sentInPeriod = 0;
    }
    m_sent.removeIf([nowMs](const QHash<QString, qint64>::iterator& sent) {
        return nowMs < sent.value() || nowMs - sent.value() >= messageWindowMs;
    });
}

} // namespace zuv
