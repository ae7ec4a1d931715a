/*
 * Turns log records into events or breadcrumbs for the crash-report service and sends the reports
 * that earlier crashes left on disk. The constructor runs init() and sets m_initialised only when
 * that succeeds; report(), setUserTag() and close() test the flag first. report() masks the text,
 * and errorKind() then decides whether an error becomes an event, a breadcrumb or nothing. The
 * crash handler stores the breadcrumbs and a copy of the context, and captureEvent() reads the
 * breadcrumbs back from it. m_mutex guards the user, the tags, the breadcrumb modules and the
 * throttle.
 */
#include "base/sentryreporter.h"

#include "base/appinfo.h"
#include "base/crashreport.h"
#include "base/deployment.h"
#include "base/envelopesender.h"
#include "base/logger.h"
#include "base/redaction.h"
#include "base/sentrydsn.h"
#include "base/sentryenvelope.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "platform/crashhandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSysInfo>

namespace zuv {

namespace {

constexpr auto environment = "stable";
constexpr auto dist = "linux";
constexpr auto reporterModule = "sentryReporter";
// Keeps a breadcrumb within what the crash handler keeps of one.
constexpr int longestBreadcrumbMessage = 600;

QString release()
{
    return QStringLiteral("%1_%2@%3").arg(appInfo::productName, appInfo::branding, appInfo::version);
}

// Critical and fatal share "error" here; captureEvent() is where an event tells them apart.
QString breadcrumbLevel(int level)
{
    switch (level) {
    case QtDebugMsg: return QStringLiteral("debug");
    case QtCriticalMsg:
    case QtFatalMsg: return QStringLiteral("error");
    default: return QStringLiteral("info");
    }
}

// Seconds with a millisecond fraction: 1700000000123 ms becomes 1700000000.123.
double timestamp()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

sentryReporter::sentryReporter()
    : m_time(timeSource::system())
{
    if (!init())
        return;
    m_initialised = true;
    // Needs the crash handler that init() installed. The sender is also the context object of the
    // queued call below, so a close() before the event loop runs destroys the sender and drops the
    // call with it.
    setMachineUser();
    // Sent once an event loop runs, when the log can tell what happened.
    QMetaObject::invokeMethod(m_sender.get(), [this] { sendPendingReports(); }, Qt::QueuedConnection);
}

sentryReporter::~sentryReporter()
{
    close();
}

// Each early return leaves its reason in m_state and m_sender null. The folder is made before the
// sender and the handler, so a failure there leaves neither behind.
bool sentryReporter::init()
{
    const QString text = deployment::crashReportDsn();
    if (text.isEmpty()) {
        m_state = QStringLiteral("crash reporting off: the deployment sets no DSN");
        return false;
    }
    QString error;
    const sentryDsn dsn = sentryDsn::parse(text, &error);
    if (!dsn.isValid()) {
        m_state = QStringLiteral("crash reporting off: the DSN is not usable (%1)").arg(error);
        return false;
    }
    m_databasePath = utility::localDir() + "/sentry-db";
    if (!QDir().mkpath(m_databasePath)) {
        m_state = QStringLiteral("crash reporting off: cannot create ") + m_databasePath;
        return false;
    }
    m_sender = std::make_unique<envelopeSender>(dsn);
    // The reporter may be made on another thread. The sender's queued calls, sendPendingReports()
    // among them, then still run in the application thread's event loop.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_sender->moveToThread(app->thread());
    crashHandler::install();
    crashHandler::setReportFolder(m_databasePath);
    m_state = QStringLiteral("crash reporting on");
    return true;
}

void sentryReporter::setMachineUser()
{
    const QByteArray machineId = QSysInfo::machineUniqueId();
    QMutexLocker lock(&m_mutex);
    if (machineId.isEmpty())
        qWarning("sentryReporter: QSysInfo::machineUniqueId() returned empty; events will be anonymous");
    else
        m_user = QJsonObject{{"id", QString::fromUtf8(machineId)}};
    // The same fields captureEvent() starts an event from. The lock must still be held, as
    // eventBase() reads m_user and m_tags.
    crashHandler::setContext(QJsonDocument(eventBase()).toJson(QJsonDocument::Compact));
}

// Masking comes before the choice of path, so events, breadcrumbs and the throttle all see the
// masked text only.
void sentryReporter::report(int level, const QString& moduleName, const QString& description)
{
    if (!m_initialised.load())
        return;
    const QString message = redaction::mask(description);
    if (level != QtCriticalMsg && level != QtFatalMsg) {
        addBreadcrumb(level, moduleName, message);
        return;
    }
    switch (errorKind(moduleName, message)) {
    case errorRecord::breadcrumb: addBreadcrumb(level, moduleName, message); break;
    case errorRecord::event: captureEvent(level, moduleName, message); break;
    case errorRecord::heldBack: break;
    }
}

void sentryReporter::reportAsBreadcrumbs(const QString& moduleName)
{
    QMutexLocker lock(&m_mutex);
    m_breadcrumbModules.insert(moduleName);
}

void sentryReporter::setTimeSource(timeSource* time)
{
    m_time.store(time);
}

// A listed module returns before the throttle is asked, so its errors use up none of the allowance
// for events.
sentryReporter::errorRecord sentryReporter::errorKind(const QString& moduleName, const QString& message)
{
    QMutexLocker lock(&m_mutex);
    if (m_breadcrumbModules.contains(moduleName))
        return errorRecord::breadcrumb;
    return m_throttle.allow(moduleName, message, m_time.load()->now().toMSecsSinceEpoch()) ? errorRecord::event
                                                                                             : errorRecord::heldBack;
}

// A second id replaces the first under the same key. An empty id returns early and leaves an
// earlier tag in place.
void sentryReporter::setUserTag(const QString& userId)
{
    if (!m_initialised.load() || userId.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_tags.insert("pbx_user_id", userId);
    crashHandler::setContext(QJsonDocument(eventBase()).toJson(QJsonDocument::Compact));
}

void sentryReporter::close()
{
    // The exchange lets one caller through, even when two threads close at the same moment; the
    // destructor's call after an explicit close() does nothing.
    if (!m_initialised.exchange(false))
        return;
    crashHandler::setReportFolder(QString());
    m_sender.reset();
}

// The caller holds m_mutex. Locking here would deadlock, since the mutex is not recursive. An
// empty user or tag set is left out instead of being sent as an empty object.
QJsonObject sentryReporter::eventBase() const
{
    QJsonObject base{{"release", release()}, {"dist", dist}, {"environment", environment}};
    if (!m_user.isEmpty())
        base.insert("user", m_user);
    if (!m_tags.isEmpty())
        base.insert("tags", m_tags);
    return base;
}

void sentryReporter::captureEvent(int level, const QString& moduleName, const QString& message)
{
    QJsonArray breadcrumbs;
    // The handler keeps breadcrumbs as JSON text. One that does not parse becomes an empty object
    // and does not stop the event.
    for (const QByteArray& breadcrumb : crashHandler::breadcrumbs())
        breadcrumbs.append(QJsonDocument::fromJson(breadcrumb).object());
    QJsonObject event;
    {
        QMutexLocker lock(&m_mutex);
        // The lock covers this copy only; building and sending the event happen without it.
        event = eventBase();
    }
    event.insert("event_id", sentryEnvelope::newEventId());
    event.insert("timestamp", timestamp());
    event.insert("platform", "native");
    event.insert("level", level == QtFatalMsg ? "fatal" : "error");
    event.insert("logger", moduleName);
    event.insert("message", QJsonObject{{"formatted", message}});
    event.insert("breadcrumbs", QJsonObject{{"values", breadcrumbs}});
    m_sender->send(sentryEnvelope::fromEvent(event));
}

// The message is halved until the whole breadcrumb fits: 600, 300, 150, 75 characters and so on.
// The finished JSON is measured, since escapes and UTF-8 can make it longer than the message's
// character count.
void sentryReporter::addBreadcrumb(int level, const QString& moduleName, const QString& message)
{
    QJsonObject breadcrumb{{"timestamp", timestamp()},
                           {"type", "log"},
                           {"category", moduleName},
                           {"level", breadcrumbLevel(level)}};
    // Long descriptions are cut until the breadcrumb fits.
    for (int length = longestBreadcrumbMessage;; length /= 2) {
        breadcrumb.insert("message", message.left(length));
        const QByteArray json = QJsonDocument(breadcrumb).toJson(QJsonDocument::Compact);
        // Length 0 ends the loop whatever the size, so a very long module name cannot keep it
        // running.
        if (json.size() <= crashHandler::breadcrumbBytes || length == 0) {
            crashHandler::addBreadcrumb(json);
            return;
        }
    }
}

void sentryReporter::sendPendingReports()
{
    const QDir folder(m_databasePath);
    const QStringList reports = folder.entryList({QStringLiteral("*") + crashHandler::reportSuffix}, QDir::Files);
    for (const QString& name : reports) {
        const QString path = folder.filePath(name);
        QFile file(path);
        QString error = file.errorString();
        const QJsonObject event =
            file.open(QIODevice::ReadOnly) ? crashReport::toEvent(file.readAll(), &error) : QJsonObject();
        // An empty object stands for a file that did not open as well as for one that could not be
        // read as a report. Either way the file stays in the folder and the loop goes on with the
        // next.
        if (event.isEmpty()) {
            logger::instance()->warning(reporterModule, "crash report not readable, kept", name + ": " + error);
            continue;
        }
        // The path goes along so that the sender knows which file the event came from;
        // captureEvent() has no file and passes none.
        m_sender->send(sentryEnvelope::fromEvent(event), path);
        logger::instance()->info(reporterModule, "sending the crash report of an earlier run", name);
    }
}

} // namespace zuv
