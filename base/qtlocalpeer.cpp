#include "base/qtlocalpeer.h"

#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char ack[] = "ack";
constexpr qint64 ackBytes = 3;
constexpr qint64 lengthBytes = 4;
constexpr int retryPauseMs = 250;

// Where XDG_RUNTIME_DIR is not set. Not the shared temporary folder: any
// user can take a name there first, and a start with another TMPDIR would
// look elsewhere.
QString privateFallbackFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache + QStringLiteral("/zuv")))
        return QString();
    const QString folder = cache + QStringLiteral("/zuv/runtime");
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), S_IRWXU);
    struct stat info{};
    // A link or another user's folder is not ours to use; a mode left open
    // is ours to close.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return QString();
    if ((info.st_mode & 07777) != S_IRWXU && ::chmod(name.constData(), S_IRWXU) != 0)
        return QString();
    return folder;
}

} // namespace

QtLocalPeer::QtLocalPeer(QObject* parent, const QString& peerId, zuv::timeSource* time)
    : QObject(parent)
    , m_id(peerId.isEmpty() ? QCoreApplication::applicationFilePath() : peerId)
    , m_socketName(socketPath(m_id))
    , m_server(new QLocalServer(this))
    , m_time(time ? time : zuv::timeSource::system())
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Without a private folder there is no channel; a lock file elsewhere
    // could be taken over by another user.
    if (runtimeFolder().isEmpty())
        return;
    m_lockFile.setFileName(m_socketName + QStringLiteral("-lockfile"));
    if (!m_lockFile.openForLocking())
        zuv::logger::instance()->warning(zuv::logger::classModule(this), "peer lock file not opened",
                                         m_lockFile.errorString());
}

// Our own end goes before the lock: once the lock is free another process
// may take the id and listen under the same name.
QtLocalPeer::~QtLocalPeer()
{
    m_server->close();
}

// A checksum of the id would let two process ids share one channel.
QString QtLocalPeer::sessionKey(const QString& id)
{
    return QStringLiteral("qtsingleapplication-") + QString::fromLatin1(QUrl::toPercentEncoding(id)) + '-'
           + QString::number(geteuid(), 16);
}

QString QtLocalPeer::runtimeFolder()
{
    // Qt makes sure XDG_RUNTIME_DIR belongs to this user and is 0700; asked
    // once, so its warnings come once.
    static const QString folder = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        ? privateFallbackFolder()
        : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder;
}

QString QtLocalPeer::socketPath(const QString& peerId)
{
    return runtimeFolder() + '/' + sessionKey(peerId);
}

bool QtLocalPeer::isClient()
{
    if (m_lockFile.isLocked() || !m_lockFile.isOpen())
        return false;
    if (!m_lockFile.lock(SharedTools::QtLockedFile::WriteLock, false))
        return true;
    zuv::logger* log = zuv::logger::instance();
    // The lock is ours, so a socket left there belongs to an instance that is gone.
    if (!QLocalServer::removeServer(m_socketName))
        log->warning(zuv::logger::classModule(this), "QtSingleCoreApplication: could not cleanup socket");
    if (!m_server->listen(m_socketName))
        log->warning(zuv::logger::classModule(this), "QtSingleCoreApplication: listen on local socket failed",
                     m_server->errorString());
    connect(m_server, &QLocalServer::newConnection, this, &QtLocalPeer::acceptConnections);
    return false;
}

bool QtLocalPeer::sendMessage(const QString& message, int timeout)
{
    if (!isClient())
        return false;
    QLocalSocket socket;
    if (!connectTo(socket, timeout))
        return false;
    const QByteArray body = message.toUtf8();
    QByteArray frame(lengthBytes, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    socket.write(frame + body);
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(timeout))
        return false;
    const QDeadlineTimer deadline(timeout);
    while (socket.bytesAvailable() < ackBytes && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return socket.read(ackBytes) == ack;
}

// The receiver may be between its lock and its listen: one more try.
bool QtLocalPeer::connectTo(QLocalSocket& socket, int timeout) const
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            QThread::msleep(retryPauseMs);
        socket.connectToServer(m_socketName);
        if (socket.waitForConnected(timeout / 2))
            return true;
    }
    return false;
}

void QtLocalPeer::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!fromSameUser(socket))
            continue;
        zuv::timer* stall = m_time->createTimer().release();
        stall->setParent(socket);
        stall->setSingleShot(true);
        connect(stall, &zuv::timer::timeout, this, [this, socket] { dropConnection(socket, "timed out"); });
        // Counted from the start, not from the last byte: a sender that
        // trickles a byte now and then is dropped all the same.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        stall->start(receiveStallMs);
        readMessage(socket);
    }
}

// The folder is private already; the peer's credentials also keep out a
// process that was let in by a changed folder or socket mode.
bool QtLocalPeer::fromSameUser(QLocalSocket* socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    if (known && peer.uid == geteuid())
        return true;
    zuv::logger::instance()->warning(zuv::logger::classModule(this), "instance channel refused a peer of another user",
                                     known ? QStringLiteral("uid: %1").arg(peer.uid) : QStringLiteral("uid unknown"));
    socket->abort();
    socket->deleteLater();
    return false;
}

// Called as bytes come in; the message is taken once all of it is there.
void QtLocalPeer::readMessage(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < lengthBytes)
        return;
    const quint32 length = qFromBigEndian<quint32>(socket->peek(lengthBytes).constData());
    if (length > maxMessageBytes) {
        dropConnection(socket, QStringLiteral("message too long: %1 bytes").arg(length));
        return;
    }
    if (socket->bytesAvailable() < lengthBytes + length)
        return;
    socket->skip(lengthBytes);
    const QString message = QString::fromUtf8(socket->read(length));
    finishReading(socket);
    socket->write(ack, ackBytes);
    socket->flush();
    Q_EMIT messageReceived(message, socket);
}

void QtLocalPeer::dropConnection(QLocalSocket* socket, const QString& reason)
{
    zuv::logger::instance()->warning(zuv::logger::classModule(this), "QtLocalPeer: Message reception failed", reason);
    finishReading(socket);
    socket->abort();
    socket->deleteLater();
}

// One message per connection: nothing more is read or timed on it.
void QtLocalPeer::finishReading(QLocalSocket* socket)
{
    socket->disconnect(this);
    if (auto* stall = socket->findChild<zuv::timer*>())
        stall->stop();
}
