/*
 * Serves just enough HTTP on loopback to log requests and send prepared replies. read() gathers
 * bytes per socket, and takeRequest() cuts complete requests off the front of that buffer, so a
 * request split over several reads works, as do several requests in one read. It all runs from
 * socket signals, so the event loop must turn before a request shows up.
 */
#include "platformrecorder.h"

#include "backend/restapimanager.h"

#include <QTcpSocket>

namespace {

const QByteArray basePath = QByteArrayLiteral("/api");

} // namespace

platformRecorder::platformRecorder(QObject* parent) : QObject(parent)
{
    // Without a port argument listen() takes a free one, so the URL can be put together only
    // afterwards.
    if (m_server.listen(QHostAddress::LocalHost))
        m_url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(basePath)));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Buffers are keyed by socket address; a later socket at the same address would
                // otherwise inherit stale bytes.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

void platformRecorder::clear()
{
    m_replies.clear();
    if (m_requests.isEmpty())
        return;
    m_requests.clear();
    Q_EMIT requestsChanged();
}

void platformRecorder::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (takeRequest(socket, buffer)) {
    }
}

bool platformRecorder::takeRequest(QTcpSocket* socket, QByteArray& buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    qsizetype length = 0;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    // With the blank line found at byte 120 and a Content-Length of 15, the request ends at 120 +
    // 4 + 15 = 139; a shorter buffer waits for the next read. Without that header the length stays
    // 0.
    const qsizetype end = headerEnd + 4 + length;
    if (buffer.size() < end)
        return false;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QByteArray path = requestLine.value(1);
    if (path.startsWith(basePath))
        path = path.mid(basePath.size());
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, end);
    m_requests.append(QString::fromUtf8(requestLine.value(0) + ' ' + path + (body.isEmpty() ? QByteArray() : ' ' + body)));
    // The log keeps the query but the lookup drops it: "GET /calls?page=2" is answered with the
    // reply set for "GET /calls".
    const QString route = QString::fromUtf8(requestLine.value(0) + ' ' + path.split('?').value(0));
    const reply answer = m_replies.value(route, reply{200, QByteArrayLiteral("{}")});
    // The audio downloads accept audio only.
    const bool audio = route.endsWith(QLatin1String("/wav")) || route.endsWith(QLatin1String("/download"));
    const QByteArray type = audio ? "audio/wav" : "application/json";
    socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\nContent-Type: " + type + "\r\n"
                  "Content-Length: " + QByteArray::number(answer.json.size()) + "\r\n\r\n" + answer.json);
    Q_EMIT requestsChanged();
    return true;
}

void platformRecorder::setReply(const QString& verbAndPath, int status, const QByteArray& json)
{
    m_replies.insert(verbAndPath, reply{status, json});
}

std::unique_ptr<zuv::restAPIManager> platformRecorder::makeRest() const
{
    const bool apiUrlSet = qEnvironmentVariableIsSet("ZUV_API_URL");
    const QByteArray apiUrl = qgetenv("ZUV_API_URL");
    // The variable belongs to the whole process, so it is changed just while the manager is
    // constructed, then restored, or removed if it was not set before.
    qputenv("ZUV_API_URL", m_url.toString().toUtf8());
    auto rest = std::make_unique<zuv::restAPIManager>();
    if (apiUrlSet)
        qputenv("ZUV_API_URL", apiUrl);
    else
        qunsetenv("ZUV_API_URL");
    return rest;
}
