#include "platform/osservices.h"

#include "platform/platformlog.h"
#include "platform/powerevents.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWindow>

namespace zuv {

namespace {

const QString notRun = QStringLiteral("couldn't run detached process");

// Where the desktop session looks for the programs it starts.
QString startupEntryPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
    return folder + '/' + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".desktop";
}

// A string value of a desktop entry, its backslashes and line breaks escaped.
QString stringValue(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        case '\t': escaped += QLatin1String("\\t"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// One argument of an Exec key: quoted, the characters special inside the
// quotes escaped and '%' doubled (it starts a field code), then escaped as
// every string value is.
QString execArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return stringValue(quoted + '"');
}

} // namespace

osServices::osServices(QObject* parent)
    : QObject(parent)
    , m_power(new powerEvents(this))
{
    connect(m_power, &powerEvents::hibernationStarted, this, [this] { setHibernated(true); });
    connect(m_power, &powerEvents::hibernationStopped, this, [this] { setHibernated(false); });
    askForSystemTray();
}

void osServices::setMainWindow(QWindow* window)
{
    m_mainWindow = window;
}

void osServices::setHibernated(bool value)
{
    if (m_hibernated == value)
        return;
    m_hibernated = value;
    Q_EMIT hibernatedChanged();
}

void osServices::activateRootWindow()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->requestActivate();
}

void osServices::addToStartup(bool value)
{
    const QString path = startupEntryPath();
    if (value)
        writeStartupEntry(path);
    else
        removeStartupEntry(path);
}

bool osServices::isInStartup() const
{
    return QFileInfo(startupEntryPath()).isFile();
}

// Qt's own tray on Linux is a StatusNotifier item: it needs a host
// registered with the session's watcher, as Qt itself checks. The question
// goes out without waiting, so the start never blocks on the session bus; no
// watcher (an error answer) leaves the tray away.
void osServices::askForSystemTray()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isValid() && reply.value().variant().toBool() && !m_systemTrayAvailable) {
            m_systemTrayAvailable = true;
            Q_EMIT systemTrayAvailableChanged();
        }
    });
#else
    m_systemTrayAvailable = true;
#endif
}

void osServices::writeStartupEntry(const QString& path)
{
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(stringValue(QCoreApplication::applicationName()),
                                   execArgument(QCoreApplication::applicationFilePath()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole or not at all: the session must never read half an entry.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(entry.toUtf8()) >= 0 && file.commit())
        return;
    platformLog::warning(this, QStringLiteral("couldn't write the startup entry"),
                         path + QStringLiteral(": ") + file.errorString());
}

void osServices::removeStartupEntry(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove()) {
        platformLog::warning(this, QStringLiteral("couldn't remove the startup entry"),
                             path + QStringLiteral(": ") + file.errorString());
    }
}

bool osServices::runProcessDetached(const QString& fileName, const QStringList& arguments)
{
    const QFileInfo file(fileName);
    const QString data = QStringLiteral("fileName: ") + fileName;
    if (!file.isFile()) {
        platformLog::warning(this, notRun, data);
        return false;
    }
    if (!file.isReadable() || !file.isExecutable()) {
        platformLog::warning(this, notRun + QStringLiteral(" (not executable?)"), data);
        return false;
    }
    if (file.suffix().compare(QLatin1String("msi"), Qt::CaseInsensitive) == 0) {
        platformLog::warning(this, QStringLiteral("installer packages are not run on this system"), data);
        return false;
    }
    QProcess process;
    // The absolute path, so that no search of PATH picks another program.
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    if (!process.startDetached()) {
        platformLog::warning(this, notRun, data + QStringLiteral(" result: ") + process.errorString());
        return false;
    }
    return true;
}

} // namespace zuv
