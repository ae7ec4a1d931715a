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
// running, nothing of them reaches the cleaned cache.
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

    explicit lookupCache(int missRetrySeconds = 60);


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
    // The look-up failed: the number is asked again next time.
    void fail(const QString& key, quint64 generation);
    void clear();

private:
    struct entry
    {
        std::optional<record> found;
        qint64 lastCheck = 0;
        bool openPending = false;
        bool answered = false;
    };

    int m_missRetrySeconds;
    quint64 m_generation = 0;
    QHash<QString, entry> m_entries;
};

} // namespace zuv
