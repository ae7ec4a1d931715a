/*
 * Waits on the loopback addresses for the browser's redirect and hands its query values on. Both
 * servers feed accept(), which lists the connection in m_heads; read() collects the request head
 * there until it is complete, takes the entry out and compares the state. A match gets a
 * confirmation page and callbackReceived, a mismatch an error page, and in both cases the
 * listening goes on until close(). An over-long head is cut off with no page.
 */
#include "integrations/oauthredirectlistener.h"

#include "base/logger.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace zuv {

oauthRedirectListener::oauthRedirectListener(std::function<QString()> state, const QString& logModule,
                                             QObject* parent)
    : QOAuthOobReplyHandler(parent)
    , m_state(std::move(state))
    , m_logModule(logModule)
    , m_server(new QTcpServer(this))
    , m_serverIPv6(new QTcpServer(this))
{
    for (QTcpServer* server : {m_server, m_serverIPv6}) {
        server->setMaxPendingConnections(maxConnections);
        connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
    }
}

bool oauthRedirectListener::listen(quint16 port)
{
    if (isListening())
        return true;
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    // Where the machine has no ::1, nobody can hold the port there either.
    if (!m_serverIPv6->listen(QHostAddress::LocalHostIPv6, port)
        && m_serverIPv6->serverError() == QAbstractSocket::AddressInUseError) {
        logger::instance()->warning(m_logModule, QStringLiteral("redirect port taken on ::1 by another program"),
                                    QStringLiteral("port: ") + QString::number(port));
        // Were the IPv4 server left open, isListening() would report true after a failed start.
        m_server->close();
        return false;
    }
    return true;
}

void oauthRedirectListener::close()
{
    m_server->close();
    m_serverIPv6->close();
    // Emptied first, so that nothing abort() sets off can change the list being walked. A
    // connection already being answered is no longer listed and may finish sending its page.
    const QList<pending> open = std::exchange(m_heads, {});
    for (const pending& item : open)
        item.connection->abort();
}

bool oauthRedirectListener::isListening() const
{
    return m_server->isListening();
}

void oauthRedirectListener::accept(QTcpServer* server)
{
    while (QTcpSocket* connection = server->nextPendingConnection()) {
        connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QObject::destroyed, this, [this, connection] { forget(connection); });
        // A page holding connections open costs the oldest its place, not
        // the browser's redirect.
        if (m_heads.size() >= maxConnections)
            m_heads.takeFirst().connection->abort();
        // The rest of an over-long head stays with the system until the
        // connection closes.
        connection->setReadBufferSize(maxHeadBytes + 1);
        m_heads.append(pending{connection, {}});
        connect(connection, &QTcpSocket::readyRead, this, [this, connection] { read(connection); });
        // Data that came before readyRead was connected may raise no further signal, so it is read
        // now.
        read(connection);
    }
}

void oauthRedirectListener::forget(QTcpSocket* connection)
{
    m_heads.removeIf([connection](const pending& item) { return item.connection == connection; });
}

void oauthRedirectListener::read(QTcpSocket* connection)
{
    const auto found = std::find_if(m_heads.begin(), m_heads.end(),
                                    [connection](const pending& item) { return item.connection == connection; });
    if (found == m_heads.end())
        return;
    QByteArray& head = found->head;
    // Reads at most one byte past the limit in total, which is enough to tell a full head from an
    // over-long one.
    head += connection->read(maxHeadBytes + 1 - head.size());
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 && head.size() <= maxHeadBytes)
        return;
    // The blank line's four bytes count: with end + 4 equal to maxHeadBytes the head passes, one
    // byte more is refused.
    if (end < 0 || end + 4 > maxHeadBytes) {
        logger::instance()->warning(m_logModule, QStringLiteral("redirect request refused: head too long"));
        m_heads.erase(found);
        connection->abort();
        return;
    }
    // Has to be read before the erase, since head refers into the entry.
    const QVariantMap values = redirectValues(head.left(end));
    m_heads.erase(found);
    const QString expected = m_state();
    // Without the check for empty, a request with no state would match a flow that has none: both
    // sides would be empty strings.
    if (expected.isEmpty() || values.value(QStringLiteral("state")).toString() != expected) {
        logger::instance()->warning(m_logModule, QStringLiteral("redirect without the grant's state ignored"));
        answer(connection, "400 Bad Request", tr("This sign-in link is not the one the program asked for."));
        return;
    }
    answer(connection, "200 OK", tr("Sign-in received. You can close this page."));
    Q_EMIT callbackReceived(values);
}

void oauthRedirectListener::answer(QTcpSocket* connection, const QByteArray& status, const QString& text)
{
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>"
                            + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    connection->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Sends what is still to be written before closing, where abort() would drop it.
    connection->disconnectFromHost();
}

// The query items as Qt's own listener gives them: the state decoded, the
// code as it came (the grant decodes it before the exchange).
QVariantMap oauthRedirectListener::redirectValues(const QByteArray& head)
{
    // A line such as GET /?code=ab&state=cd HTTP/1.1 gives three parts. For anything else the
    // empty map has no state, so read() answers 400.
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    if (line.size() != 3 || line.at(0) != "GET")
        return {};
    const QUrl target = QUrl::fromEncoded(line.at(1), QUrl::StrictMode);
    QVariantMap values;
    const QUrlQuery query(target);
    for (const auto& [key, value] : query.queryItems())
        values.insert(key, value);
    values.insert(QStringLiteral("state"), query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    return values;
}

} // namespace zuv
