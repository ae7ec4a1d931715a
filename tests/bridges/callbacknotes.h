#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <thread>

// What a stand-in kit's callbacks saw, one line of text each, noted on the
// kit's threads and read by the test; and whether any came on the thread
// that made the kit (a kit calls back from threads of its own).
class callbackNotes
{
public:
    // The notes of the process; the thread that asks first is the test's.
    static callbackNotes& instance();

    void note(const QString& text);
    // The notes so far, once count have come or a bounded wait is over (a
    // shortfall shows where the test compares); they are forgotten.
    QStringList take(qsizetype count);
    bool cameOnTestThread();

private:
    callbackNotes() = default;

    std::mutex m_mutex;
    QStringList m_notes;
    bool m_onTestThread = false;
    const std::thread::id m_testThread = std::this_thread::get_id();
};
