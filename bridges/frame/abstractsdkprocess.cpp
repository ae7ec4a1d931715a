/*
 * Runs a headset bridge as a local socket server that serves one client of the same user at a
 * time. run() claims the socket path, listens and enters the event loop; accept() vets each
 * connection and makes it the current client. Its bytes pass through m_reader, and dispatch()
 * turns each complete message into a call of a handler that a derived class can override. The send
 * functions carry events back as JSON objects to that client. An idle timer, restarted by incoming
 * data, ends the process when nothing arrives for too long.
 */
#include "bridges/frame/abstractsdkprocess.h"

#include "base/socketpeer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zuv {

namespace {

constexpr int defaultIdleMs = 30000;
constexpr qint64 readBufferBytes = 64 * 1024;

// Only a positive whole number in the environment replaces the default: 500 gives 500 ms, while 0,
// -1 or "abc" gives 30000.
int idleIntervalMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ZUV_BRIDGE_IDLE_MS", &ok);
    return ok && ms > 0 ? ms : defaultIdleMs;
}

// A name without a folder lies in the user's private runtime folder, never
// in the shared temporary one where QLocalServer would put it.
QString inRuntimeFolder(const QString& name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty result means there is no runtime folder; claim() reports that as an error, so the
    // server does not fall back to another place.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

// Call it directly after the failed system call, before another one can overwrite errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// True unless a connection attempt is refused: a socket file that nobody
// listens on is stale. Anything unclear counts as served.
bool someoneListens(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the zeroed address supplies. One
    // that does not fit cannot be probed and counts as served.
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return true;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return true;
    const int connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // Evaluated before close(), which may change errno. Only ECONNREFUSED proves that the socket
    // file is stale; a missing permission, for instance, does not.
    const bool refused = connected != 0 && errno == ECONNREFUSED;
    ::close(probe);
    return !refused;
}

// Makes room for the server at path, which Qt would otherwise replace
// whatever it holds. Returns why it cannot; empty when it can.
QString claim(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no private runtime folder");
    const QByteArray file = QFile::encodeName(path);
    struct stat folder{};
    // Others who can write to the folder could exchange the socket between these checks and the
    // listen. Modes 0700 and 0755 pass, 0775 does not, and the folder must belong to this user.
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)
        || folder.st_uid != ::getuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("its folder is missing or not private to this user");
    struct stat existing{};
    // lstat looks at the entry itself, so a symbolic link is rejected below as not being a socket
    // instead of being followed. A missing entry is the normal case and leaves the name free.
    if (::lstat(file.constData(), &existing) != 0)
        return errno == ENOENT ? QString() : systemError();
    if (!S_ISSOCK(existing.st_mode))
        return QStringLiteral("the name is taken by a file that is not a socket");
    if (existing.st_uid != ::getuid())
        return QStringLiteral("the name is taken by another user's socket");
    // Comes after the type and owner checks, so only a socket of this user is ever probed or
    // unlinked.
    if (someoneListens(file))
        return QStringLiteral("another server listens there");
    // A stale socket of this user, left by a bridge that ended abruptly.
    if (::unlink(file.constData()) != 0)
        return systemError();
    return QString();
}

} // namespace

// Only wires up the server and the timer; listening waits for run(), when the derived object is
// complete. The idle time already counts from here, so a bridge that no client ever contacts ends
// too.
abstractSdkProcess::abstractSdkProcess(int& argc, char** argv, const QString& serverName)
    : m_application(argc, argv)
    , m_serverName(inRuntimeFolder(serverName))
{
    connect(&m_server, &QLocalServer::newConnection, this, &abstractSdkProcess::clientConnect);
    connect(&m_idleTimer, &QTimer::timeout, this, &abstractSdkProcess::finishProcess);
    m_idleTimer.setInterval(idleIntervalMs());
    m_idleTimer.start();
}

abstractSdkProcess::~abstractSdkProcess() = default;

// An empty first argument counts as none. The argument is decoded as a file name because it may be
// a path.
QString abstractSdkProcess::serverNameFromArguments(int argc, char** argv, const QString& defaultName)
{
    return argc > 1 && argv[1][0] != '\0' ? QFile::decodeName(argv[1]) : defaultName;
}

// Returns 1 when the server cannot listen, otherwise the exit code of the event loop.
int abstractSdkProcess::run()
{
    if (!listen())
        return 1;
    return QCoreApplication::exec();
}

bool abstractSdkProcess::listen()
{
    QString reason = claim(m_serverName);
    if (reason.isEmpty()) {
        // Has to be set before listen(), which applies it when it creates the socket file: access
        // for this user only.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(m_serverName))
            reason = m_server.errorString();
    }
    if (!reason.isEmpty())
        qWarning().noquote() << QStringLiteral("Cannot listen on %1: %2").arg(m_serverName, reason);
    return reason.isEmpty();
}

// The fallback for bridges without a silent variant: the call is handled like any other incoming
// one. callListProcess relies on this, so its record has the ringer flag set.
void abstractSdkProcess::setCallIncomingSilent(int callId)
{
    setCallIncoming(callId);
}

void abstractSdkProcess::clientConnect()
{
    // Several clients may be waiting by the time this runs, so the queue is emptied.
    while (QLocalSocket* connection = m_server.nextPendingConnection())
        accept(connection);
}

void abstractSdkProcess::accept(QLocalSocket* connection)
{
    QString refusal;
    // Checks the user at the other end of the connection itself, in addition to the permissions of
    // the socket file.
    if (!socketPeer::isUser(connection->socketDescriptor(), ::getuid()))
        refusal = QStringLiteral("Refused a client of another user");
    else if (m_client && m_client->state() == QLocalSocket::ConnectedState)
        refusal = QStringLiteral("Refused a second client: one client at a time");
    if (!refusal.isEmpty()) {
        qWarning().noquote() << refusal;
        // The refused client gets no error event, only a closed connection; the reason appears in
        // this process's own log.
        connection->abort();
        connection->deleteLater();
        return;
    }
    // The previous client is no longer connected here. Its deletion may already be scheduled by
    // its disconnected signal, and a second deleteLater() is harmless.
    if (m_client)
        m_client->deleteLater();
    m_client = connection;
    // What one read hands the reader stays small, however much was sent.
    connection->setReadBufferSize(readBufferBytes);
    // An unfinished message of the previous client must not run into the first one of this client.
    m_reader.reset();
    connect(connection, &QLocalSocket::readyRead, this, &abstractSdkProcess::clientReadyRead);
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    // Runs for each accepted client, not once per process, so an implementation must tolerate
    // repeated calls. m_client is already set, so events sent from it reach the new client.
    init();
}

void abstractSdkProcess::clientReadyRead()
{
    if (!m_client)
        return;
    // Any data counts as activity, even an incomplete message. A client with nothing to say can
    // keep the process alive with "ping".
    m_idleTimer.start();
    const QList<jsonStreamReader::message> messages = m_reader.read(m_client->readAll());
    // One read may complete no message, one or several. A malformed one is answered with an error
    // and the ones after it are still handled.
    for (const jsonStreamReader::message& message : messages) {
        if (message.error.isEmpty())
            dispatch(message.object);
        else
            sendError(QStringLiteral("Malformed request: ") + message.error);
    }
}

void abstractSdkProcess::dispatch(const QJsonObject& command)
{
    using operation = void (abstractSdkProcess::*)(int);
    // The member pointers go through virtual dispatch, so an entry ends in the derived class's
    // override. A new call command that takes only a callId needs just a line here.
    static const std::pair<QLatin1String, operation> calls[] = {
        {QLatin1String("callActivate"), &abstractSdkProcess::setCallActivate},
        {QLatin1String("callHold"), &abstractSdkProcess::setCallHold},
        {QLatin1String("callUnhold"), &abstractSdkProcess::setCallUnhold},
        {QLatin1String("callIncoming"), &abstractSdkProcess::setCallIncoming},
        {QLatin1String("callIncomingSilent"), &abstractSdkProcess::setCallIncomingSilent},
        {QLatin1String("callOutgoing"), &abstractSdkProcess::setCallOutgoing},
        {QLatin1String("callMicrophoneMute"), &abstractSdkProcess::setCallMicrophoneMute},
        {QLatin1String("callMicrophoneUnmute"), &abstractSdkProcess::setCallMicrophoneUnmute},
        {QLatin1String("callLocalAnswer"), &abstractSdkProcess::setCallLocalAnswer},
        {QLatin1String("callLocalHangup"), &abstractSdkProcess::setCallLocalHangup},
        {QLatin1String("callLocalReject"), &abstractSdkProcess::setCallLocalReject},
        {QLatin1String("callRemoteAnswer"), &abstractSdkProcess::setCallRemoteAnswer},
        {QLatin1String("callRemoteHangup"), &abstractSdkProcess::setCallRemoteHangup},
        {QLatin1String("callRemoteReject"), &abstractSdkProcess::setCallRemoteReject},
    };
    const QString typeKey = QStringLiteral("type");
    // An object without a type is dropped silently. A type that is not a string reads as empty and
    // ends in the "Unsupported request type" error instead.
    if (!command.contains(typeKey))
        return;
    const QString type = command.value(typeKey).toString();
    // A callId that is missing or not a whole number is passed on as -1.
    for (const auto& [name, call] : calls) {
        if (type == name) {
            (this->*call)(command.value(QLatin1String("callId")).toInt(-1));
            return;
        }
    }
    if (type == QLatin1String("test"))
        setTest(command.value(QLatin1String("number")).toInt(0));
    else if (type == QLatin1String("ping"))
        sendPong();
    else
        sendError(QStringLiteral("Unsupported request type: ") + type);
}

void abstractSdkProcess::finishProcess()
{
    qInfo().noquote() << "No client connected. Finishing process";
    // The timer repeats, so without this it could fire again while finish() is still winding
    // things down.
    m_idleTimer.stop();
    finish();
}

void abstractSdkProcess::sendCallHold(int callId)
{
    sendCall(QStringLiteral("callHold"), callId);
}

void abstractSdkProcess::sendCallUnhold(int callId)
{
    sendCall(QStringLiteral("callUnhold"), callId);
}

void abstractSdkProcess::sendCallDisconnected(int callId)
{
    sendCall(QStringLiteral("callDisconnected"), callId);
}

void abstractSdkProcess::sendCallAccepted(int callId)
{
    sendCall(QStringLiteral("callAccepted"), callId);
}

void abstractSdkProcess::sendCallRejected(int callId)
{
    sendCall(QStringLiteral("callRejected"), callId);
}

void abstractSdkProcess::sendCallMuted(int callId)
{
    sendCall(QStringLiteral("callMuted"), callId);
}

void abstractSdkProcess::sendCallUnmuted(int callId)
{
    sendCall(QStringLiteral("callUnmuted"), callId);
}

void abstractSdkProcess::sendCallOriginated(const QString& number)
{
    sendText(QStringLiteral("callOriginated"), QStringLiteral("number"), number);
}

// Goes to the client as an event, not to this process's own output.
void abstractSdkProcess::sendLog(const QString& text)
{
    sendText(QStringLiteral("log"), QStringLiteral("text"), text);
}

void abstractSdkProcess::sendError(const QString& text)
{
    sendText(QStringLiteral("error"), QStringLiteral("text"), text);
}

void abstractSdkProcess::sendPong()
{
    send({{QStringLiteral("type"), QStringLiteral("pong")}});
}

void abstractSdkProcess::sendHeadsetConnected(const QString& name)
{
    sendText(QStringLiteral("headsetConnected"), QStringLiteral("name"), name);
}

void abstractSdkProcess::sendHeadsetRemoved(const QString& name)
{
    sendText(QStringLiteral("headsetRemoved"), QStringLiteral("name"), name);
}

void abstractSdkProcess::sendHeadsetAvailable(const QString& name)
{
    sendText(QStringLiteral("headsetAvailable"), QStringLiteral("name"), name);
}

// With type "callAccepted" and id 7 the client receives {"callId":7,"type":"callAccepted"}, as
// QJsonObject sorts its keys.
void abstractSdkProcess::sendCall(const QString& type, int callId)
{
    send({{QStringLiteral("type"), type}, {QStringLiteral("callId"), callId}});
}

void abstractSdkProcess::sendText(const QString& type, const QString& key, const QString& text)
{
    send({{QStringLiteral("type"), type}, {key, text}});
}

void abstractSdkProcess::send(const QJsonObject& event)
{
    // Without a connected client the event is dropped, not kept for the next one.
    if (!m_client || m_client->state() != QLocalSocket::ConnectedState)
        return;
    // No separator follows the object; the receiver has to find the end of each one from the JSON
    // itself.
    m_client->write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    // Hands the bytes to the socket now instead of on a later turn of the event loop.
    m_client->flush();
}

} // namespace zuv
