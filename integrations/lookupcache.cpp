#include "integrations/lookupcache.h"

#include <cstdlib>

namespace zuv {

lookupCache::lookupCache(int missRetrySeconds)
    : m_missRetrySeconds(missRetrySeconds)
{
}

lookupCache::step lookupCache::check(const QString& key, qint64 now, bool autoOpen, qint64* elapsed)
{
    const auto at = m_entries.find(key);
    if (at != m_entries.end()) {
        if (at->found)
            return step::report;
        const qint64 since = std::llabs(now - at->lastCheck);
        if (since <= m_missRetrySeconds) {
            if (elapsed)
                *elapsed = since;
            at->openPending = at->openPending || autoOpen;
            return step::wait;
        }
    }
    entry& asked = m_entries[key];
    asked.lastCheck = now;
    asked.openPending = false;
    asked.answered = false;
    return step::send;
}

std::optional<lookupCache::record> lookupCache::found(const QString& key) const
{
    const auto at = m_entries.constFind(key);
    return at == m_entries.constEnd() ? std::nullopt : at->found;
}

bool lookupCache::finish(const QString& key, quint64 generation, const std::optional<record>& found,
                         bool* pendingOpen)
{
    if (generation != m_generation)
        return false;
    entry& ended = m_entries[key];
    if (pendingOpen)
        *pendingOpen = ended.openPending;
    ended.openPending = false;
    ended.found = found;
    ended.answered = true;
    return true;
}

bool lookupCache::answered(const QString& key) const
{
    const auto at = m_entries.constFind(key);
    return at != m_entries.constEnd() && at->answered;
}

void lookupCache::fail(const QString& key, quint64 generation)
{
    if (generation == m_generation)
        m_entries.remove(key);
}

void lookupCache::clear()
{
    m_entries.clear();
    ++m_generation;
}

} // namespace zuv
