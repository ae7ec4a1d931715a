/*
 * Counts the bytes arriving on each connection ahead of the HTTP module and cuts off requests that
 * are too large. nextPendingConnection() attaches a watch to the socket; inspect() then lets an
 * arrival pass, hands it to refuse() or, after a refusal, to drain(). The map of watches carries
 * this state between arrivals until the socket is destroyed.
 */
#include "ai/mcplistener.h"

#include <QTcpSocket>

namespace zuv {

namespace {

// Bytes of a refused body still drained before the connection closes.
constexpr qint64 maxDrainBytes = 8 * mcpListener::maxBodyBytes;

// The Content-Length is that of the text at the end, 17 characters; the two change together.
const QByteArray tooLargeAnswer = "HTTP/1.1 413 Payload Too Large\r\n"
                                  "Content-Type: text/plain\r\n"
                                  "Content-Length: 17\r\n"
                                  "Connection: close\r\n\r\n"
                                  "Payload Too Large";

// The Content-Length of a request head; -1 when it has none or an unreadable one.
qint64 declaredLength(const QByteArray& head)
{
    // Splitting at line feeds leaves a carriage return on the lines, which trimmed() takes off.
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        return ok && length >= 0 ? length : -1;
    }
    return -1;
}

} // namespace

mcpListener::mcpListener(QObject* parent)
    : QTcpServer(parent)
{
}

QTcpSocket* mcpListener::nextPendingConnection()
{
    QTcpSocket* socket = QTcpServer::nextPendingConnection();
    if (!socket)
        return nullptr;
    // Connected before the HTTP server module connects its reader, so this
    // sees each arrival first.
    m_watches.insert(socket, watch{});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { inspect(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { answered(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_watches.remove(socket); });
    return socket;
}

void mcpListener::answered(QTcpSocket* socket)
{
    auto found = m_watches.find(socket);
    if (found != m_watches.end() && !found->refused)
        *found = watch{};
}

void mcpListener::inspect(QTcpSocket* socket)
{
    auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    if (found->refused) {
        drain(socket);
        return;
    }
    // Counts each byte once only as long as the reader after this one empties the socket at each
    // arrival.
    found->seen += socket->bytesAvailable();
    if (!found->headChecked) {
        // peek leaves the bytes in place for the HTTP module.
        const QByteArray start = socket->peek(maxHeadBytes);
        const qsizetype end = start.indexOf("\r\n\r\n");
        if (end >= 0) {
            found->headChecked = true;
            const qint64 declared = declaredLength(start.left(end));
            if (declared > maxBodyBytes) {
                // end + 4 skips the blank line: with 300 bytes seen and the mark at 196, 100 are
                // body.
                refuse(socket, declared, found->seen - (end + 4));
                return;
            }
        }
    }
    // Catches bodies sent without a declared length, once 1048576 + 16384 = 1064960 bytes are
    // passed.
    if (found->seen > maxHeadBytes + maxBodyBytes)
        refuse(socket, -1, 0);
}

void mcpListener::refuse(QTcpSocket* socket, qint64 declaredBody, qint64 bodySeen)
{
    watch& w = m_watches[socket];
    // Set before the answer is written, or answered() would reset the watch when the 413 goes out.
    w.refused = true;
    // A declared 20 MiB is drained for 8 MiB at most.
    w.drainLeft = declaredBody >= 0 ? qMin(declaredBody - bodySeen, maxDrainBytes) : maxDrainBytes;
    // The HTTP server module reads nothing more of this connection.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    // The disconnect took this listener's own connection too, and drain() depends on it.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { inspect(socket); });
    Q_EMIT tooLarge(socket->peerAddress().toString());
    socket->write(tooLargeAnswer);
    socket->readAll();
    if (w.drainLeft <= 0)
        socket->disconnectFromHost();
}

void mcpListener::drain(QTcpSocket* socket)
{
    watch& w = m_watches[socket];
    w.drainLeft -= socket->readAll().size();
    if (w.drainLeft <= 0)
        socket->disconnectFromHost();
}

} // namespace zuv
