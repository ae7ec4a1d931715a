/*
 * Sends raw request bytes over one socket and collects the answer as it arrives. Each readyRead
 * adds to m_buffer and parses it again from the start, until head and body are complete and m_done
 * is set; a disconnect sets it too, with the status still 0 if no head came. Call next before
 * sending again, or the old answer is parsed in place of the new one.
 */
#include "tests/ai/httpexchange.h"

#include <QHostAddress>
#include <QJsonDocument>

httpExchange::httpExchange(quint16 port, QObject* parent)
    : QObject(parent)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &httpExchange::read);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_done = true; });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
}

QByteArray httpExchange::post(const QByteArray& path, const QByteArray& body, const QByteArray& headers)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers
           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void httpExchange::send(const QByteArray& bytes)
{
    m_socket.write(bytes);
}

void httpExchange::next()
{
    m_buffer.clear();
    m_body.clear();
    m_status = 0;
    m_done = false;
}

QJsonObject httpExchange::json() const
{
    return QJsonDocument::fromJson(m_body).object();
}

void httpExchange::read()
{
    m_buffer += m_socket.readAll();
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = m_buffer.left(headEnd);
    // In "HTTP/1.1 200 OK" the first space is at 8, so the three characters from 9 give 200.
    m_status = head.mid(head.indexOf(' ') + 1, 3).toInt();
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // With the head ending at 60 and a length of 5, the buffer must reach 69 bytes. Without a
    // Content-Length the length stays 0 and the head alone completes the answer.
    if (m_buffer.size() - headEnd - 4 < length)
        return;
    m_body = m_buffer.mid(headEnd + 4, length);
    m_done = true;
}
