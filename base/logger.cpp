#include "base/logger.h"

#include "base/list.h"
#include "base/listproxy.h"
#include "base/logdayfile.h"
#include "base/logmodulename.h"
#include "base/logrecord.h"
#include "base/redaction.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "platform/platformlog.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QScopedValueRollback>
#include <QUrl>
#include <QThread>

#include <unistd.h>

#include <utility>

namespace zuv {

namespace {

constexpr auto qtModuleName = "qtInternals";
constexpr char fieldSeparator[] = "\x1f ";
constexpr char recordEnd[] = "\x1e\n";
constexpr int keptDays = 7;
// What the viewer reads of the end of a file: more than the list keeps.
constexpr qint64 tailBytes = 4 * logger::keptCharacters;

// Set while this thread runs the write steps: a Qt message raised there (by
// the file or model classes) must not come back into the logger.
thread_local bool t_writing = false;

QString currentThreadId()
{
    thread_local const QString id = QString::number(gettid());
    return id;
}

// Chatter of the audio libraries that would drown everything else.
bool isNoise(int level, const QString& moduleName, const QString& description, const QString& data)
{
    if (level != QtDebugMsg && level != QtInfoMsg)
        return false;
    // Each text has "buff" or "re-enter" whole in one field however it spans
    // the joined fields: most records are let through without joining them.
    const auto mayBeNoise = [](const QString& field) {
        return field.contains(QLatin1String("buff")) || field.contains(QLatin1String("re-enter"));
    };
    if (!mayBeNoise(moduleName) && !mayBeNoise(description) && !mayBeNoise(data))
        return false;
    static const QStringList noise = {"calloc buff:", "free buff", "re-enter static instance of"};
    const QString joined = moduleName + ' ' + description + ' ' + data;
    for (const QString& text : noise) {
        if (joined.contains(text))
            return true;
    }
    return false;
}

// Local time without the time-zone lookup for every record (glibc checks its
// zone file under a process-wide lock each time): each thread asks for the
// offset once a second.
QDateTime recordTime()
{
    thread_local qint64 second = -1;
    thread_local int offset = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now / 1000 != second) {
        second = now / 1000;
        offset = QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(now, Qt::OffsetFromUTC, offset);
}

// The time stamp changes once a second: each thread formats it only then.
QByteArray timeStamp(const QDateTime& dateTime)
{
    thread_local qint64 second = -1;
    thread_local QByteArray stamp;
    const qint64 now = dateTime.toSecsSinceEpoch();
    if (now != second) {
        second = now;
        stamp = dateTime.toString("dd-MM-yyyy hh:mm:ss").toUtf8();
    }
    return stamp;
}

QByteArray fileLine(const QDateTime& dateTime, int level, const QString& threadId,
                    const QString& moduleName, const QString& description, const QString& data)
{
    QByteArray line;
    // One allocation per line: Latin-1 fields take one byte a character, most text is that.
    line.reserve(64 + threadId.size() + moduleName.size() + description.size() + data.size());
    line += timeStamp(dateTime);
    line += fieldSeparator;
    line += QByteArray::number(level);
    line += fieldSeparator;
    line += threadId.toUtf8();
    line += fieldSeparator;
    line += moduleName.toUtf8();
    line += fieldSeparator;
    line += description.toUtf8();
    line += fieldSeparator;
    line += data.toUtf8();
    line += recordEnd;
    return line;
}

// Made for every record: one allocation, not one per joined piece.
QString consoleLine(const QDateTime& dateTime, const QString& threadId,
                    const QString& description, const QString& data)
{
    const QByteArray stamp = timeStamp(dateTime);
    const QLatin1StringView clock = QLatin1StringView(stamp).sliced(11);
    const QLatin1StringView separator(" | ");
    QString line;
    line.reserve(clock.size() + threadId.size() + description.size() + data.size() + 3 * separator.size());
    line.append(clock).append(separator).append(threadId).append(separator).append(description);
    if (!data.isEmpty())
        line.append(separator).append(data);
    return line;
}

// The end of the file up to size, from its first whole record on.
QByteArray readTail(QFile& file, qint64 size)
{
    const qint64 start = qMax<qint64>(0, size - tailBytes);
    if (start > 0 && !file.seek(start))
        return QByteArray();
    QByteArray content = file.read(size - start);
    if (start > 0) {
        const qsizetype firstEnd = content.indexOf(recordEnd);
        content.remove(0, firstEnd < 0 ? content.size() : firstEnd + qsizetype(sizeof recordEnd) - 1);
    }
    return content;
}

void logPlatformWarning(const QObject* source, const QString& description, const QString& data)
{
    logger::instance()->warning(logger::classModule(source), description, data);
}

// The platform classes log here from their first record on, also one made
// before anything else has used the log.
const bool platformLogPluggedIn = (platformLog::setWarningSink(&logPlatformWarning), true);

} // namespace

logger* logger::instance()
{
    static logger theLogger;
    return &theLogger;
}

QString logger::classModule(const QObject* object)
{
    return QStringLiteral("class ") + QString::fromLatin1(object->metaObject()->className());
}

logger::logger()
    : m_records(new list(this))
    , m_modulesNames(new list(this))
    , m_visibleRecords(new listProxy(this))
    , m_time(timeSource::system())
{
    // The lists are models that QML reads on the main thread, whichever
    // thread logs first.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    m_visibleRecords->setSourceModel(m_records);
    m_visibleRecords->setFilterFunction([this](int row) {
        const auto record = m_records->getAt(row).dynamicCast<logRecord>();
        if (!record)
            return true;
        const auto moduleName = m_modulesNames->getById(record->moduleName()).dynamicCast<logModuleName>();
        return !moduleName || moduleName->checked();
    });
    removeOldFiles();
    m_previousHandler = qInstallMessageHandler(&logger::messageHandler);
}

logger::~logger()
{
    qInstallMessageHandler(m_previousHandler);
}

void logger::flush()
{
    m_fileWriter.flush();
}

void logger::setTimeSource(timeSource* time)
{
    m_time.store(time);
    m_reporter.setTimeSource(time);
}

QString logger::currentLogFileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_currentLogFileName;
}

void logger::setLogWebsocketCallsEvents(bool value)
{
    if (m_logWebsocketCallsEvents == value)
        return;
    m_logWebsocketCallsEvents = value;
    Q_EMIT logWebsocketCallsEventsChanged();
}

void logger::setLogWebsocketQueuesEvents(bool value)
{
    if (m_logWebsocketQueuesEvents == value)
        return;
    m_logWebsocketQueuesEvents = value;
    Q_EMIT logWebsocketQueuesEventsChanged();
}

void logger::setLogIntegrationsEvents(bool value)
{
    if (m_logIntegrationsEvents == value)
        return;
    m_logIntegrationsEvents = value;
    Q_EMIT logIntegrationsEventsChanged();
}

void logger::info(const QString& moduleName, const QString& description, const QString& data)
{
    write(QtDebugMsg, moduleName, description, data, QMessageLogContext());
}

void logger::debug(const QString& moduleName, const QString& description, const QString& data)
{
    write(QtDebugMsg, moduleName, description, data, QMessageLogContext());
}

void logger::warning(const QString& moduleName, const QString& description, const QString& data)
{
    write(QtWarningMsg, moduleName, description, data, QMessageLogContext());
}

void logger::error(const QString& moduleName, const QString& description, const QString& data)
{
    write(QtCriticalMsg, moduleName, description, data, QMessageLogContext());
}

QString logger::logFileName() const
{
    const QString folder = logFilePath();
    return folder.isEmpty() ? QString() : folder + '/' + QDate::currentDate().toString("dd-MM-yyyy") + ".log";
}

QString logger::logFilePath() const
{
    const QString base = utility::localDir();
    if (base.isEmpty())
        return QString();
    const QString path = base + "/logs";
    QDir().mkdir(path);
    return path;
}

void logger::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logger* self = instance();
    if (t_writing) {
        if (self->m_previousHandler)
            self->m_previousHandler(type, context, message);
        return;
    }
    self->write(type, QString::fromUtf8(context.file), message, QString(), context);
}

// The line is made on the calling thread, outside any lock, and queued for
// the writer thread; only the first record of a day takes the logger's mutex,
// to move to the new day file.
void logger::write(int level, const QString& moduleName, const QString& description,
                   const QString& data, const QMessageLogContext& context)
{
    if (isNoise(level, moduleName, description, data))
        return;
    const entry record{recordTime(),
                       level,
                       moduleName.isEmpty() ? QString::fromLatin1(qtModuleName) : moduleName,
                       currentThreadId(),
                       redaction::mask(description),
                       redaction::mask(data)};
    if (passesRepeats(record))
        writeEntry(record, context);
}

bool logger::passesRepeats(const entry& record)
{
    const qint64 nowMs = m_time.load()->now().toMSecsSinceEpoch();
    QList<repeatFilter::summary> repeats;
    QList<repeatFilter::summary> floods;
    // A repeat held back is not counted again against its module; a flood
    // of one level does not hold back the module's records of another.
    const bool passes = m_repeats.pass({record.level, record.moduleName, record.description, record.data}, nowMs,
                                       &repeats) &&
        m_moduleFlood.pass({record.level, record.moduleName, {}, {}}, nowMs, &floods);
    for (const repeatFilter::summary& summary : std::as_const(repeats)) {
        const repeatFilter::record& repeated = summary.repeated;
        writeEntry({recordTime(), repeated.level, repeated.moduleName, currentThreadId(), repeated.description,
                    QStringLiteral("repeated %1 more times").arg(summary.repeats)},
                   QMessageLogContext());
    }
    for (const repeatFilter::summary& summary : std::as_const(floods))
        writeEntry({recordTime(), QtWarningMsg, summary.repeated.moduleName, currentThreadId(),
                    QStringLiteral("log flood"), QStringLiteral("%1 more records held back").arg(summary.repeats)},
                   QMessageLogContext());
    return passes;
}

void logger::writeEntry(const entry& record, const QMessageLogContext& context)
{
    bool dayChanged = false;
    {
        const QScopedValueRollback writing(t_writing, true);
        dayChanged = switchDayFile(record.dateTime.date());
        keepRecord(record, fileLine(record.dateTime, record.level, record.threadId, record.moduleName,
                                    record.description, record.data));
        m_reporter.report(record.level, record.moduleName, record.description);
        passOn(record, context);
    }
    if (dayChanged)
        Q_EMIT currentLogFileNameChanged();
}

void logger::passOn(const entry& record, const QMessageLogContext& context) const
{
    if (m_previousHandler) {
        m_previousHandler(QtMsgType(record.level), context,
                          consoleLine(record.dateTime, record.threadId, record.description, record.data));
    }
}

// Moves to the new day's file at the first record of a day, and clears out
// old files then, rather than scanning the folder for every record. A record
// made just before midnight and queued just after stays in the new file.
bool logger::switchDayFile(const QDate& day)
{
    const qint64 julianDay = day.toJulianDay();
    if (julianDay <= m_currentDay.load(std::memory_order_acquire))
        return false;
    QMutexLocker lock(&m_mutex);
    const qint64 current = m_currentDay.load();
    if (julianDay <= current)
        return false;
    if (current != 0)
        removeOldFiles();
    const QString fileName = logFileName();
    if (fileName != m_dayFileName) {
        m_dayFileName = fileName;
        m_fileWriter.setFile(QFile::encodeName(fileName));
    }
    m_currentDay.store(julianDay, std::memory_order_release);
    // The viewer's file stays while it shows an older one.
    if (m_suspended || m_dayFileName == m_currentLogFileName)
        return false;
    m_currentLogFileName = m_dayFileName;
    return true;
}

// Age is taken from the last modification: Linux file systems do not all keep
// a creation time, and a day file is last written on its own day.
void logger::removeOldFiles() const
{
    const QString path = logFilePath();
    if (path.isEmpty())
        return;
    const QDateTime limit = QDateTime::currentDateTime().addDays(-keptDays);
    const QFileInfoList files = QDir(path).entryInfoList({"*.log"}, QDir::Files);
    for (const QFileInfo& file : files) {
        if (file.lastModified() < limit)
            QFile::remove(file.absoluteFilePath());
    }
}

// The lists are models read on the main thread. Records reach them on its
// next turn of the event loop, in batches: a view over a list pays for every
// insertion with work in the list's size, so one insertion per burst of
// records keeps a long log cheap. The line is queued for the file under the
// same lock: the viewer, flushing the file under it, finds every record
// either in the file or in the pending batch, never in both.
void logger::keepRecord(const entry& record, const QByteArray& line)
{
    QMutexLocker lock(&m_pendingMutex);
    m_fileWriter.append(line);
    if (m_suspended)
        return;
    m_pending.push_back(record);
    m_pendingCharacters += logRecord::textSize(record.description, record.data);
    // Bounded like the list while the main thread is busy: the file has them all.
    while (m_pending.size() > 1
           && (m_pending.size() > size_t(keptRecords) || m_pendingCharacters > keptCharacters)) {
        m_pendingCharacters -= logRecord::textSize(m_pending.front().description, m_pending.front().data);
        m_pending.pop_front();
    }
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    // An application object that ends with the flush still queued drops it
    // (the restart loop builds a new one); the next record then asks again.
    qAddPostRoutine(&logger::flushDropped);
    QMetaObject::invokeMethod(this, &logger::addPendingToLists, Qt::QueuedConnection);
}

void logger::flushDropped()
{
    logger* self = instance();
    QMutexLocker lock(&self->m_pendingMutex);
    self->m_flushQueued = false;
}

void logger::addPendingToLists()
{
    std::deque<entry> batch;
    {
        QMutexLocker lock(&m_pendingMutex);
        batch.swap(m_pending);
        m_keptCharacters += m_pendingCharacters;
        m_pendingCharacters = 0;
        m_flushQueued = false;
        qRemovePostRoutine(&logger::flushDropped);
    }
    QList<QSharedPointer<listItem>> newestFirst;
    newestFirst.reserve(qsizetype(batch.size()));
    for (auto record = batch.crbegin(); record != batch.crend(); ++record) {
        newestFirst << QSharedPointer<logRecord>::create(record->dateTime, record->level, record->moduleName,
                                                         record->threadId, record->description, record->data);
    }
    m_records->insert(0, newestFirst);
    dropOldestKept();
    for (const entry& record : std::as_const(batch)) {
        if (m_knownModules.contains(record.moduleName))
            continue;
        m_knownModules.insert(record.moduleName);
        m_modulesNames->append(moduleItem(record.moduleName));
    }
    Q_EMIT modulesNamesChanged();
}

void logger::dropOldestKept()
{
    const int count = m_records->count();
    int kept = count;
    while (kept > 1 && (kept > keptRecords || m_keptCharacters > keptCharacters)) {
        --kept;
        if (const auto record = m_records->getAt(kept).dynamicCast<logRecord>())
            m_keptCharacters -= record->textSize();
    }
    if (kept < count)
        m_records->removeRange(kept, count - kept);
}

void logger::loadFile(const QString& fileName)
{
    const QString path = fileName.startsWith(QStringLiteral("file:")) ? QUrl(fileName).toLocalFile() : fileName;
    QFile file;
    qint64 size = -1;
    bool nameChanged = false;
    {
        QMutexLocker lock(&m_mutex);
        QMutexLocker pendingLock(&m_pendingMutex);
        nameChanged = showFile(path);
        size = openShownFile(file);
    }
    if (nameChanged)
        Q_EMIT currentLogFileNameChanged();
    takeFileIntoLists(size < 0 ? QByteArray() : readTail(file, size));
}

// The records still pending for the lists are in today's file once it is
// flushed: the read brings them, or, for another file, resuming does.
bool logger::showFile(const QString& fileName)
{
    m_suspended = fileName != logFileName();
    m_pending.clear();
    m_pendingCharacters = 0;
    if (fileName == m_currentLogFileName)
        return false;
    m_currentLogFileName = fileName;
    return true;
}

// Records queued later may reach the file while it is read: only the size
// it has now is read.
qint64 logger::openShownFile(QFile& file)
{
    const QScopedValueRollback writing(t_writing, true);
    m_fileWriter.flush();
    if (m_currentLogFileName.isEmpty())
        return -1;
    file.setFileName(m_currentLogFileName);
    return file.open(QIODevice::ReadOnly) ? file.size() : -1;
}

void logger::takeFileIntoLists(const QByteArray& content)
{
    const logDayFile file(content, keptRecords, keptCharacters);
    m_knownModules.clear();
    QList<QSharedPointer<listItem>> modules;
    for (const QString& name : file.moduleNames()) {
        m_knownModules.insert(name);
        modules << moduleItem(name);
    }
    m_modulesNames->update(modules);
    m_records->update(file.records());
    m_keptCharacters = file.characters();
    m_visibleRecords->invalidate();
    Q_EMIT modulesNamesChanged();
}

void logger::clean()
{
    {
        QMutexLocker lock(&m_mutex);
        QMutexLocker pendingLock(&m_pendingMutex);
        m_pending.clear();
        m_pendingCharacters = 0;
        // Only a file of the log goes: a file opened from elsewhere is the user's.
        if (!m_currentLogFileName.isEmpty()
            && QFileInfo(m_currentLogFileName).absolutePath() == QFileInfo(logFilePath()).absoluteFilePath()) {
            const QScopedValueRollback writing(t_writing, true);
            // The writer lets go of the removed file; the next record creates it again.
            if (m_currentLogFileName == m_dayFileName)
                m_fileWriter.setFile(QFile::encodeName(m_dayFileName));
            QFile::remove(m_currentLogFileName);
        }
    }
    m_knownModules.clear();
    m_records->clear();
    m_keptCharacters = 0;
    m_modulesNames->clear();
    Q_EMIT modulesNamesChanged();
}

void logger::copyToClipboard()
{
    QFile file;
    qint64 size = -1;
    {
        QMutexLocker lock(&m_mutex);
        size = openShownFile(file);
    }
    if (size >= 0)
        QGuiApplication::clipboard()->setText(QString::fromUtf8(file.read(size)), QClipboard::Clipboard);
}

void logger::copyRowsToClipboard(int beginIndex, int endIndex)
{
    const int count = m_visibleRecords->count();
    if (beginIndex == -1 || endIndex == -1 || beginIndex >= count || endIndex >= count)
        return;
    QString text;
    for (int row = qMax(beginIndex, 0); row <= endIndex; ++row) {
        if (const auto record = m_visibleRecords->getAt(row).dynamicCast<logRecord>())
            text += record->displayLine();
    }
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void logger::showAllModules(bool yes)
{
    m_holdRefilter = true;
    for (int row = 0; row < m_modulesNames->count(); ++row) {
        if (const auto item = m_modulesNames->getAt(row).dynamicCast<logModuleName>())
            item->setChecked(yes);
    }
    m_holdRefilter = false;
    m_visibleRecords->invalidate();
}

void logger::openLogsFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(logFilePath()));
}

// Ticking a module in the viewer shows or hides its records at once.
QSharedPointer<logModuleName> logger::moduleItem(const QString& name)
{
    auto item = QSharedPointer<logModuleName>::create(name);
    connect(item.data(), &logModuleName::dataChanged, this, &logger::refilterRecords);
    return item;
}

void logger::refilterRecords()
{
    if (!m_holdRefilter)
        m_visibleRecords->invalidate();
}

} // namespace zuv
