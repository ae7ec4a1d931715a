/*
 * Accepts loopback connections, gathers each one's bytes in m_buffers until a request is whole,
 * records it, then answers from the script or parks the socket. Replies announce and perform a
 * close, so a connection serves one request. Parked sockets are held through QPointer, since a
 * client may leave and its socket be deleted before an answer comes.
 */
#include "modelserver.h"

#include <QJsonDocument>
#include <QTcpSocket>

QJsonObject modelServer::request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

modelServer::modelServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // As children of m_server the sockets would be deleted after m_buffers, with the
            // destroyed handler still connected. As children of this object they go in ~QObject,
            // once its connections are cut.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        }
    });
    // Port 0 lets the system pick a free port, which url then reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("modelServer: cannot listen on the loopback");
}

QString modelServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void modelServer::scriptJson(const QJsonObject& object, int status)
{
    script({status, QJsonDocument(object).toJson(QJsonDocument::Compact)});
}

bool modelServer::answerParked(const reply& answer)
{
    while (!m_parked.isEmpty()) {
        // Entries whose client has left are dropped on the way to the oldest live one. If none is
        // left the answer is discarded, not added to the script.
        QPointer<QTcpSocket> socket = m_parked.takeFirst();
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            respond(socket, answer);
            return true;
        }
    }
    return false;
}

int modelServer::parkedCount() const
{
    int count = 0;
    for (const QPointer<QTcpSocket>& socket : m_parked)
        count += socket && socket->state() == QAbstractSocket::ConnectedState;
    return count;
}

void modelServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    request received;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    received.method = requestLine.value(0);
    received.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        // Names are lowered for lookup, and a repeated header keeps its last value.
        if (colon > 0)
            received.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = received.headers.value("content-length").toLongLong();
    // A missing Content-Length reads as 0, so such a request is whole once its head is in.
    if (buffer.size() < headEnd + 4 + length)
        return;
    received.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    requests.append(received);
    if (m_script.isEmpty())
        m_parked.append(socket);
    else
        respond(socket, m_script.takeFirst());
    // Emitted last, so a slot already finds the request recorded and, if it was parked, can answer
    // it with answerParked.
    Q_EMIT requestReceived();
}

void modelServer::respond(QTcpSocket* socket, const reply& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    head += "Content-Type: application/json\r\nConnection: close\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    socket->write(head + answer.body);
    // Closes only after the pending bytes are written, so the reply is not cut short.
    socket->disconnectFromHost();
}
