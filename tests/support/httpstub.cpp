/*
 * Answers HTTP requests on a loopback port the system picks, with a reply set beforehand. Once a
 * request's head is complete, start() makes its socket the current one and sends the reply head;
 * sendMore() then feeds the body, again whenever that socket has written bytes. The send counters
 * belong to the current socket, so a newer connection ends the feeding of an older one.
 */
#include "tests/support/httpstub.h"

#include <QTcpSocket>

#include <algorithm>
#include <memory>

namespace {

// What is handed to the socket at a time; more follows as it drains.
constexpr qint64 chunkBytes = 256 * 1024;

} // namespace

httpStub::httpStub()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* socket = m_server.nextPendingConnection();
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            request->append(socket->readAll());
            // The head may come in several reads; a blank line ends it. The socket check keeps
            // later bytes on the same connection from restarting the reply.
            if (request->contains("\r\n\r\n") && m_socket != socket)
                start(socket);
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (socket == m_socket)
                sendMore();
        });
    });
}

void httpStub::setHead(int status, const QByteArray& type, qint64 size)
{
    m_head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
             "\r\nContent-Length: " + QByteArray::number(size) + "\r\nConnection: close\r\n\r\n";
}

void httpStub::answer(int status, const QByteArray& type, const QByteArray& body, qsizetype heldBack)
{
    setHead(status, type, body.size());
    m_body = body;
    m_filled = 0;
    m_heldBack = heldBack;
}

void httpStub::answerFilled(int status, const QByteArray& type, qint64 size, char fill)
{
    setHead(status, type, size);
    m_body.clear();
    m_filled = size;
    m_fill = fill;
    m_heldBack = 0;
}

void httpStub::release()
{
    m_released = true;
    sendMore();
}

QString httpStub::apiUrl() const
{
    return "http://127.0.0.1:" + QString::number(m_server.serverPort()) + "/v1";
}

void httpStub::start(QTcpSocket* socket)
{
    m_socket = socket;
    m_sent = 0;
    m_released = false;
    socket->write(m_head);
    sendMore();
}

void httpStub::sendMore()
{
    if (!m_socket || m_socket->bytesToWrite() > chunkBytes)
        return;
    const qint64 size = m_filled > 0 ? m_filled : m_body.size();
    // With a body of 1000 bytes and 100 held back, end is 900: 900 bytes go out, then nothing
    // until release() moves end to 1000.
    const qint64 end = m_released ? size : size - m_heldBack;
    const qint64 chunk = std::min(chunkBytes, end - m_sent);
    if (chunk <= 0)
        return;
    m_socket->write(m_filled > 0 ? QByteArray(chunk, m_fill) : m_body.mid(m_sent, chunk));
    m_sent += chunk;
}
