/*
 * Collects what a bridge sends while the test waits. The waits run the event loop, in which the
 * socket's arrivals reach readable(); it feeds the stream reader and files each result as a
 * message with its summary or as an error.
 */
#include "tests/bridges/bridgeclient.h"

#include "tests/support/timescale.h"

#include <QTest>

bool bridgeClient::connectTo(const QString& serverName)
{
    // Tests call connectTo again on the same object until it succeeds; a plain connection would
    // add one more call of readable() per arrival each time.
    connect(&m_socket, &QLocalSocket::readyRead, this, &bridgeClient::readable, Qt::UniqueConnection);
    m_socket.connectToServer(serverName);
    return m_socket.waitForConnected(scaledMs(10000));
}

void bridgeClient::send(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

bool bridgeClient::waitForMessages(qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_messages.size() >= count; }, scaledMs(timeoutMs));
}

bool bridgeClient::waitForSummary(const QString& summary, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_summaries.contains(summary); }, scaledMs(timeoutMs));
}

bool bridgeClient::waitForDisconnected(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_socket.state() == QLocalSocket::UnconnectedState; }, scaledMs(timeoutMs));
}

// Forgets what was collected but leaves the stream reader as it is, so counts for waitForMessages
// start again from zero.
void bridgeClient::clear()
{
    m_messages.clear();
    m_summaries.clear();
    m_unreadable.clear();
}

// Joins the type and those of the listed keys that hold a number or text, in this fixed order
// whatever the order in the message: type "callHold" with callId 105 gives "callHold 105".
QString bridgeClient::summary(const QJsonObject& message)
{
    QString text = message.value(QLatin1String("type")).toString();
    for (const char* key : {"callId", "number", "text", "name"}) {
        const QJsonValue value = message.value(QLatin1String(key));
        if (value.isDouble())
            text += QLatin1Char(' ') + QString::number(value.toInteger());
        else if (value.isString())
            text += QLatin1Char(' ') + value.toString();
    }
    return text;
}

void bridgeClient::readable()
{
    for (const zuv::jsonStreamReader::message& message : m_reader.read(m_socket.readAll())) {
        if (!message.error.isEmpty()) {
            m_unreadable.append(message.error);
            // An error enters neither list, so messages and summaries keep matching indexes.
            continue;
        }
        m_messages.append(message.object);
        m_summaries.append(summary(message.object));
    }
}
