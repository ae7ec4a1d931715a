#include "base/workerthread.h"

#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// A worker that notes the thread it is destroyed on, and can be held inside
// a call until the test lets it go (a library call that hangs).
class probeWorker : public QObject
{
public:
    ~probeWorker() override { *m_destroyedOn = QThread::currentThread(); }

    // Runs on the worker's thread: waits for release, then ends the thread.
    void hang(QSemaphore& release)
    {
        release.acquire();
        thread()->quit();
    }

    std::atomic<QThread*>* m_destroyedOn = nullptr;
};

} // namespace

// The worker's thread: a bounded wait, the worker freed on its own thread,
// and a thread that does not end in time left running, never destroyed under
// it and cleaned up once it ends.
class tst_workerthread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neverStartedFreesTheWorkerAtOnce();
    void endedThreadTakesItsWorker();
    void stuckThreadIsLeftToEndOnItsOwn();
};

void tst_workerthread::neverStartedFreesTheWorkerAtOnce()
{
    std::atomic<QThread*> destroyedOn = nullptr;
    auto* worker = new probeWorker;
    worker->m_destroyedOn = &destroyedOn;
    {
        zuv::workerThread thread(worker, QStringLiteral("probe"));
        QVERIFY(!thread.isStarted());
        QVERIFY(thread.wait(0));
    }
    QCOMPARE(destroyedOn.load(), QThread::currentThread());
}

void tst_workerthread::endedThreadTakesItsWorker()
{
    std::atomic<QThread*> destroyedOn = nullptr;
    auto* worker = new probeWorker;
    worker->m_destroyedOn = &destroyedOn;
    QSemaphore release(1);
    QThread* ran = nullptr;
    {
        zuv::workerThread thread(worker, QStringLiteral("probe"));
        thread.start();
        ran = thread.thread();
        QMetaObject::invokeMethod(worker, [worker, &release] { worker->hang(release); }, Qt::QueuedConnection);
        QVERIFY(thread.wait(-1));
        QCOMPARE(destroyedOn.load(), ran);
    }
}

void tst_workerthread::stuckThreadIsLeftToEndOnItsOwn()
{
    std::atomic<QThread*> destroyedOn = nullptr;
    auto* worker = new probeWorker;
    worker->m_destroyedOn = &destroyedOn;
    QSemaphore release(0);
    QPointer<QThread> ran;
    {
        zuv::workerThread thread(worker, QStringLiteral("probe"));
        thread.start();
        ran = thread.thread();
        QMetaObject::invokeMethod(worker, [worker, &release] { worker->hang(release); }, Qt::QueuedConnection);
        // The worker cannot return before the release: no time makes this pass by chance.
        QVERIFY(!thread.wait(10));
    }
    // The owner is gone; the thread still runs, its object with it.
    QVERIFY(!ran.isNull());
    QVERIFY(ran->isRunning());
    QCOMPARE(destroyedOn.load(), nullptr);

    release.release();
    QTRY_VERIFY(ran.isNull());
    QVERIFY(destroyedOn.load() != nullptr);
    QVERIFY(destroyedOn.load() != QThread::currentThread());
}

QTEST_GUILESS_MAIN(tst_workerthread)
#include "tst_workerthread.moc"
