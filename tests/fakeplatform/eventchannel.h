#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QWebSocketServer>

#include <functional>
#include <memory>

// The platform's event channel: a WebSocket server on its own loopback port
// that speaks the SockJS-style frames. A client connects on
// <prefix>/<three digits>/<token>/websocket and gets "o" when the path has
// that form and the token is valid; it must then send the binary authenticate
// message for the same token. Heartbeats ("h") go to every opened connection,
// pushed events and frames to every authenticated one. Refusals: a path of
// another form is closed with code 1008, an invalid token or a wrong
// authenticate message gets "c[401,...]" and the client is left to close.
class eventChannel : public QObject
{
    Q_OBJECT

public:
    struct options
    {
        // Path before /<digits>/<token>/websocket: "" or, like the platform's, "/ws".
        QString pathPrefix;
        // Heartbeat interval at start and after reset().
        int heartbeatMs = 25000;
        // wss when it carries a certificate, ws otherwise.
        QSslConfiguration tls;
    };

    // tokenIsValid says whether a bearer token is currently accepted.
    eventChannel(std::function<bool(const QString&)> tokenIsValid, const options& settings,
                 QObject* parent = nullptr);

    // Listens on 127.0.0.1 (port 0: a free one).
    bool listen(quint16 port, QString* error);
    quint16 port() const { return m_server.serverPort(); }
    // What ZUV_EVENTS_URL takes: "ws://127.0.0.1:<port><prefix>" (wss with TLS).
    QString url() const;

    // "h" every intervalMs to every opened connection; 0 sends none.
    void setHeartbeatInterval(int intervalMs);
    // One "a" frame per event {"name", "payload"}, in order. Each function
    // that sends returns the number of connections it reached.
    int pushEvents(const QJsonArray& events);
    // The same, to the connections whose token passes toToken only.
    int pushEvents(const QJsonArray& events, const std::function<bool(const QString&)>& toToken);
    // The text as it stands, as one text frame.
    int pushFrame(const QString& text);
    // Largest message pushMessageOfSize makes.
    static constexpr qint64 maxMessageOfSize = 64 * 1024 * 1024;
    // One message of exactly bytes bytes, sent in frames of at most
    // frameBytes (0: one frame). Text is an "a" frame with one "Cdr" event
    // {"bytes": <bytes>, "fill": <three-byte characters, padded>}; binary is
    // bytes of 'b'. Refused (-1) above maxMessageOfSize or, for text, below
    // the size of the frame without fill.
    int pushMessageOfSize(qint64 bytes, bool binary, qint64 frameBytes);
    // "c[code,reason]"; closing is left to the client.
    int closeChannel(int code, const QString& reason);
    // Aborts every open connection without a closing handshake.
    int dropConnections();
    // The open connections stay open but get nothing more, heartbeats
    // included, as a stalled channel would; new connections are served.
    int silence();
    // {"heartbeatMs", "connections" (accepted so far), "authenticated" (so
    // far), "open" (now), "clients": [{"server", "state", "authenticated",
    // "silent", "messages", "closeCode", "refused"}] in arrival order}.
    QJsonObject state() const;
    // Aborts every connection, forgets them and returns to the first heartbeat interval.
    void reset();

private:
    struct client
    {
        QPointer<QWebSocket> socket;
        QString server;
        QString token;
        bool opened = false;
        bool authenticated = false;
        bool silent = false;
        int messages = 0;
        int closeCode = -1;
        QString refused;
    };

    // The "a" frame of one event.
    static QString eventFrame(const QString& name, const QJsonValue& payload);
    // The "a" frame of pushMessageOfSize, exactly bytes long in UTF-8; null when it cannot be.
    static QString sizedEventFrame(qint64 bytes);
    // The authenticate message a client must send for token.
    static QByteArray authenticateMessage(const QString& token);

    void onNewConnection();
    // Checks the path form and the token; "o" when both pass.
    void admit(client& peer, const QString& path);
    void onMessage(client& peer, const QByteArray& message, bool binary);
    void refuseAuthorization(client& peer, const QString& reason);
    // Sends text to every connection that is not silent and authenticated
    // (or only opened, for heartbeats); returns how many it reached.
    int send(const QString& text, bool authenticatedOnly,
             const std::function<bool(const QString&)>& toToken = nullptr);
    // Sends a text or binary message to every authenticated connection that
    // is not silent, in frames of at most frameBytes (0: one frame).
    int sendInFrames(const QString& text, const QByteArray& binary, qint64 frameBytes);

    std::function<bool(const QString&)> m_tokenIsValid;
    options m_options;
    QWebSocketServer m_server;
    QTimer m_heartbeats;
    // Every connection since the last reset, in arrival order.
    QList<std::shared_ptr<client>> m_clients;
};
