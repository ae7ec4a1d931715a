// Logger throughput: records per second from one thread and from eight, until
// every record is in the file, against a baseline that makes the same lines
// and writes each with its own write call under a lock (the logger before its
// writer thread).
// Run by hand: build-release/bench/bench_logger [records]
#include "base/logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString data = QStringLiteral("{\"id\":42,\"state\":\"ringing\"}");

QString description(int i, int thread)
{
    return QStringLiteral("record %1 of thread %2").arg(i).arg(thread);
}

void logMany(int count, int thread)
{
    zuv::logger* log = zuv::logger::instance();
    for (int i = 0; i < count; ++i)
        log->info("bench", description(i, thread), data);
}

// One write call per record, under one lock, with the same line.
class baselineLog
{
public:
    explicit baselineLog(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~baselineLog() { ::close(m_fd); }

    void logMany(int count, int thread)
    {
        const QByteArray threadId = QByteArray::number(gettid());
        for (int i = 0; i < count; ++i) {
            const QByteArray line = QDateTime::currentDateTime().toString("dd-MM-yyyy hh:mm:ss").toUtf8()
                                    + "\x1f 0\x1f " + threadId + "\x1f bench\x1f " + description(i, thread).toUtf8()
                                    + "\x1f " + data.toUtf8() + "\x1e\n";
            std::lock_guard lock(m_mutex);
            if (::write(m_fd, line.constData(), size_t(line.size())) != line.size())
                return;
        }
    }

private:
    int m_fd;
    std::mutex m_mutex;
};

// Records per second of work spread over threads (each gets its share).
double rate(int records, int threads, const std::function<void(int count, int thread)>& work,
            const std::function<void()>& finish)
{
    QList<QThread*> workers;
    for (int t = 0; t < threads; ++t)
        workers << QThread::create([&work, records, threads, t] { work(records / threads, t); });
    QElapsedTimer timer;
    timer.start();
    for (QThread* worker : workers)
        worker->start();
    for (QThread* worker : workers) {
        worker->wait();
        delete worker;
    }
    finish();
    return records * 1e9 / double(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // The console copy of each record would dominate the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QByteArray(argv[1]).toInt() : 400000;
    baselineLog baseline(home.filePath("baseline.log"));
    zuv::logger* log = zuv::logger::instance();

    QTextStream out(stdout);
    for (const int threads : {1, 8}) {
        const double logged = rate(records, threads, logMany, [log] { log->flush(); });
        // The viewer's lists are filled on the main thread afterwards, outside the figure.
        QCoreApplication::processEvents();
        const double plain = rate(records, threads, [&baseline](int count, int thread) {
            baseline.logMany(count, thread);
        }, [] {});
        out << threads << (threads == 1 ? " thread: " : " threads: ") << qint64(logged) << " records/s, baseline "
            << qint64(plain) << " records/s, ratio " << QString::number(logged / plain, 'f', 2) << Qt::endl;
    }
    return 0;
}
