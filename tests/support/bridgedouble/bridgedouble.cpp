/*
 * Connects two local servers: one for the client under test, one for the test that gives orders.
 * Client bytes are first copied to the control connection, then parsed, printed and answered.
 * Control bytes are gathered into lines, each run as one order. Both sides write to the client
 * through sendToClient(), which reaches the newest connection.
 */
#include "tests/support/bridgedouble/bridgedouble.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocalSocket>

#include <cstdio>
#include <cstdlib>

namespace {

void print(const QByteArray& text)
{
    // Flushed at once, because stdout into a pipe is buffered and a test waiting for a line would
    // not see it.
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

QByteArray compact(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

} // namespace

bool bridgeDouble::listenControl(const QString& name)
{
    // A socket file left by a run that crashed would make listen() fail.
    QLocalServer::removeServer(name);
    connect(&m_controlServer, &QLocalServer::newConnection, this, &bridgeDouble::controlConnected);
    return m_controlServer.listen(name);
}

bool bridgeDouble::listen(const QString& name)
{
    QLocalServer::removeServer(name);
    connect(&m_server, &QLocalServer::newConnection, this, &bridgeDouble::clientConnected);
    if (!m_server.listen(name))
        return false;
    // Printed after listen() succeeded, so whoever reads this line can connect.
    print("listening\n");
    return true;
}

void bridgeDouble::clientConnected()
{
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        // The newest connection is the client, as in the real bridges.
        m_client = connection;
        // Drops a half-read message of the previous client, which would spoil the first one of the
        // new client.
        m_reader.reset();
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { clientReadable(connection); });
    }
}

void bridgeDouble::clientReadable(QLocalSocket* connection)
{
    const QByteArray data = connection->readAll();
    // Passed on before parsing, so the test also sees bytes that form no readable message.
    if (m_control)
        m_control->write(data);
    for (const zuv::jsonStreamReader::message& message : m_reader.read(data)) {
        if (message.error.isEmpty())
            answer(message.object);
        else
            print("unreadable: " + message.error.toUtf8() + '\n');
    }
}

void bridgeDouble::answer(const QJsonObject& message)
{
    print("got " + compact(message) + '\n');
    const QString type = message.value(QStringLiteral("type")).toString();
    // Types starting with "call" and the type "test" are printed but get no reply. A "ring" gets
    // an error with the text "Unsupported request type: ring".
    if (type == QLatin1String("ping"))
        sendToClient(R"({"type":"pong"})");
    else if (!type.startsWith(QLatin1String("call")) && type != QLatin1String("test"))
        sendToClient(compact({{QStringLiteral("type"), QStringLiteral("error")},
                              {QStringLiteral("text"), QStringLiteral("Unsupported request type: ") + type}}));
}

void bridgeDouble::controlConnected()
{
    while (QLocalSocket* connection = m_controlServer.nextPendingConnection()) {
        m_control = connection;
        connect(connection, &QLocalSocket::readyRead, this, &bridgeDouble::controlReadable);
    }
}

void bridgeDouble::controlReadable()
{
    m_orders += m_control->readAll();
    qsizetype end;
    // One read may bring several orders or part of one; an unfinished line stays in m_orders until
    // its end arrives.
    while ((end = m_orders.indexOf('\n')) >= 0) {
        const QByteArray line = m_orders.left(end);
        m_orders.remove(0, end + 1);
        runOrder(line);
    }
}

void bridgeDouble::runOrder(const QByteArray& line)
{
    // Split at the first blank alone, so "send a b" sends "a b". An order without a blank has an
    // empty argument, and an unknown one is ignored.
    const qsizetype blank = line.indexOf(' ');
    const QByteArray order = blank < 0 ? line : line.left(blank);
    const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
    if (order == "send")
        sendToClient(argument);
    else if (order == "print")
        print(QByteArray(argument).replace("\\n", "\n"));
    else if (order == "exit")
        QCoreApplication::exit(argument.toInt());
    else if (order == "crash")
        std::abort();
}

void bridgeDouble::sendToClient(const QByteArray& bytes)
{
    // Without a connected client the bytes are dropped, not kept for the next one.
    if (!m_client)
        return;
    m_client->write(bytes);
    m_client->flush();
}
