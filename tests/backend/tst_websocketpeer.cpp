/*
 * Plays the server end of the event channel on the local host, so that a client can be driven
 * through a real socket. A new connection has its path recorded and checked and is then sent the
 * open frame "o"; after that, tests push events, heartbeats, close frames or raw text to the
 * latest client. What the client sends is logged, and authenticated() is emitted when the expected
 * binary message arrives on a valid path. Call listen() before url(), which needs the port.
 */
#include "tst_websocketpeer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QWebSocket>

eventPeer::eventPeer(const QSslConfiguration& tls, QObject* parent)
    : QObject(parent)
    , m_server(QStringLiteral("eventPeer"),
               tls.localCertificate().isNull() ? QWebSocketServer::NonSecureMode : QWebSocketServer::SecureMode,
               this)
    , m_heartbeats(this)
{
    if (!tls.localCertificate().isNull())
        m_server.setSslConfiguration(tls);
    connect(&m_server, &QWebSocketServer::newConnection, this, &eventPeer::onNewConnection);
    connect(&m_heartbeats, &QTimer::timeout, this, [this] { pushFrame(QStringLiteral("h")); });
}

bool eventPeer::listen()
{
    // Port 0 lets the system choose a free port.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString eventPeer::url(const QString& host) const
{
    const QString scheme = m_server.secureMode() == QWebSocketServer::SecureMode ? "wss" : "ws";
    return QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(m_server.serverPort()).arg(m_pathPrefix);
}

void eventPeer::setHeartbeatInterval(int intervalMs)
{
    // Zero or a negative interval leaves the heartbeats off.
    m_heartbeats.stop();
    if (intervalMs > 0)
        m_heartbeats.start(intervalMs);
}

void eventPeer::pushEvent(const QString& name, const QJsonObject& payload)
{
    pushFrame(eventFrame(name, payload));
}

void eventPeer::pushFrame(const QString& text)
{
    if (m_client)
        m_client->sendTextMessage(text);
}

void eventPeer::closeChannel(int code, const QString& reason)
{
    // Sends a frame such as c[401,"Unauthorized"] and leaves the socket itself open;
    // dropConnection() is what cuts it, without a closing handshake.
    pushFrame(QStringLiteral("c") + QJsonDocument(QJsonArray{code, reason}).toJson(QJsonDocument::Compact));
}

void eventPeer::dropConnection()
{
    if (m_client)
        m_client->abort();
}

void eventPeer::onNewConnection()
{
    while (QWebSocket* client = m_server.nextPendingConnection()) {
        client->setParent(this);
        const QString path = client->requestUrl().path(QUrl::FullyEncoded);
        m_paths.append(path);
        m_pathValid = pathIsValid(path);
        // A later connection replaces this one as the target of pushes, and m_pathValid likewise
        // describes the latest.
        m_client = client;
        connect(client, &QWebSocket::binaryMessageReceived, this, &eventPeer::onBinaryMessage);
        connect(client, &QWebSocket::textMessageReceived, this, [this](const QString& text) { m_received.append(text); });
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_lastCloseCode = client->closeCode();
            // The socket is still emitting its signal here, so deletion waits for the event loop.
            client->deleteLater();
            Q_EMIT clientClosed(m_lastCloseCode);
        });
        Q_EMIT clientConnected(path);
        client->sendTextMessage(QStringLiteral("o"));
    }
}

void eventPeer::onBinaryMessage(const QByteArray& message)
{
    // The prefix tells binary messages from text ones in the shared log.
    m_received.append(QStringLiteral("binary:") + QString::fromUtf8(message));
    const QString expected = QStringLiteral(R"(["[\"authenticate\",{\"authorization\":\"Bearer %1\"}]"])").arg(m_token);
    // The comparison is byte for byte, so extra spaces in the JSON would not authenticate.
    if (m_pathValid && message == expected.toUtf8())
        Q_EMIT authenticated();
}

bool eventPeer::pathIsValid(const QString& path) const
{
    // Prefix and token are escaped so that characters such as a dot match literally.
    const QRegularExpression form(QStringLiteral("^%1/[0-9]{3}/%2/websocket$")
                                      .arg(QRegularExpression::escape(m_pathPrefix),
                                           QRegularExpression::escape(m_token)));
    return form.match(path).hasMatch();
}

QString eventPeer::eventFrame(const QString& name, const QJsonObject& payload)
{
    // Encoded twice: "Cdr" with {"n":1} becomes a["[\"Cdr\",{\"n\":1}]"].
    const QByteArray message = QJsonDocument(QJsonArray{name, payload}).toJson(QJsonDocument::Compact);
    return QStringLiteral("a") + QJsonDocument(QJsonArray{QString::fromUtf8(message)}).toJson(QJsonDocument::Compact);
}
