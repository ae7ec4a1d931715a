#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QTimer>
#include <QWebSocketServer>

// The platform's event service as the client meets it, inside the test
// process: sends "o" on each connection, checks the path form and the
// authenticate message, sends heartbeats at a set interval and whatever
// frames a test pushes. Its controls mirror what the platform stand-in's
// admin interface offers, so a test can move to the stand-in unchanged.
// It may be moved to a thread of its own; its controls then go through
// queued calls.
class eventPeer : public QObject
{
    Q_OBJECT

public:
    // TLS when the configuration carries a certificate; plain ws otherwise.
    explicit eventPeer(const QSslConfiguration& tls = QSslConfiguration(), QObject* parent = nullptr);

    // Listens on a free loopback port; false when it cannot.
    bool listen();
    // Base URL of the channel, for ZUV_EVENTS_URL ("ws://127.0.0.1:<port>" + prefix).
    QString url(const QString& host = QStringLiteral("127.0.0.1")) const;
    // Path prefix that the client must put before /<digits>/<token>/websocket.
    void setPathPrefix(const QString& prefix) { m_pathPrefix = prefix; }
    // Token that the path and the authenticate message must carry.
    void setExpectedToken(const QString& token) { m_token = token; }
    // "h" frames every intervalMs while a client is connected; 0 is silence.
    void setHeartbeatInterval(int intervalMs);

    // One "a" frame per event, in order.
    void pushEvent(const QString& name, const QJsonObject& payload);
    // The text as it stands, as one frame.
    void pushFrame(const QString& text);
    // "c[code,reason]".
    void closeChannel(int code, const QString& reason);
    // Drops the TCP connection without any closing handshake.
    void dropConnection();

    // What the clients did so far.
    int connectionCount() const { return m_paths.size(); }
    QStringList paths() const { return m_paths; }
    // Every message a client sent, as received (binary ones prefixed "binary:").
    QStringList received() const { return m_received; }
    // Close code of the last client that closed, -1 before any.
    int lastCloseCode() const { return m_lastCloseCode; }

Q_SIGNALS:
    void clientConnected(const QString& path);
    // A well-formed authenticate message with the expected token arrived on
    // a connection whose path had the expected form.
    void authenticated();
    void clientClosed(int closeCode);

private:
    void onNewConnection();
    void onBinaryMessage(const QByteArray& message);
    bool pathIsValid(const QString& path) const;
    static QString eventFrame(const QString& name, const QJsonObject& payload);

    QWebSocketServer m_server;
    QPointer<QWebSocket> m_client;
    QTimer m_heartbeats;
    QString m_pathPrefix;
    QString m_token;
    bool m_pathValid = false;
    QStringList m_paths;
    QStringList m_received;
    int m_lastCloseCode = -1;
};
