/*
 * Accepts loopback connections and answers the requests on each one strictly one after another.
 * Bytes go from the socket into that connection's reader; once the reader is ready the request
 * goes to the answering function, and a timer writes the result and then looks for more input. The
 * state per connection lives in m_connections, keyed by socket, and its answering flag is what
 * keeps a second request from overtaking a delayed one.
 */
#include "tests/fakemodel/modelhttpserver.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    case 529: return "Overloaded";
    default: return "Status";
    }
}

} // namespace

modelHttpServer::modelHttpServer(answering answer, QObject* parent)
    : QObject(parent)
    , m_answer(std::move(answer))
{
    connect(&m_server, &QTcpServer::newConnection, this, &modelHttpServer::accept);
}

// m_connections is declared after m_server and so is destroyed before it, while the sockets are
// children of m_server and go later, when a handler would find no hash to remove them from.
modelHttpServer::~modelHttpServer()
{
    // The connections go with the server; their ends must not reach back here.
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

quint16 modelHttpServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port) ? m_server.serverPort() : 0;
}

QByteArray modelHttpServer::serialized(const fakeAnswer& answer, bool close)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    // The length counts the body's bytes; on a connection that stays open it is how the client
    // finds the end of the answer.
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    return head + "\r\n" + answer.body;
}

void modelHttpServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Above the limit the socket is dropped unanswered, and the loop goes on so that the
        // pending queue is still emptied.
        if (m_connections.size() >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(readAheadBytes);
        m_connections.insert(socket, std::make_shared<connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void modelHttpServer::read(QTcpSocket* socket)
{
    const std::shared_ptr<connection> state = m_connections.value(socket);
    // While an answer is held back the bytes wait in the socket's bounded buffer.
    if (!state || state->answering)
        return;
    // After a delayed answer this can run with no new bytes; serve is still called, because the
    // reader's state decides what happens next.
    state->reader.feed(socket->readAll());
    serve(socket);
}

void modelHttpServer::serve(QTcpSocket* socket)
{
    const std::shared_ptr<connection> state = m_connections.value(socket);
    if (!state)
        return;
    httpRequestReader& reader = state->reader;
    // A failed reader is answered with its own status and the connection is closed, so nothing
    // further is parsed from that stream.
    if (reader.current() == httpRequestReader::state::failed) {
        write(socket, fakeAnswer::text(reader.errorStatus(), reader.errorText()), true);
        return;
    }
    if (reader.current() != httpRequestReader::state::ready)
        return;
    const fakeRequest request = reader.take();
    const bool close = request.header("Connection").toLower().contains("close");
    int delayMs = 0;
    const fakeAnswer answer = m_answer(request, &delayMs);
    // Set before the timer starts, since even a delay of 0 fires only from the event loop and
    // readyRead may come first.
    state->answering = true;
    // With the socket as context the timer is dropped if the socket is deleted, and the captured
    // state outlives its removal from the hash.
    QTimer::singleShot(delayMs, socket, [this, socket, state, answer, close] {
        write(socket, answer, close);
        // Must be cleared before read, which returns at once while it is set and would leave the
        // waiting bytes unserved.
        state->answering = false;
        if (!close)
            read(socket);
    });
}

void modelHttpServer::write(QTcpSocket* socket, const fakeAnswer& answer, bool close)
{
    socket->write(serialized(answer, close));
    if (close) {
        // Removed before the disconnect, so later bytes find no state and are ignored, and the
        // slot is free for a new connection at once.
        m_connections.remove(socket);
        socket->disconnectFromHost();
    }
}
