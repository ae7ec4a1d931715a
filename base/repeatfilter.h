#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

namespace zuv {

// Holds back records that repeat: within a window that starts at a record's
// first appearance, the same record (level, module, description and data)
// passes only a few times; the repeats held back are summed up once the
// window has ended, as the next record passes. Safe to call from any thread.
class repeatFilter
{
public:
    struct record
    {
        int level = 0;
        QString moduleName;
        QString description;
        QString data;

        bool operator==(const record& other) const = default;
    };
    // A record that was held back `repeats` times in its last window.
    struct summary
    {
        record repeated;
        int repeats = 0;
    };

    // A flood, not an ordinary run of the same record (reconnections, rows
    // of a list): tests and people count those.
    static constexpr qint64 windowMs = 1000;
    // Copies of one record that pass within its window, unless the filter
    // is made with another number.
    static constexpr int passedPerWindow = 50;

    explicit repeatFilter(int passed = passedPerWindow)
        : m_passed(passed)
    {
    }
    // Records followed at once: more distinct ones within a window are not
    // held back, so the filter keeps a bounded memory.
    static constexpr int followedRecords = 256;
    // Longer records are not followed: they rarely repeat, and holding them
    // would cost more than they save.
    static constexpr qsizetype longestFollowed = 4096;

    // Whether the record made at nowMs (milliseconds, any steady origin)
    // passes. The summaries of windows that have ended by then are added to
    // `due`, to be written before the record.
    bool pass(const record& made, qint64 nowMs, QList<summary>* due);

private:
    struct window
    {
        qint64 endMs = 0;
        int passed = 0;
        int heldBack = 0;
    };

    void endWindows(qint64 nowMs, QList<summary>* due);

    const int m_passed;
    QMutex m_mutex;
    QHash<record, window> m_windows;
    // The earliest end of a window followed; no window ends before.
    qint64 m_nextEndMs = 0;
    qint64 m_lastMs = 0;
};

size_t qHash(const repeatFilter::record& record, size_t seed = 0);

} // namespace zuv
