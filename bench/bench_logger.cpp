// Logger throughput from one thread and from eight: records per second until
// every record is in the day file and in the log viewer's list. The baseline
// does the same work plainly: the same line, its time stamp formatted once a
// second per thread as the logger does, gathered under one lock and written
// in blocks; the newest records kept for a viewer, bounded as the logger
// bounds them, and put on the main thread into a bare list model under a
// view that filters by module. The ratio is what the logger adds (masking,
// the noise and repeat filters, the crash reporter, its item objects). A
// second figure times the viewer's list step on the main thread alone.
// Run by hand: build-rel/bench/bench_logger [records] [pairs]
#include "base/list.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logrecord.h"

#include "benchfigures.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <deque>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString moduleName = QStringLiteral("bench");
const QString data = QStringLiteral("{\"id\":42,\"state\":\"ringing\"}");

QString description(int i, int thread)
{
    return QStringLiteral("record %1 of thread %2").arg(i).arg(thread);
}

void logMany(int count, int thread)
{
    zuv::logger* log = zuv::logger::instance();
    for (int i = 0; i < count; ++i)
        log->info(moduleName, description(i, thread), data);
}

// Local time as the logger takes it: the zone's offset asked for, and the
// stamp's text formatted, once a second on each thread.
class secondStamp
{
public:
    QDateTime now()
    {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        if (ms / 1000 != m_second) {
            m_second = ms / 1000;
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
            m_offset = local.offsetFromUtc();
            m_text = local.toString("dd-MM-yyyy hh:mm:ss").toUtf8();
        }
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, m_offset);
    }
    const QByteArray& text() const { return m_text; }

private:
    qint64 m_second = -1;
    int m_offset = 0;
    QByteArray m_text;
};

struct plainRecord
{
    QDateTime dateTime;
    int level;
    QString moduleName;
    QString threadId;
    QString description;
    QString data;

    qsizetype textSize() const { return description.size() + data.size(); }
};

// The viewer's rows, newest first, with the roles a log view reads.
class plainRecordList : public QAbstractListModel
{
public:
    enum roles
    {
        DateTimeRole = Qt::UserRole + 1,
        TypeRole,
        ModuleNameRole,
        ThreadIdRole,
        DescriptionRole,
        DataRole,
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const plainRecord& row = m_rows.at(index.row());
        switch (role) {
        case DateTimeRole:
            return row.dateTime;
        case TypeRole:
            return zuv::logRecord::levelName(row.level);
        case ModuleNameRole:
            return row.moduleName;
        case ThreadIdRole:
            return row.threadId;
        case DescriptionRole:
            return row.description;
        case DataRole:
            return row.data;
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{DateTimeRole, "dateTime"},   {TypeRole, "type"},   {ModuleNameRole, "moduleName"},
                {ThreadIdRole, "threadId"},   {DescriptionRole, "description"}, {DataRole, "data"}};
    }

    const plainRecord& at(int row) const { return m_rows.at(row); }

    // The batch is oldest first, as it was logged.
    void prepend(const std::deque<plainRecord>& batch)
    {
        if (batch.empty())
            return;
        beginInsertRows(QModelIndex(), 0, int(batch.size()) - 1);
        QList<plainRecord> rows;
        rows.reserve(qsizetype(batch.size()) + m_rows.size());
        rows.append(QList<plainRecord>(batch.crbegin(), batch.crend()));
        rows.append(m_rows);
        m_rows.swap(rows);
        endInsertRows();
    }

    // Drops the oldest rows beyond what the logger keeps; returns the
    // characters that remain.
    qsizetype dropOldest(qsizetype characters)
    {
        qsizetype kept = m_rows.size();
        while (kept > 1 && (kept > zuv::logger::keptRecords || characters > zuv::logger::keptCharacters))
            characters -= m_rows.at(--kept).textSize();
        if (kept < m_rows.size()) {
            beginRemoveRows(QModelIndex(), int(kept), int(m_rows.size()) - 1);
            m_rows.resize(kept);
            endRemoveRows();
        }
        return characters;
    }

private:
    QList<plainRecord> m_rows;
};

// Shows the records of the modules that are ticked.
class moduleFilterView : public QSortFilterProxyModel
{
public:
    explicit moduleFilterView(const plainRecordList* records)
        : m_records(records)
    {
        setSourceModel(const_cast<plainRecordList*>(records));
    }

    void addModule(const QString& name) { m_checked.insert(name, true); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        return m_checked.value(m_records->at(row).moduleName, true);
    }

private:
    const plainRecordList* m_records;
    QHash<QString, bool> m_checked;
};

// A plain logger doing the same work: lines gathered under one lock and
// written in blocks, and the newest records handed to the viewer's list.
class baselineLog
{
public:
    baselineLog(const QString& path, QtMessageHandler console)
        : m_console(console)
        , m_path(QFile::encodeName(path))
        , m_fd(::open(m_path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600))
        , m_view(&m_list)
    {
    }
    ~baselineLog() { ::close(m_fd); }

    void log(const QString& module, const QString& text, const QString& detail)
    {
        thread_local secondStamp stamp;
        thread_local const QString threadId = QString::number(gettid());
        const QDateTime time = stamp.now();
        QByteArray line;
        line.reserve(64 + threadId.size() + module.size() + text.size() + detail.size());
        line += stamp.text();
        line += "\x1f 0\x1f ";
        line += threadId.toUtf8();
        line += "\x1f ";
        line += module.toUtf8();
        line += "\x1f ";
        line += text.toUtf8();
        line += "\x1f ";
        line += detail.toUtf8();
        line += "\x1e\n";
        passOn(stamp.text(), threadId, text, detail);
        plainRecord record{time, 0, module, threadId, text, detail};
        std::lock_guard lock(m_mutex);
        m_buffer += line;
        if (m_buffer.size() >= blockBytes)
            writeBuffer();
        m_pendingCharacters += record.textSize();
        m_pending.push_back(std::move(record));
        while (m_pending.size() > 1
               && (m_pending.size() > size_t(zuv::logger::keptRecords)
                   || m_pendingCharacters > zuv::logger::keptCharacters)) {
            m_pendingCharacters -= m_pending.front().textSize();
            m_pending.pop_front();
        }
    }

    void logMany(int count, int thread)
    {
        for (int i = 0; i < count; ++i)
            log(moduleName, description(i, thread), data);
    }

    void flush()
    {
        std::lock_guard lock(m_mutex);
        writeBuffer();
    }

    // On the main thread, as the logger's own step.
    void addPendingToList()
    {
        std::deque<plainRecord> batch;
        qsizetype characters = 0;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_pending);
            std::swap(characters, m_pendingCharacters);
        }
        for (const plainRecord& record : batch) {
            if (!m_knownModules.contains(record.moduleName)) {
                m_knownModules.insert(record.moduleName);
                m_view.addModule(record.moduleName);
            }
        }
        m_list.prepend(batch);
        m_keptCharacters = m_list.dropOldest(m_keptCharacters + characters);
    }

    int visibleRows() const { return m_view.rowCount(); }
    QString path() const { return QFile::decodeName(m_path); }

private:
    static constexpr qsizetype blockBytes = 64 * 1024;

    void writeBuffer()
    {
        if (m_buffer.isEmpty())
            return;
        if (::write(m_fd, m_buffer.constData(), size_t(m_buffer.size())) != m_buffer.size())
            QTextStream(stderr) << "baseline: short write\n";
        m_buffer.clear();
    }

    // The console copy, handed to the message handler installed before, as the logger does.
    void passOn(const QByteArray& clock, const QString& threadId, const QString& text, const QString& detail) const
    {
        QString line;
        line.reserve(clock.size() + threadId.size() + text.size() + detail.size() + 9);
        line += QLatin1String(clock.constData() + 11, clock.size() - 11);
        line += QLatin1String(" | ");
        line += threadId;
        line += QLatin1String(" | ");
        line += text;
        if (!detail.isEmpty()) {
            line += QLatin1String(" | ");
            line += detail;
        }
        m_console(QtDebugMsg, QMessageLogContext(), line);
    }

    QtMessageHandler m_console;
    QByteArray m_path;
    int m_fd;
    std::mutex m_mutex;
    QByteArray m_buffer;
    std::deque<plainRecord> m_pending;
    qsizetype m_pendingCharacters = 0;
    qsizetype m_keptCharacters = 0;
    QSet<QString> m_knownModules;
    plainRecordList m_list;
    moduleFilterView m_view;
};

struct roundCost
{
    double recordsPerSecond;
    double cpuNsPerRecord; // every thread of the process, the logger's writer included
};

// Work spread over threads (each gets its share), until finish() has run on
// this thread.
roundCost rate(int records, int threads, const std::function<void(int count, int thread)>& work,
               const std::function<void()>& finish)
{
    QList<QThread*> workers;
    for (int t = 0; t < threads; ++t)
        workers << QThread::create([&work, records, threads, t] { work(records / threads, t); });
    const double total = (records / threads) * threads;
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuStart = processCpuNs();
    for (QThread* worker : workers)
        worker->start();
    for (QThread* worker : workers) {
        worker->wait();
        delete worker;
    }
    finish();
    return {total * 1e9 / double(timer.nsecsElapsed()), double(processCpuNs() - cpuStart) / total};
}

double elapsedMs(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Keeps the day files from growing over the rounds; outside the figures.
void emptyFile(const QString& path)
{
    QFile::resize(path, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // The console copy of each record would dominate the figures: both sides
    // hand theirs to a handler that drops it.
    const QtMessageHandler silence = [](QtMsgType, const QMessageLogContext&, const QString&) {};
    qInstallMessageHandler(silence);
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    const int pairs = argc > 2 ? QByteArray(argv[2]).toInt() : 8;
    baselineLog baseline(home.filePath("baseline.log"), silence);
    zuv::logger* log = zuv::logger::instance();

    QTextStream out(stdout);
    out << records << " records a round, " << pairs << " pairs\n";
    for (const int threads : {1, 8}) {
        const QString who = threads == 1 ? QStringLiteral("1 thread") : QStringLiteral("%1 threads").arg(threads);
        benchFigure throughput(who + ", to the file and the viewer's list", "records/s", false);
        benchFigure cpu(who + ", CPU time of the process", "ns/record");
        benchFigure viewer(who + ", the viewer's list on the main thread", "ms");
        // keep: false for a first round, untimed, that opens the files and fills the lists to their bound.
        const auto program = [&](bool keep) {
            double listMs = 0;
            const roundCost cost = rate(records, threads, logMany, [&] {
                log->flush();
                listMs = elapsedMs([] { QCoreApplication::processEvents(); });
            });
            if (keep) {
                throughput.addProgram(cost.recordsPerSecond);
                cpu.addProgram(cost.cpuNsPerRecord);
                viewer.addProgram(listMs);
            }
            emptyFile(log->logFileName());
        };
        const auto plain = [&](bool keep) {
            double listMs = 0;
            const roundCost cost = rate(
                records, threads, [&baseline](int count, int thread) { baseline.logMany(count, thread); },
                [&] {
                    baseline.flush();
                    listMs = elapsedMs([&baseline] { baseline.addPendingToList(); });
                });
            if (keep) {
                throughput.addBaseline(cost.recordsPerSecond);
                cpu.addBaseline(cost.cpuNsPerRecord);
                viewer.addBaseline(listMs);
            }
            emptyFile(baseline.path());
        };
        program(false);
        plain(false);
        interleave(pairs, [&] { program(true); }, [&] { plain(true); });
        throughput.print(out, 0);
        cpu.print(out, 0);
        viewer.print(out, 2);
    }
    out << "viewer rows: logger " << log->visibleRecords()->count() << ", baseline " << baseline.visibleRows()
        << "\n";
    return 0;
}
