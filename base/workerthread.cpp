#include "base/workerthread.h"

#include "base/logger.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

namespace zuv {

namespace {

const QString threadModule = QStringLiteral("class zuv::workerThread");

} // namespace

workerThread::workerThread(QObject* worker, const QString& name)
    : m_thread(new QThread)
    , m_worker(worker)
{
    m_thread->setObjectName(name);
    // Deferred deletions still run as the thread ends, on that thread.
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
}

workerThread::~workerThread()
{
    if (!m_started) {
        delete m_worker;
        delete m_thread;
    } else if (m_thread->isFinished()) {
        delete m_thread;
    } else {
        leaveRunning();
    }
}

void workerThread::start()
{
    if (m_started)
        return;
    m_started = true;
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

bool workerThread::wait(int waitMs)
{
    if (!m_started || m_thread->wait(QDeadlineTimer(waitMs)))
        return true;
    logger::instance()->warning(threadModule, QStringLiteral("%1 thread did not end within %2 ms")
                                                  .arg(m_thread->objectName())
                                                  .arg(waitMs));
    return false;
}

// The thread object goes on this thread's next turn after the thread ended;
// at the program's end that turn may never come, and the object stays.
void workerThread::leaveRunning()
{
    logger::instance()->warning(threadModule,
                                QStringLiteral("%1 thread left to end on its own").arg(m_thread->objectName()));
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    // Ended in the meantime, perhaps before the connection: nothing is left to wait for.
    if (m_thread->isFinished())
        delete m_thread;
}

} // namespace zuv
