/*
 * Builds sipp's command line, runs it in a private folder and reads its logs back from there.
 * listen() and call() both go through launch(), which ends an earlier run and picks new ports, so
 * settings must be made before and port() read after. The finished signal sets m_ended, on which
 * exitCode() and succeeded() rely.
 */
#include "tests/support/sippprocess.h"

#include "tests/support/freeport.h"
#include "tests/support/waitfor.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QStandardPaths>

namespace {

constexpr int listenAttempts = 3;
// sipp's exit code when it could not bind a socket.
constexpr int bindFailed = 254;
const QString statsFile = QStringLiteral("stats.csv");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

sippProcess::sippProcess(const QString& scenario, QObject* parent)
    : QObject(parent)
    , m_scenario(scenario)
    , m_folder(QStringLiteral("sipp"))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("screen.log")));
    m_process.setWorkingDirectory(m_folder.path());
    connect(&m_process, &QProcess::finished, this, [this] { m_ended = true; });
}

sippProcess::~sippProcess()
{
    // Stops sipp while all members still exist, since the finished handler writes m_ended.
    stop();
}

void sippProcess::setCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

QStringList sippProcess::arguments() const
{
    // Only TCP selects "t1"; any other transport runs over UDP.
    QStringList arguments{"-sf", QStringLiteral(ZUV_SIP_FIXTURES_DIR "/") + m_scenario + QStringLiteral(".xml"),
                          "-t", m_transport == sipTransport::tcp ? "t1" : "u1",
                          "-i", "127.0.0.1", "-p", QString::number(m_port),
                          "-mi", "127.0.0.1", "-mp", QString::number(m_mediaPort),
                          "-ci", "127.0.0.1", "-cp", QString::number(freeLoopbackSipPort()),
                          "-m", QString::number(m_calls), "-d", QString::number(m_pauseMs),
                          // -aa: INFO, UPDATE, OPTIONS and NOTIFY within a call get 200 OK.
                          "-nostdin", "-aa",
                          "-trace_msg", "-message_file", m_folder.filePath(QStringLiteral("messages.log")),
                          "-trace_err", "-error_file", m_folder.filePath(QStringLiteral("errors.log")),
                          // The statistics file appears once the sockets are bound: listen() waits for it.
                          "-trace_stat", "-stf", m_folder.filePath(statsFile)};
    if (!m_service.isEmpty())
        arguments << "-s" << m_service;
    if (!m_user.isEmpty())
        arguments << "-au" << m_user << "-ap" << m_password;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        arguments << "-key" << it.key() << it.value();
    // Extra arguments go last, after everything set through the other setters.
    return arguments + m_extra;
}

bool sippProcess::launch(const QStringList& leading)
{
    stop();
    m_error.clear();
    // A statistics file left from an earlier run would make listen() report success before the new
    // sockets are bound. It is removed after stop(), when the old process can no longer write it.
    QFile::remove(m_folder.filePath(statsFile));
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no private folder for sipp: ") + m_folder.path();
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty()) {
        m_error = QStringLiteral("sipp is not installed (scripts/install-deps installs sip-tester)");
        return false;
    }
    // The ports must be set before arguments() is called below, which puts them on the command
    // line.
    m_port = freeLoopbackSipPort();
    m_mediaPort = freeLoopbackRtpPort();
    // Reset after stop(), whose finished signal would otherwise leave the flag set for the new
    // run.
    m_ended = false;
    m_process.start(QStringLiteral("sipp"), leading + arguments());
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("sipp did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

bool sippProcess::listen(int timeoutMs)
{
    // Each attempt launches anew and so gets other ports; only a failed bind leads to another
    // attempt.
    for (int attempt = 0; attempt < listenAttempts; ++attempt) {
        if (!launch({}))
            return false;
        // The watch starts before the check for the file, so one created in between still triggers
        // directoryChanged.
        QFileSystemWatcher watcher({m_folder.path()});
        const QString stats = m_folder.filePath(statsFile);
        if (!QFile::exists(stats))
            waitFor(timeoutMs, [&](QEventLoop& loop) {
                connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
                    if (QFile::exists(stats))
                        loop.quit();
                });
                // An early exit ends the wait at once instead of using up the timeout.
                connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
            });
        // The file alone is not enough, as sipp may have written it and ended since.
        if (QFile::exists(stats) && m_process.state() == QProcess::Running)
            return true;
        // Another process took one of its ports between the check and the bind.
        if (m_process.state() == QProcess::NotRunning && exitCode() == bindFailed)
            continue;
        // A timeout or any other exit code would not be cured by new ports.
        break;
    }
    if (m_error.isEmpty())
        m_error = QStringLiteral("sipp did not bind its sockets in time");
    stop();
    return false;
}

bool sippProcess::call(const QString& remote)
{
    return launch({remote});
}

bool sippProcess::waitForFinished(int timeoutMs)
{
    return m_process.waitForEnd(timeoutMs);
}

void sippProcess::stop()
{
    m_process.stop();
}

bool sippProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

bool sippProcess::succeeded() const
{
    return exitCode() == 0;
}

int sippProcess::exitCode() const
{
    // QProcess reports a normal exit with code 0 before a process has ended, so without m_ended a
    // running sipp would count as succeeded.
    if (!m_ended || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QByteArray sippProcess::trace() const
{
    return readFile(m_folder.filePath(QStringLiteral("messages.log")));
}

QList<sippMessage> sippProcess::messages() const
{
    return sippMessage::parseTrace(trace());
}

sippMessage sippProcess::received(const QString& method, int status) const
{
    // Requests have status 0, so the default status finds the request itself: "INVITE" alone gives
    // the INVITE, with 200 the response to it. The trace file is read and parsed again on each
    // call.
    for (const sippMessage& message : messages())
        if (!message.isSent() && message.method() == method && message.statusCode() == status)
            return message;
    return {};
}

QString sippProcess::report() const
{
    // The three free texts go into one arg() call, so that a "%4" or the like inside a log is not
    // taken for a placeholder.
    return QStringLiteral("sipp %1 (exit code %2) %3\nerrors:\n%4\nmessages:\n%5")
        .arg(m_scenario)
        .arg(exitCode())
        .arg(m_error, QString::fromUtf8(readFile(m_folder.filePath(QStringLiteral("errors.log")))),
             QString::fromUtf8(trace()));
}
