#pragma once

#include <QCoreApplication>
#include <QThread>

namespace zuv {

// The thread a bridge's kit worker (its only caller of the kit) runs on.
// The worker moves there and is initialised on the first start; the
// application's end asks it to shut down, and the thread ends once it says
// it has finished. The end of this object waits for that.
class kitWorkerThread
{
public:
    // Worker: a QObject with the slots init() and shutdown() and the
    // signal finished().
    template <class Worker>
    explicit kitWorkerThread(Worker& worker)
        : m_worker(&worker)
    {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &worker, &Worker::shutdown,
                         Qt::QueuedConnection);
        QObject::connect(&worker, &Worker::finished, &m_thread, &QThread::quit, Qt::DirectConnection);
    }
    ~kitWorkerThread();

    // Starts the worker once; later calls do nothing while it runs.
    void startWorker();
    QThread& thread() { return m_thread; }

private:
    QObject* const m_worker;
    QThread m_thread;
};

} // namespace zuv
