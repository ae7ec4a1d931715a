#pragma once

#include "backend/frameparser.h"

#include <QAbstractSocket>
#include <QJsonObject>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocketProtocol>

class QWebSocket;

namespace zuv {

// The half of the event channel that lives in the event thread: it owns the
// WebSocket to the platform's event service, answers the server's open frame
// with the authenticate message once per connection and reports the pushed
// events with their catalogue rows.
// What one turn of the event thread reads crosses to the GUI thread in one
// delivery (a long burst in a few): a thread switch per event or per frame
// would cost more than the parsing. Signals leave in the order of what
// caused them.
// Only zuv::websocket talks to it, through queued signals.
class websocketWorker : public QObject
{
    Q_OBJECT

public:
    // The most bytes a message from the server may have. A UTF-16 code unit
    // takes at most three bytes in UTF-8, so every frame that frameParser
    // reads fits; anything larger is refused by the socket (close code 1009)
    // before it is buffered.
    static constexpr quint64 maxMessageSize = 3 * quint64(frameParser::maxFrameLength);

    explicit websocketWorker(QObject* parent = nullptr);

public Q_SLOTS:
    // Readies the worker. The socket, with certificate verification, is made
    // by the first connection: making it loads the TLS library, which a start
    // that never signs in does not need.
    void initialize();
    // Closes the channel (code 1001), drops the socket and emits finished()
    // in every case.
    void shutdown();
    // Closes an open socket with code 1000.
    void closeConnection();
    // Closes and reopens the socket on a fresh channel URL with the stored token.
    void initConnection();
    // Aborts an attempt whose socket has not connected yet.
    void abortAttempt();
    // The bearer token of the URL and the authenticate message.
    void setAccessToken(const QString& value);
    // Used from the next connection on.
    void setProxy(const QNetworkProxy& proxy);

Q_SIGNALS:
    void finished();
    void socketError(QAbstractSocket::SocketError error);
    // Whether the socket is now in the connected state.
    void connectedChanged(bool success);
    // The server closed the channel with code 401.
    void authorizationFailed();
    // The authenticate message was handed to the socket; the server confirms nothing.
    void authorizationSuccess();

    // The catalogue events of the frames read in one turn (a long burst in
    // parts), in frame order; they are a sign of life too, so no heartbeat()
    // comes with them.
    void eventsReceived(const QList<zuv::frameParser::event>& events);
    // A connection attempt has begun: the socket is opening a channel URL.
    void connecting();

    // Signs of life without events (a text frame arrived, the socket
    // connected or wrote bytes), at most one per turn.
    void heartbeat();
    void socketDisconnected();

private Q_SLOTS:
    void textMessageReceived(const QString& data);

private:
    void onStateChanged(QAbstractSocket::SocketState state);
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();
    // Something was read or written: delivered at the end of this turn.
    void noteLife();
    // Sends what this turn has gathered: the events, or else a heartbeat.
    // Runs at the end of the turn and before any other signal, which must
    // not overtake what came before it.
    void deliverPending();
    // Closes the open channel with code, or aborts an attempt in progress.
    void closeSocket(QWebSocketProtocol::CloseCode code);
    // Warns and says false when the token is missing or the worker is not initialized.
    bool readyToConnect() const;
    void makeSocket();
    void sendAuthenticate();
    // The channel URL of one attempt on the deployment's event-channel value;
    // empty when that value is refused.
    QUrl channelUrl() const;
    void warn(const char* description, const QString& data = QString()) const;

    QString m_accessToken;
    bool m_initialized = false;
    QWebSocket* m_socket = nullptr;
    // For the socket, which may come later.
    QNetworkProxy m_proxy;
    // The authenticate message went out on the current connection.
    bool m_authenticateSent = false;
    // Gathered in this turn, not yet delivered.
    QList<frameParser::event> m_pendingEvents;
    bool m_pendingLife = false;
    // deliverPending() is queued for the end of this turn.
    bool m_deliveryQueued = false;
};

} // namespace zuv
