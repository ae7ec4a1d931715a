/*
 * Passes notes from kit threads to the test under one mutex.
 */
#include "callbacknotes.h"

#include "tests/support/timescale.h"

#include <QTest>

callbackNotes& callbackNotes::instance()
{
    static callbackNotes notes;
    return notes;
}

void callbackNotes::note(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_notes.append(text);
    m_onTestThread = m_onTestThread || std::this_thread::get_id() == m_testThread;
}

QStringList callbackNotes::take(qsizetype count)
{
    // The lock is held only for each look at the count, so callbacks can add notes while the test
    // waits.
    [[maybe_unused]] const bool arrived = QTest::qWaitFor([&] {
        std::lock_guard lock(m_mutex);
        return m_notes.size() >= count;
    }, scaledMs(10000));
    std::lock_guard lock(m_mutex);
    // Takes and empties the list under one lock, losing no note.
    return std::exchange(m_notes, {});
}

bool callbackNotes::cameOnTestThread()
{
    std::lock_guard lock(m_mutex);
    return m_onTestThread;
}
