#pragma once

#include "base/logfilewriter.h"
#include "base/repeatfilter.h"
#include "base/sentryreporter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QSharedPointer>

#include <atomic>
#include <deque>

namespace zuv {

class list;
class listProxy;
class logModuleName;
class timeSource;

// The process-wide application log. Records go to a user-only (0600) day
// file "dd-MM-yyyy.log" in the "logs" folder of the local data folder, to the
// in-memory record list that the log viewer shows, to the crash reporter,
// and on to the message handler that was installed before this one. Safe to
// call from any thread. Lines reach the file from a writer thread: readers in
// this process call flush() first.
//
// The record list holds only the newest records (keptRecords, keptCharacters
// of description and data; the newest record even when it alone is longer):
// the day file holds them all. A record repeated in a burst is written a few
// times and then summed up in one record (see repeatFilter); so is a flood of
// distinct records of one module and level: recordsPerModuleSecond of them
// pass in a second, and one record then tells how many were held back.
class logger : public QObject
{
    Q_OBJECT
    // Records newest first, filtered by the checked module names.
    Q_PROPERTY(zuv::listProxy* visibleRecords READ visibleRecords CONSTANT)
    // One item per module name seen, in order of first appearance.
    Q_PROPERTY(zuv::list* modulesNames READ modulesNames CONSTANT)
    // Full path of the day file in use, or of the older file the viewer
    // shows; empty until the first record.
    Q_PROPERTY(QString currentLogFileName READ currentLogFileName NOTIFY currentLogFileNameChanged)
    // Debug switches read by the calls manager, the queue manager and the CRM connectors.
    Q_PROPERTY(bool logWebsocketCallsEvents READ logWebsocketCallsEvents WRITE setLogWebsocketCallsEvents NOTIFY logWebsocketCallsEventsChanged)
    Q_PROPERTY(bool logWebsocketQueuesEvents READ logWebsocketQueuesEvents WRITE setLogWebsocketQueuesEvents NOTIFY logWebsocketQueuesEventsChanged)
    Q_PROPERTY(bool logIntegrationsEvents READ logIntegrationsEvents WRITE setLogIntegrationsEvents NOTIFY logIntegrationsEventsChanged)

public:
    static constexpr int keptRecords = 10000;
    static constexpr qsizetype keptCharacters = 4 * 1024 * 1024;
    static constexpr int recordsPerModuleSecond = 100;

    // Creates the logger on first use; it lives until the process ends.
    static logger* instance();
    // Module name of every QObject class: "class " and the qualified class
    // name ("class zuv::settings"), as the platform's other clients write
    // it. Other classes use a constant of the same form.
    static QString classModule(const QObject* object);
    ~logger() override;

    listProxy* visibleRecords() const { return m_visibleRecords; }
    list* modulesNames() const { return m_modulesNames; }
    QString currentLogFileName() const;

    bool logWebsocketCallsEvents() const { return m_logWebsocketCallsEvents; }
    void setLogWebsocketCallsEvents(bool value);
    bool logWebsocketQueuesEvents() const { return m_logWebsocketQueuesEvents; }
    void setLogWebsocketQueuesEvents(bool value);
    bool logIntegrationsEvents() const { return m_logIntegrationsEvents; }
    void setLogIntegrationsEvents(bool value);

    // Returns once every record logged so far is in the day file.
    void flush();
    sentryReporter& reporter() { return m_reporter; }
    // Where the rationing of repeated records and of crash-report events
    // takes its time from; the machine's by default. The time stamps of
    // records always come from the machine's clock. The source must live
    // until another one is set.
    void setTimeSource(timeSource* time);

public Q_SLOTS:
    // Level 0, like debug.
    void info(const QString& moduleName, const QString& description, const QString& data = QString());
    void debug(const QString& moduleName, const QString& description, const QString& data = QString());
    void warning(const QString& moduleName, const QString& description, const QString& data = QString());
    void error(const QString& moduleName, const QString& description, const QString& data = QString());

    // Full path of today's day file.
    QString logFileName() const;
    // The logs folder, created when missing.
    QString logFilePath() const;

    // The viewer's operations. Showing a file other than today's holds back
    // the records made meanwhile from the lists (they still go to today's
    // file) until today's file is loaded again. fileName may be a file URL.
    void loadFile(const QString& fileName);
    // Empties the lists and deletes the file shown, when it lies in the logs
    // folder; the next record creates today's file again.
    void clean();
    // The whole file shown, as text.
    void copyToClipboard();
    // Display lines of the visible rows from beginIndex to endIndex.
    void copyRowsToClipboard(int beginIndex, int endIndex);
    void showAllModules(bool yes);
    // Opens the logs folder in the desktop's file browser.
    void openLogsFolder();

Q_SIGNALS:
    void currentLogFileNameChanged();
    void modulesNamesChanged();
    void logWebsocketCallsEventsChanged();
    void logWebsocketQueuesEventsChanged();
    void logIntegrationsEventsChanged();

private:
    logger();

    struct entry
    {
        QDateTime dateTime;
        int level;
        QString moduleName;
        QString threadId;
        QString description;
        QString data;
    };

    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void write(int level, const QString& moduleName, const QString& description, const QString& data,
               const QMessageLogContext& context);
    // Writes the summaries of repeats and module floods whose window has
    // ended; false when the record itself is held back.
    bool passesRepeats(const entry& record);
    void writeEntry(const entry& record, const QMessageLogContext& context);
    void passOn(const entry& record, const QMessageLogContext& context) const;
    bool switchDayFile(const QDate& day);
    void removeOldFiles() const;
    void keepRecord(const entry& record, const QByteArray& line);
    void addPendingToLists();
    void dropOldestKept();
    static void flushDropped();
    bool showFile(const QString& fileName);
    // Opens the shown file with every record queued so far in it; returns
    // the size to read, -1 when it cannot be opened.
    qint64 openShownFile(QFile& file);
    void takeFileIntoLists(const QByteArray& content);
    QSharedPointer<logModuleName> moduleItem(const QString& name);
    void refilterRecords();

    // First of all members: the log reports from its first record on.
    sentryReporter m_reporter;
    mutable QRecursiveMutex m_mutex;
    QtMessageHandler m_previousHandler = nullptr;
    list* m_records = nullptr;
    list* m_modulesNames = nullptr;
    listProxy* m_visibleRecords = nullptr;
    QSet<QString> m_knownModules;
    QMutex m_pendingMutex;
    // Grows in blocks: a long list is never moved under the lock that every record takes.
    std::deque<entry> m_pending;
    qsizetype m_pendingCharacters = 0;
    // Description and data in the record list; used on the main thread only.
    qsizetype m_keptCharacters = 0;
    repeatFilter m_repeats;
    // Follows modules: its records carry the level and module name alone.
    repeatFilter m_moduleFlood{recordsPerModuleSecond};
    std::atomic<timeSource*> m_time;
    bool m_flushQueued = false;
    logFileWriter m_fileWriter;
    QString m_currentLogFileName;
    // Today's file, which records go to also while the viewer shows another.
    QString m_dayFileName;
    // Set while the viewer shows a file other than today's; guarded by both
    // mutexes, so either one is enough to read it.
    bool m_suspended = false;
    bool m_holdRefilter = false;
    // Julian day of the day file in use; checked by every record without a lock.
    std::atomic<qint64> m_currentDay{0};
    bool m_logWebsocketCallsEvents = false;
    bool m_logWebsocketQueuesEvents = false;
    bool m_logIntegrationsEvents = false;
};

} // namespace zuv
