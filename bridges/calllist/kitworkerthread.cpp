#include "kitworkerthread.h"

namespace zuv {

kitWorkerThread::~kitWorkerThread()
{
    m_thread.wait();
}

void kitWorkerThread::startWorker()
{
    if (m_thread.isRunning())
        return;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // By name: the worker's own init, queued to run on that thread.
    QMetaObject::invokeMethod(m_worker, "init", Qt::QueuedConnection);
}

} // namespace zuv
