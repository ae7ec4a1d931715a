#pragma once

#include <QString>

class QObject;
class QThread;

namespace zuv {

// The thread of one worker object, which goes on that thread as the thread
// ends. Its owner asks the worker to end the thread and waits for it with a
// bound. A thread still running when its owner goes is neither terminated
// (it may be inside a library call, holding the library's locks) nor
// destroyed while it runs: it is left to end on its own, and its thread
// object goes once it has.
class workerThread
{
public:
    // Takes the worker, which has no parent; name: the thread's, for the log.
    workerThread(QObject* worker, const QString& name);
    ~workerThread();
    workerThread(const workerThread&) = delete;
    workerThread& operator=(const workerThread&) = delete;

    // Moves the worker to the thread and starts it; once only.
    void start();
    bool isStarted() const { return m_started; }
    // Waits at most waitMs for the thread to end; true when it has ended or
    // never started, else false and a warning in the log.
    bool wait(int waitMs);
    // Outlives the owner while the thread runs: the worker's last signal
    // quits it here, never through the owner.
    QThread* thread() const { return m_thread; }

private:
    void leaveRunning();

    QThread* m_thread;
    QObject* m_worker;
    bool m_started = false;
};

} // namespace zuv
