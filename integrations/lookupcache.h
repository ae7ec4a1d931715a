#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace zuv {

// A number-keyed connector's memory of its look-ups: a found record is
// answered from here until the cache is cleaned; a number not found is not
// asked again within the retry time; a failed look-up leaves nothing, so the
// next one asks again. A look-up holds only its key and the cache's
// generation: cleaning the cache drops the answers of look-ups still
// running, nothing of them reaches the cleaned cache. With backOff, a failed
// look-up is asked again only after a wait that doubles with each failure
// in a row, so that a service that is down is not asked on every call
// change; otherwise at once.
class lookupCache
{
public:
    struct record
    {
        QString name;
        QString url;
    };
    // What a look-up does next.
    enum class step { report, wait, send };

    // The wait after the first failure in a row, and the longest one.
    static constexpr qint64 firstFailureSeconds = 4;
    static constexpr qint64 longestFailureSeconds = 300;

    enum class onFailure { askAgain, backOff };

    explicit lookupCache(int missRetrySeconds = 60, onFailure failed = onFailure::askAgain);

    // now: seconds since the epoch. report: found() holds the record; wait:
    // the number was asked within the retry time (an autoOpen look-up is
    // kept for the answer); send: the look-up is under way from now.
    // elapsed: seconds since the number was last asked (wait only).
    step check(const QString& key, qint64 now, bool autoOpen, qint64* elapsed = nullptr);
    std::optional<record> found(const QString& key) const;
    // Whether the last look-up of key has ended (found or not): a wait is
    // then a known miss, not a look-up still running.
    bool answered(const QString& key) const;
    quint64 generation() const { return m_generation; }

    // The look-up of key begun in generation ended with found (nullopt: not
    // found). False when the cache was cleaned since; pendingOpen: a later
    // autoOpen look-up waited for this answer.
    bool finish(const QString& key, quint64 generation, const std::optional<record>& found,
                bool* pendingOpen = nullptr);
    // The look-up failed: the number is asked again next time, or after the
    // back-off.
    void fail(const QString& key, quint64 generation);
    void clear();

private:
    struct entry
    {
        std::optional<record> found;
        qint64 lastCheck = 0;
        bool openPending = false;
        bool answered = false;
        // Failures in a row; the last look-up failed while non-zero and
        // nothing is running.
        int failures = 0;
        bool failed = false;
    };

    // How long after asking the entry waits before asking again.
    qint64 retrySeconds(const entry& asked) const;

    int m_missRetrySeconds;
    onFailure m_onFailure;
    quint64 m_generation = 0;
    QHash<QString, entry> m_entries;
};

} // namespace zuv
