/*
 * Runs dbus-daemon in the foreground as a child process and takes the bus address from the first
 * line it prints. The destructor asks it to end and kills it if it stays past the time limit.
 */
#include "tests/support/privatebus.h"

#include <QStandardPaths>

namespace {

constexpr int startTimeoutMs = 10000;

} // namespace

privateBus::~privateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(scaledMs(5000)))
        m_daemon.kill();
    m_daemon.waitForFinished();
}

bool privateBus::start()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed (scripts/install-deps installs it)");
        return false;
    }
    m_daemon.start(daemon, {"--session", "--nofork", "--print-address=1"});
    // Output may arrive in pieces, so this waits until a whole line is there; each piece gets the
    // full time limit anew.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(scaledMs(startTimeoutMs))) {
            m_error = QStringLiteral("dbus-daemon gave no address: ") + m_daemon.errorString();
            return false;
        }
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon gave an empty address");
    return !m_address.isEmpty();
}

bool privateBus::startAsSessionBus()
{
    if (!start()) {
        qCritical("%s", qPrintable(m_error));
        return false;
    }
    // Set only after a successful start, so a failure leaves the inherited address in place.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}
