#include "platform/powerevents.h"

#include "platform/platformlog.h"

#include <QDBusConnection>
#include <QDBusError>

namespace zuv {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

powerEvents::powerEvents(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without the system bus the program runs on; it only misses suspends.
    if (!bus.connect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(prepareForSleep(bool)))) {
        platformLog::warning(this, QStringLiteral("suspend and resume are not followed: no system bus"),
                             bus.lastError().message());
    }
}

void powerEvents::prepareForSleep(bool start)
{
    if (start)
        Q_EMIT hibernationStarted();
    else
        Q_EMIT hibernationStopped();
}

} // namespace zuv
