/*
 * Talks to a kit's control socket with blocking calls, needing no event loop. Commands and answers
 * are JSON objects on one line each, and the higher calls are built on ask().
 */
#include "kitcontrolclient.h"

#include "tests/support/timescale.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QThread>

bool kitControlClient::connectTo(const QString& path, int timeoutMs)
{
    QDeadlineTimer deadline(scaledMs(timeoutMs));
    do {
        m_socket.connectToServer(path);
        if (m_socket.waitForConnected(scaledMs(1000)))
            return true;
        // Returns the socket to its unconnected state, which the next attempt needs.
        m_socket.abort();
        // Nothing to wait on for a socket file that is yet to be made.
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

void kitControlClient::write(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(scaledMs(5000));
}

QByteArray kitControlClient::readLine()
{
    QDeadlineTimer deadline(scaledMs(5000));
    // Waits in short slices so that the deadline and a closed connection are both noticed.
    while (!m_socket.canReadLine() && m_socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        m_socket.waitForReadyRead(100);
    // A whole line that arrived before the peer closed is still returned.
    return m_socket.canReadLine() ? m_socket.readLine() : QByteArray();
}

QJsonObject kitControlClient::ask(const QByteArray& line)
{
    write(line + '\n');
    // No answer in time, or one that is not a JSON object, gives an empty object.
    return QJsonDocument::fromJson(readLine()).object();
}

bool kitControlClient::closedByPeer()
{
    // waitForDisconnected returns false on a socket that is already unconnected.
    if (m_socket.state() == QLocalSocket::UnconnectedState)
        return true;
    return m_socket.waitForDisconnected(scaledMs(5000));
}

QStringList kitControlClient::calls(bool clear)
{
    const QJsonObject answer = ask(clear ? R"({"op":"calls","clear":true})" : R"({"op":"calls"})");
    QStringList calls;
    for (const QJsonValue& call : answer.value(QStringLiteral("calls")).toArray())
        calls.append(call.toString());
    return calls;
}

QStringList kitControlClient::takeCalls(qsizetype count, int timeoutMs)
{
    QDeadlineTimer deadline(scaledMs(timeoutMs));
    // Polls without clearing, then fetches and clears in one request, so calls recorded after the
    // last poll are returned too. After a timeout the result may be shorter than count.
    while (calls().size() < count && !deadline.hasExpired())
        QThread::msleep(10);
    return calls(true);
}

QJsonArray kitControlClient::devices()
{
    return ask(R"({"op":"state"})").value(QStringLiteral("devices")).toArray();
}
