/*
 * Decides for each record whether it passes or is only counted. pass() first closes the windows
 * that have ended, handing their counts to the caller, and then looks the record up in the hash of
 * open windows. One mutex covers the whole call, and endWindows() relies on it being held.
 */
#include "base/repeatfilter.h"

#include <QMutexLocker>

#include <limits>

namespace zuv {

size_t qHash(const repeatFilter::record& record, size_t seed)
{
    return qHashMulti(seed, record.level, record.moduleName, record.description, record.data);
}

bool repeatFilter::pass(const record& made, qint64 nowMs, QList<summary>* due)
{
    QMutexLocker lock(&m_mutex);
    // A clock set back ends every window rather than stretching them.
    if (!m_windows.isEmpty() && (nowMs >= m_nextEndMs || nowMs < m_lastMs))
        endWindows(nowMs < m_lastMs ? std::numeric_limits<qint64>::max() : nowMs, due);
    m_lastMs = nowMs;
    const auto found = m_windows.find(made);
    if (found != m_windows.end()) {
        // The first copy was counted at insertion, so with a limit of 50 another 49 pass here and
        // the 51st is held back.
        if (found->passed < m_passed) {
            ++found->passed;
            return true;
        }
        ++found->heldBack;
        return false;
    }
    if (m_windows.size() >= followedRecords || made.description.size() + made.data.size() > longestFollowed)
        return true;
    // An empty hash leaves no valid end to compare with, so the new window sets it.
    if (m_windows.isEmpty() || nowMs + windowMs < m_nextEndMs)
        m_nextEndMs = nowMs + windowMs;
    m_windows.insert(made, window{nowMs + windowMs, 1, 0});
    return true;
}

void repeatFilter::endWindows(qint64 nowMs, QList<summary>* due)
{
    m_nextEndMs = std::numeric_limits<qint64>::max();
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (it->endMs > nowMs) {
            m_nextEndMs = qMin(m_nextEndMs, it->endMs);
            ++it;
            continue;
        }
        if (it->heldBack > 0)
            due->append(summary{it.key(), it->heldBack});
        it = m_windows.erase(it);
    }
}

} // namespace zuv
