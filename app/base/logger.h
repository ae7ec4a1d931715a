#pragma once

#include "app/base/logfilewriter.h"
#include "app/base/sentryreporter.h"

#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>

#include <atomic>

namespace zuv {

class list;
class listProxy;

// The process-wide application log. Records go to a user-only (0600) day
// file "dd-MM-yyyy.log" in the "logs" folder of the local data folder, to the
// in-memory record list that the log viewer shows, to the crash reporter,
// and on to the message handler that was installed before this one. Safe to
// call from any thread. Lines reach the file from a writer thread: readers in
// this process call flush() first.
class logger : public QObject
{
    Q_OBJECT
    // Records newest first, filtered by the checked module names.
    Q_PROPERTY(zuv::listProxy* visibleRecords READ visibleRecords CONSTANT)
    // One item per module name seen, in order of first appearance.
    Q_PROPERTY(zuv::list* modulesNames READ modulesNames CONSTANT)
    // Full path of the day file in use; empty until the first record.
    Q_PROPERTY(QString currentLogFileName READ currentLogFileName NOTIFY currentLogFileNameChanged)
    // Debug switches read by the calls manager, the queue manager and the CRM connectors.
    Q_PROPERTY(bool logWebsocketCallsEvents READ logWebsocketCallsEvents WRITE setLogWebsocketCallsEvents NOTIFY logWebsocketCallsEventsChanged)
    Q_PROPERTY(bool logWebsocketQueuesEvents READ logWebsocketQueuesEvents WRITE setLogWebsocketQueuesEvents NOTIFY logWebsocketQueuesEventsChanged)
    Q_PROPERTY(bool logIntegrationsEvents READ logIntegrationsEvents WRITE setLogIntegrationsEvents NOTIFY logIntegrationsEventsChanged)

public:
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
    void passOn(const entry& record, const QMessageLogContext& context) const;
    bool switchDayFile(const QDate& day);
    void removeOldFiles() const;
    void keepRecord(const entry& record);
    void addPendingToLists();
    static void flushDropped();

    // First of all members: the log reports from its first record on.
    sentryReporter m_reporter;
    mutable QRecursiveMutex m_mutex;
    QtMessageHandler m_previousHandler = nullptr;
    list* m_records = nullptr;
    list* m_modulesNames = nullptr;
    listProxy* m_visibleRecords = nullptr;
    QSet<QString> m_knownModules;
    QMutex m_pendingMutex;
    QList<entry> m_pending;
    bool m_flushQueued = false;
    logFileWriter m_fileWriter;
    QString m_currentLogFileName;
    // Julian day of the day file in use; checked by every record without a lock.
    std::atomic<qint64> m_currentDay{0};
    bool m_logWebsocketCallsEvents = false;
    bool m_logWebsocketQueuesEvents = false;
    bool m_logIntegrationsEvents = false;
};

} // namespace zuv
