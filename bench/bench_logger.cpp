// Logger throughput: records per second from one thread and from eight.
// Run by hand: build-release/bench/bench_logger [records]
#include "app/base/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

void logMany(int count, int thread)
{
    zuv::logger* log = zuv::logger::instance();
    for (int i = 0; i < count; ++i)
        log->info("bench", QStringLiteral("record %1 of thread %2").arg(i).arg(thread), "{\"id\":42,\"state\":\"ringing\"}");
}

void report(const char* what, int records, qint64 nanoseconds)
{
    QTextStream(stdout) << what << ": " << records << " records in " << nanoseconds / 1000000 << " ms, "
                        << qint64(records * 1e9 / nanoseconds) << " records/s\n";
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // The console copy of each record would dominate the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

    QElapsedTimer timer;
    timer.start();
    logMany(records, 0);
    report("1 thread (file)", records, timer.nsecsElapsed());
    timer.restart();
    QCoreApplication::processEvents();
    report("  then the lists on the main thread", records, timer.nsecsElapsed());

    constexpr int threads = 8;
    QList<QThread*> workers;
    for (int t = 0; t < threads; ++t)
        workers << QThread::create([t, records] { logMany(records / threads, t + 1); });
    timer.restart();
    for (QThread* worker : workers)
        worker->start();
    for (QThread* worker : workers) {
        worker->wait();
        delete worker;
    }
    report("8 threads (file)", records, timer.nsecsElapsed());
    timer.restart();
    QCoreApplication::processEvents();
    report("  then the lists on the main thread", records, timer.nsecsElapsed());
    return 0;
}
