/*
 * Sends a bridge double one-line orders over a local socket and gathers the bytes it passes back.
 * It works with blocking waits, so the test needs no running event loop.
 */
#include "tests/support/bridgecontrol.h"

#include <QDeadlineTimer>

namespace {

constexpr int waitMs = 5000;

} // namespace

bool bridgeControl::connectTo(const QString& serverName)
{
    m_socket.connectToServer(serverName + QStringLiteral(".control"));
    return m_socket.waitForConnected(scaledMs(waitMs));
}

void bridgeControl::send(const QByteArray& bytes)
{
    order("send " + bytes);
}

void bridgeControl::print(const QByteArray& text)
{
    order("print " + text);
}

void bridgeControl::exit(int code)
{
    order("exit " + QByteArray::number(code));
}

void bridgeControl::crash()
{
    order("crash");
}

QByteArray bridgeControl::waitReceived(qsizetype bytes)
{
    const QDeadlineTimer deadline(scaledMs(waitMs));
    // Each round waits just for the time left, so data in small pieces cannot stretch the limit.
    // After the deadline the result may be shorter than asked for.
    while (received().size() < bytes && !deadline.hasExpired())
        m_socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    return received();
}

QByteArray bridgeControl::received()
{
    // The buffer is never emptied: after 10 bytes, waitReceived(10) returns at once, and 5 new
    // ones need waitReceived(15).
    m_received += m_socket.readAll();
    return m_received;
}

void bridgeControl::order(const QByteArray& line)
{
    // The line end closes the order, so one inside the text would split it in two.
    m_socket.write(line + '\n');
    m_socket.flush();
}
