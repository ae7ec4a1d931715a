#pragma once

#include "base/eventthrottle.h"

#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

namespace zuv {

class envelopeSender;
class timeSource;

// Sends the log to the deployment's crash-report service: critical and fatal
// records as events, every other record as a breadcrumb, the machine as the
// user and the signed-in platform user as a tag; a crash leaves a report in
// the "sentry-db" folder that the next start sends. On only when the
// deployment sets a valid DSN. Events and breadcrumbs carry the record's
// description only (no data), masked like the log. Events are rationed (see
// eventThrottle); an error held back is dropped, not made a breadcrumb, so
// that one repeated message cannot push out the context of the next event.
class sentryReporter
{
public:
    sentryReporter();
    ~sentryReporter();

    // Every record the log writes; levels are Qt's message types.
    void report(int level, const QString& moduleName, const QString& description);
    // Records of this module go as breadcrumbs only, whatever their level:
    // a library's own errors are context for the program's events.
    void reportAsBreadcrumbs(const QString& moduleName);
    // Where the rationing of events takes its time from; the machine's by default.
    void setTimeSource(timeSource* time);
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
    enum class errorRecord { event, breadcrumb, heldBack };
    // What an error record becomes.
    errorRecord errorKind(const QString& moduleName, const QString& message);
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
    QSet<QString> m_breadcrumbModules;
    eventThrottle m_throttle;
    std::atomic<timeSource*> m_time;
};

} // namespace zuv
