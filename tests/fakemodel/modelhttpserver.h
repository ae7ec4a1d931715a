#pragma once

#include "tests/fakemodel/httprequestreader.h"
#include "tests/support/fakeanswer.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

// A small HTTP/1.1 server on the loopback: reads each request within the
// reader's bounds, hands it to the answering function and writes the answer
// back, after a delay when the answer asks for one. Connections stay open
// for the next request unless the client closes them; the connections
// open at once are bounded too.
class modelHttpServer : public QObject
{
    Q_OBJECT

public:
    // Answers one request; *delayMs (0 before the call) holds the answer back.
    using answering = std::function<fakeAnswer(const fakeRequest& request, int* delayMs)>;

    static constexpr int maxConnections = 64;
    // Bytes read ahead on a connection while its answer is held back.
    static constexpr qint64 readAheadBytes = 64 * 1024;

    explicit modelHttpServer(answering answer, QObject* parent = nullptr);
    ~modelHttpServer() override;

    // Listens on 127.0.0.1 (port 0: a free one); 0 when it cannot.
    quint16 listen(quint16 port);

    // The bytes of an answer on the wire; close adds "Connection: close".
    static QByteArray serialized(const fakeAnswer& answer, bool close);

private:
    struct connection
    {
        httpRequestReader reader;
        bool answering = false;
    };

    void accept();
    void read(QTcpSocket* socket);
    void serve(QTcpSocket* socket);
    void write(QTcpSocket* socket, const fakeAnswer& answer, bool close);

    QTcpServer m_server;
    answering m_answer;
    QHash<QTcpSocket*, std::shared_ptr<connection>> m_connections;
};
