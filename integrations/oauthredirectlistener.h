#pragma once

#include <QByteArray>
#include <QList>
#include <QHostAddress>
#include <QOAuthOobReplyHandler>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace zuv {

// The reply handler of an OAuth grant: reads the token replies, and while a
// grant runs listens on the loopback address for the browser's redirect.
// What a connection may send is bounded (the request head, the connections
// open at once); a redirect counts only with the grant's state, so that a
// page elsewhere can neither hand in a code nor end the grant with an error.
class oauthRedirectListener : public QOAuthOobReplyHandler
{
    Q_OBJECT

public:
    // A request head longer than this closes its connection.
    static constexpr qsizetype maxHeadBytes = 8 * 1024;
    static constexpr int maxConnections = 16;

    // state gives the state of the grant under way; logModule names the
    // log records.
    oauthRedirectListener(std::function<QString()> state, const QString& logModule, QObject* parent = nullptr);

    bool listen(quint16 port);
    void close();
    bool isListening() const;
    // The host the redirects name. It may resolve to either loopback
    // address, so the listener holds the port on both: no other local
    // user can take the one the browser tries first.
    static QString host() { return QStringLiteral("localhost"); }

private:
    void accept(QTcpServer* server);
    void read(QTcpSocket* connection);
    void forget(QTcpSocket* connection);
    void answer(QTcpSocket* connection, const QByteArray& status, const QString& text);
    // The query of a request head's GET line, empty when there is none.
    static QVariantMap redirectValues(const QByteArray& head);

    std::function<QString()> m_state;
    QString m_logModule;
    QTcpServer* m_server;
    QTcpServer* m_serverIPv6;
    // The connections not yet answered, oldest first, with the head read so
    // far.
    struct pending
    {
        QTcpSocket* connection;
        QByteArray head;
    };
    QList<pending> m_heads;
};

} // namespace zuv
