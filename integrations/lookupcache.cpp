/*
 * Remembers by key what a look-up found, when it was asked and how often it failed in a row.
 * check() decides between answering, waiting and sending; after a send the caller must end the
 * look-up with finish() or fail(), passing the generation it had at the start, so that answers
 * from before a clear() are ignored.
 */
#include "integrations/lookupcache.h"

#include <algorithm>
#include <cstdlib>

namespace zuv {

lookupCache::lookupCache(int missRetrySeconds, onFailure failed)
    : m_missRetrySeconds(missRetrySeconds)
    , m_onFailure(failed)
{
}

lookupCache::step lookupCache::check(const QString& key, qint64 now, bool autoOpen, qint64* elapsed)
{
    const auto at = m_entries.find(key);
    if (at != m_entries.end()) {
        if (at->found)
            return step::report;
        // The absolute value keeps a clock that was set back from blocking a number for long: 100
        // seconds back counts as 100 elapsed, and with the default of 60 the number is asked
        // again.
        const qint64 since = std::llabs(now - at->lastCheck);
        if (since <= retrySeconds(*at)) {
            if (elapsed)
                *elapsed = since;
            at->openPending = at->openPending || autoOpen;
            return step::wait;
        }
    }
    // The failures count is left alone here, so a retry that fails again waits longer; finish()
    // sets it back to zero.
    entry& asked = m_entries[key];
    asked.lastCheck = now;
    asked.openPending = false;
    asked.answered = false;
    asked.failed = false;
    return step::send;
}

qint64 lookupCache::retrySeconds(const entry& asked) const
{
    if (!asked.failed)
        return m_missRetrySeconds;
    // Failures 1, 2 and 3 give 4, 8 and 16 seconds; the eighth would give 512 and is held at 300.
    // The cap of 16 keeps the shift within range however long the service is down.
    const int doublings = std::min(asked.failures - 1, 16);
    return std::min(firstFailureSeconds << doublings, longestFailureSeconds);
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
    ended.failures = 0;
    ended.failed = false;
    return true;
}

bool lookupCache::answered(const QString& key) const
{
    const auto at = m_entries.constFind(key);
    return at != m_entries.constEnd() && at->answered;
}

void lookupCache::fail(const QString& key, quint64 generation)
{
    const auto at = m_entries.find(key);
    if (generation != m_generation || at == m_entries.end())
        return;
    if (m_onFailure == onFailure::askAgain) {
        m_entries.erase(at);
        return;
    }
    at->found.reset();
    at->openPending = false;
    at->answered = false;
    at->failed = true;
    ++at->failures;
}

void lookupCache::clear()
{
    m_entries.clear();
    ++m_generation;
}

} // namespace zuv
