#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QTcpSocket>

// One raw HTTP/1.1 exchange on a connection of its own, driven by the event
// loop (the server under test runs on the same thread): the test sends the
// bytes it chooses and waits until the whole answer or the close is in.
class httpExchange : public QObject
{
    Q_OBJECT

public:
    explicit httpExchange(quint16 port, QObject* parent = nullptr);

    // A POST to path with the body and extra header lines ("Name: value\r\n").
    static QByteArray post(const QByteArray& path, const QByteArray& body, const QByteArray& headers);
    void send(const QByteArray& bytes);
    void close() { m_socket.abort(); }
    // Forgets the answer read, for the next request on the same connection.
    void next();

    // The answer is in whole, or the server closed the connection.
    bool done() const { return m_done; }
    int status() const { return m_status; }
    QByteArray body() const { return m_body; }
    QJsonObject json() const;

private:
    void read();

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QByteArray m_body;
    int m_status = 0;
    bool m_done = false;
};
