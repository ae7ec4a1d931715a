#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

namespace zuv {

class envelopeSender;

// Sends the log to the deployment's crash-report service: critical and fatal
// records as events, every other record as a breadcrumb, the machine as the
// user and the signed-in platform user as a tag; a crash leaves a report in
// the "sentry-db" folder that the next start sends. On only when the
// deployment sets a valid DSN. Events and breadcrumbs carry the record's
// description only (no data), masked like the log.
class sentryReporter
{
public:
    sentryReporter();
    ~sentryReporter();

    // Every record the log writes; levels are Qt's message types.
    void report(int level, const QString& moduleName, const QString& description);
    // The tag "pbx_user_id"; an empty id sets none.
    void setUserTag(const QString& userId);
    // Ends reporting for the rest of the process (once, however often called).
    void close();

    bool isInitialised() const { return m_initialised.load(); }
    // What the set-up found, in words, for the log.
    QString state() const { return m_state; }
    // Follows what is sent; null while off.
    envelopeSender* sender() const { return m_sender.get(); }

private:
    bool init();
    void setMachineUser();
    // Release, dist, environment, user and tags: what every event carries.
    QJsonObject eventBase() const;
    void captureEvent(int level, const QString& moduleName, const QString& message);
    void addBreadcrumb(int level, const QString& moduleName, const QString& message);
    void sendPendingReports();

    std::atomic<bool> m_initialised{false};
    QString m_state;
    QString m_databasePath;
    std::unique_ptr<envelopeSender> m_sender;
    mutable QMutex m_mutex;
    QJsonObject m_user;
    QJsonObject m_tags;
};

} // namespace zuv
