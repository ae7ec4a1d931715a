#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// An HTTP peer on the loopback that answers each request with one canned
// reply. The body goes out in chunks as the peer takes them, so a body far
// larger than memory should hold costs the test little; the last heldBack
// bytes wait for release(), so a test sees a download while its body is on
// its way.
class httpStub : public QObject
{
public:
    httpStub();

    // A reply of this status, Content-Type and body.
    void answer(int status, const QByteArray& type, const QByteArray& body, qsizetype heldBack = 0);
    // A reply whose body is size bytes of fill, made as it is sent.
    void answerFilled(int status, const QByteArray& type, qint64 size, char fill);
    // Sends the held-back end of the body.
    void release();
    // An API base URL on this peer.
    QString apiUrl() const;

private:
    void setHead(int status, const QByteArray& type, qint64 size);
    void start(QTcpSocket* socket);
    void sendMore();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_head;
    QByteArray m_body;
    qint64 m_filled = 0;
    char m_fill = 0;
    qint64 m_sent = 0;
    qsizetype m_heldBack = 0;
    bool m_released = false;
};
