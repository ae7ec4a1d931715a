/*
 * Keeps a headset bridge process and the local socket to it alive by means of process signals,
 * socket signals and three timers. A started process arms the connect timer; connecting checks the
 * owner of the peer, and only then are messages read and written. A lost socket arms the connect
 * timer again, and when that fires with no process running, the restart timer takes over. The
 * trust flag gates both directions of traffic and is cleared whenever a connection ends.
 */
#include "sip/sdk.h"

#include "base/timer.h"
#include "base/socketpeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QThread>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>
#include <unistd.h>

namespace zuv {

namespace {

constexpr int pingIntervalMs = 10000;
constexpr int restartDelayMs = 5000;
constexpr int connectDelayMs = 5000;
constexpr int killWaitMs = 3000;

// Timers come from the given time source, so their pace is set by whoever supplies it. The caller
// connects and starts them.
std::unique_ptr<timer> makeTimer(timeSource* time, int ms, bool singleShot)
{
    std::unique_ptr<timer> made = time->createTimer();
    made->setInterval(ms);
    made->setSingleShot(singleShot);
    return made;
}

} // namespace

// Sets up the process, the signals and the timers but launches nothing; that waits for start.
sdk::sdk(HeadsetType::Enum type, const QString& programFolder, const QString& socketFolder, timeSource* time,
         QObject* parent)
    : QObject(parent)
    , m_type(type)
    , m_serverName(QDir(socketFolder).absoluteFilePath(headsetServerName(type)))
    , m_pingTimer(makeTimer(time, pingIntervalMs, false))
    , m_restartTimer(makeTimer(time, restartDelayMs, true))
    , m_connectTimer(makeTimer(time, connectDelayMs, true))
{
    const QDir folder(programFolder);
    m_process.setProgram(folder.absoluteFilePath(headsetProgramName(type)));
    m_process.setWorkingDirectory(folder.absolutePath());
    m_process.setArguments({m_serverName});
    // Standard error is merged into standard output, so processOutput sees both through one
    // signal.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The bridge ends with the program, also when the program is killed or
    // crashes. Runs in the child between fork and exec: async-signal-safe
    // calls only. A parent already gone before the request took effect would
    // leave the bridge orphaned for good, so it does not start at all.
    m_process.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent id was captured before the fork. A child that has already been handed to
        // another parent reads a different id here and exits.
        if (::getppid() != parent)
            ::_exit(EXIT_FAILURE);
    });
    connectProcess();
    connectSocketSignals();
    connect(m_pingTimer.get(), &timer::timeout, this, &sdk::ping);
    connect(m_restartTimer.get(), &timer::timeout, this, &sdk::restart);
    connect(m_connectTimer.get(), &timer::timeout, this, &sdk::connectSocket);
}

// Signals are cut before anything is torn down. Killing the process or destroying the socket could
// otherwise call handlers that start timers, and the timers are destroyed before the socket and
// the process are. The wait after the kill blocks the calling thread for at most 3 seconds.
sdk::~sdk()
{
    m_socket.disconnect();
    m_process.disconnect();
    m_pingTimer->stop();
    m_restartTimer->stop();
    m_connectTimer->stop();
    if (processRunning()) {
        m_process.kill();
        m_process.waitForFinished(killWaitMs);
    }
}

void sdk::connectProcess()
{
    connect(&m_process, &QProcess::started, this, [this] {
        Q_EMIT log(QStringLiteral("%1 SDK process started").arg(label()));
        // The bridge gets 5 seconds to open its socket before the first attempt to connect.
        m_connectTimer->start();
    });
    connect(&m_process, &QProcess::errorOccurred, this, &sdk::processError);
    connect(&m_process, &QProcess::finished, this, &sdk::processFinished);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &sdk::processOutput);
}

void sdk::connectSocketSignals()
{
    connect(&m_socket, &QLocalSocket::connected, this, &sdk::socketConnected);
    connect(&m_socket, &QLocalSocket::disconnected, this, &sdk::socketDisconnected);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, &sdk::socketError);
    connect(&m_socket, &QLocalSocket::readyRead, this, &sdk::socketReadable);
}

// Nothing is queued for later: a command sent while no trusted peer is connected is reported as an
// error and dropped by write.
void sdk::sendCommand(const QString& command, int callId)
{
    write(QJsonObject{{QStringLiteral("type"), command}, {QStringLiteral("callId"), callId}});
}

void sdk::sendTest(int number)
{
    write(QJsonObject{{QStringLiteral("type"), QStringLiteral("test")}, {QStringLiteral("number"), number}});
}

// The kernel sends the death signal when the thread that forked ends, not
// the process: bridges are started from the GUI thread, which lasts as long
// as the program.
void sdk::start()
{
    // The assertion also passes when there is no application object, and builds without assertions
    // do not check the thread at all.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    m_process.start(QIODevice::ReadWrite);
}

void sdk::restart()
{
    if (!processRunning())
        start();
}

// A program that failed to start emits neither started nor finished, so this is where that failure
// is noticed.
void sdk::processError(QProcess::ProcessError processError)
{
    if (processError == QProcess::FailedToStart) {
        // A program that is not installed stays so: one report, no retry loop.
        Q_EMIT error(QStringLiteral("%1 SDK process error: %2 (%3); not restarted")
                         .arg(label(), m_process.errorString(), m_process.program()));
        return;
    }
    Q_EMIT error(QStringLiteral("%1 SDK process error: %2").arg(label(), m_process.errorString()));
    if (m_process.exitStatus() != QProcess::CrashExit)
        m_restartTimer->start();
}

// With exit code 1 the connect timer fires after 5 seconds, connectSocket finds no process and
// arms the restart timer, and the bridge starts again after 5 more, about 10 seconds in all.
void sdk::processFinished(int exitCode)
{
    Q_EMIT log(QStringLiteral("%1 SDK process finished, status: %2").arg(label()).arg(exitCode));
    // Exit code 1: the bridge could not listen; try again.
    if (exitCode == 1)
        m_connectTimer->start();
}

void sdk::processOutput()
{
    const QString output = QString::fromUtf8(m_process.readAllStandardOutput()).trimmed();
    // Blank lines are skipped: "a", an empty line and "b" give two log entries, each with the
    // label in front.
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        Q_EMIT log(label() + QStringLiteral(": ") + line);
}

void sdk::connectSocket()
{
    // A bridge that has gone comes back through here, whichever handler armed the connect timer.
    if (!processRunning()) {
        m_restartTimer->start();
        return;
    }
    // Several handlers arm the same timer, so it may fire while a connection is already open or
    // being made; that one is left alone.
    if (m_socket.state() != QLocalSocket::UnconnectedState)
        return;
    Q_EMIT log(QStringLiteral("%1 SDK process connecting to %2").arg(label(), m_serverName));
    m_socket.connectToServer(m_serverName, QIODevice::ReadWrite);
}

void sdk::socketConnected()
{
    // The user id of the peer is compared before the trust flag is set, so no message is passed on
    // or written until it matches.
    if (!socketPeer::isUser(m_socket.socketDescriptor(), ::getuid())) {
        dropConnection(QStringLiteral("%1 SDK process refused: its socket %2 is served by another user")
                           .arg(label(), m_serverName));
        return;
    }
    // Half an object left over from an earlier connection would otherwise be joined to the first
    // bytes of this one.
    m_reader.reset();
    m_peerTrusted = true;
    m_pingTimer->start();
    Q_EMIT log(QStringLiteral("%1 SDK process connected").arg(label()));
}

void sdk::socketDisconnected()
{
    // The ping timer keeps running after this; ping does nothing until a peer is trusted again.
    m_peerTrusted = false;
    Q_EMIT log(QStringLiteral("%1 SDK process disconnected: %2").arg(label(), m_socket.errorString()));
    m_connectTimer->start();
}

void sdk::socketError()
{
    Q_EMIT error(QStringLiteral("%1 SDK process connection error: %2").arg(label(), m_socket.errorString()));
    // With the bridge running only the socket is tried again, for instance while it is not
    // listening yet. Without it, connecting is pointless, so the process is started first.
    if (processRunning())
        m_connectTimer->start();
    else
        m_restartTimer->start();
}

void sdk::socketReadable()
{
    // The data is taken out of the socket even when the peer is not trusted, so that it is
    // discarded and cannot be read later as part of a message.
    const QByteArray data = m_socket.readAll();
    if (!m_peerTrusted)
        return;
    const QList<jsonStreamReader::message> messages = m_reader.read(data);
    // An error entry is reported in its place and does not stop the entries after it.
    for (const jsonStreamReader::message& message : messages) {
        if (message.error.isEmpty())
            Q_EMIT messageReceived(message.object);
        else
            Q_EMIT error(QStringLiteral("%1 SDK process sent a malformed message (%2)").arg(label(), message.error));
    }
}

void sdk::dropConnection(const QString& reason)
{
    // Trust is withdrawn before the report, so nothing a listener sends in response reaches this
    // peer.
    m_peerTrusted = false;
    Q_EMIT error(reason);
    m_socket.abort();
    m_connectTimer->start();
}

void sdk::ping()
{
    if (m_socket.state() == QLocalSocket::ConnectedState && m_peerTrusted)
        write(QJsonObject{{QStringLiteral("type"), QStringLiteral("ping")}});
}

// Messages go out as compact JSON with nothing between them: sendTest(2) writes
// {"number":2,"type":"test"}. The flush hands the bytes to the system at once instead of waiting
// for the event loop.
void sdk::write(const QJsonObject& message)
{
    if (m_socket.state() != QLocalSocket::ConnectedState || !m_peerTrusted) {
        Q_EMIT error(QStringLiteral("%1 SDK process not running").arg(label()));
        return;
    }
    m_socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact));
    m_socket.flush();
}

} // namespace zuv
