/*
 * Accepts WebSocket clients on loopback and plays a SockJS-style event stream to them.
 * onNewConnection() makes one record per socket and hands it to admit(), which opens or refuses
 * it; onMessage() then turns an opened record into an authenticated one. The push functions go
 * through send() or sendInFrames(), which pick the receivers by those flags. Records stay in
 * m_clients after their socket has gone, so that state() can still report them, until reset()
 * clears the list. A null socket in a record therefore means closed and must be tested for before
 * use.
 */
#include "tests/fakeplatform/eventchannel.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QWebSocket>

// The mode of a QWebSocketServer is fixed at construction, so the certificate is looked at in the
// initializer list; the TLS configuration itself follows in the body.
eventChannel::eventChannel(std::function<bool(const QString&)> tokenIsValid, const options& settings,
                           QObject* parent)
    : QObject(parent)
    , m_tokenIsValid(std::move(tokenIsValid))
    , m_options(settings)
    , m_server(QStringLiteral("fakeplatform"),
               settings.tls.localCertificate().isNull() ? QWebSocketServer::NonSecureMode
                                                        : QWebSocketServer::SecureMode)
{
    if (m_server.secureMode() == QWebSocketServer::SecureMode)
        m_server.setSslConfiguration(settings.tls);
    connect(&m_server, &QWebSocketServer::newConnection, this, &eventChannel::onNewConnection);
    connect(&m_heartbeats, &QTimer::timeout, this, [this] { send(QStringLiteral("h"), false); });
    setHeartbeatInterval(m_options.heartbeatMs);
}

bool eventChannel::listen(quint16 port, QString* error)
{
    const QString& prefix = m_options.pathPrefix;
    // admit() cuts this prefix off and needs the rest to start with /. "/ws" passes; "ws", "/ws/"
    // and a lone "/" are refused before a port is taken.
    if (!prefix.isEmpty() && (!prefix.startsWith(u'/') || prefix.endsWith(u'/'))) {
        *error = QStringLiteral("the path must be empty or start, and not end, with /");
        return false;
    }
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    *error = m_server.errorString();
    return false;
}

QString eventChannel::url() const
{
    const bool secure = m_server.secureMode() == QWebSocketServer::SecureMode;
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(secure ? "wss" : "ws")
        .arg(m_server.serverPort())
        .arg(m_options.pathPrefix);
}

void eventChannel::setHeartbeatInterval(int intervalMs)
{
    m_heartbeats.stop();
    // state() reports this interval, so a negative one is stored as 0. The timer is not started
    // then, because a running QTimer with interval 0 fires on every turn of the event loop.
    m_heartbeats.setInterval(qMax(0, intervalMs));
    if (intervalMs > 0)
        m_heartbeats.start();
}

int eventChannel::pushEvents(const QJsonArray& events)
{
    return pushEvents(events, nullptr);
}

int eventChannel::pushEvents(const QJsonArray& events, const std::function<bool(const QString&)>& toToken)
{
    int reached = 0;
    for (const QJsonValue& event : events) {
        // Only a missing payload becomes {}; an explicit null is not undefined and is sent as
        // null.
        const QJsonValue payload = event["payload"];
        const QString frame = eventFrame(event["name"].toString(), payload.isUndefined() ? QJsonObject() : payload);
        // Overwritten, not summed: the result counts connections, not frames. Two events to three
        // clients return 3, and an empty array returns 0.
        reached = send(frame, true, toToken);
    }
    return reached;
}

int eventChannel::pushFrame(const QString& text)
{
    return send(text, true);
}

int eventChannel::pushMessageOfSize(qint64 bytes, bool binary, qint64 frameBytes)
{
    if (bytes < 0 || bytes > maxMessageOfSize || frameBytes < 0)
        return -1;
    // The null text makes sendInFrames() take the binary argument. A size of 0 is allowed here and
    // gives an empty message.
    if (binary)
        return sendInFrames(QString(), QByteArray(bytes, 'b'), frameBytes);
    const QString text = sizedEventFrame(bytes);
    return text.isNull() ? -1 : sendInFrames(text, QByteArray(), frameBytes);
}

int eventChannel::closeChannel(int code, const QString& reason)
{
    // Code 3000 with reason "bye" goes out as c[3000,"bye"]. No socket is closed and no flag
    // changes, so later pushes still reach clients that stay.
    return send(QStringLiteral("c") + QJsonDocument(QJsonArray{code, reason}).toJson(QJsonDocument::Compact), true);
}

int eventChannel::dropConnections()
{
    int dropped = 0;
    // The disconnected handler clears peer->socket but leaves m_clients alone, so aborting inside
    // the loop does not disturb the iteration.
    for (const auto& peer : std::as_const(m_clients)) {
        if (peer->socket) {
            peer->socket->abort();
            ++dropped;
        }
    }
    return dropped;
}

int eventChannel::silence()
{
    int silenced = 0;
    for (const auto& peer : std::as_const(m_clients)) {
        // Connections silenced earlier are skipped, so a second call counts only those that have
        // arrived since.
        if (peer->socket && !peer->silent) {
            peer->silent = true;
            ++silenced;
        }
    }
    return silenced;
}

QJsonObject eventChannel::state() const
{
    QJsonArray clients;
    int authenticated = 0;
    int open = 0;
    for (const auto& peer : m_clients) {
        // Closed connections keep their authenticated flag and still count here, so this total can
        // be larger than the open one.
        authenticated += peer->authenticated;
        open += !peer->socket.isNull();
        clients.append(QJsonObject{{"server", peer->server},
                                   {"state", peer->socket ? "open" : "closed"},
                                   {"authenticated", peer->authenticated},
                                   {"silent", peer->silent},
                                   {"messages", peer->messages},
                                   {"closeCode", peer->closeCode},
                                   {"refused", peer->refused}});
    }
    return {{"heartbeatMs", m_heartbeats.interval()},
            {"connections", int(m_clients.size())},
            {"authenticated", authenticated},
            {"open", open},
            {"clients", clients}};
}

void eventChannel::reset()
{
    for (const auto& peer : std::as_const(m_clients)) {
        if (!peer->socket)
            continue;
        // The record goes away here; the socket must not report into it.
        peer->socket->disconnect(this);
        peer->socket->abort();
        // disconnect(this) also removed the handler that deletes the socket once it is
        // disconnected, so the deletion is asked for here.
        peer->socket->deleteLater();
    }
    m_clients.clear();
    setHeartbeatInterval(m_options.heartbeatMs);
}

QString eventChannel::eventFrame(const QString& name, const QJsonValue& payload)
{
    // The event is encoded twice: the inner array becomes a string in the outer one. Name "Ping"
    // with payload {"n":1} gives a["[\"Ping\",{\"n\":1}]"].
    const QByteArray message = QJsonDocument(QJsonArray{name, payload}).toJson(QJsonDocument::Compact);
    return QStringLiteral("a") + QJsonDocument(QJsonArray{QString::fromUtf8(message)}).toJson(QJsonDocument::Compact);
}

// The fill is check marks (U+2713: three bytes in UTF-8, one UTF-16 code
// unit), so that a frame near a byte limit has as few characters as it can.
QString eventChannel::sizedEventFrame(qint64 bytes)
{
    const QString head = QStringLiteral(R"(a["[\"Cdr\",{\"bytes\":%1,\"fill\":\")").arg(bytes);
    const QString tail = QStringLiteral(R"(\"}]"])");
    // Head and tail are ASCII, so their character counts are byte counts. For 100 bytes the head
    // takes 38 and the tail 6, which leaves 56: 18 check marks (54 bytes) and two x. The smallest
    // size that works is 43, with no fill at all.
    const qint64 fill = bytes - head.size() - tail.size();
    if (fill < 0)
        return QString();
    return head + QString(fill / 3, QChar(0x2713)) + QString(fill % 3, u'x') + tail;
}

QByteArray eventChannel::authenticateMessage(const QString& token)
{
    const QJsonObject authorization{{"authorization", QStringLiteral("Bearer ") + token}};
    const QByteArray inner =
        QJsonDocument(QJsonArray{QStringLiteral("authenticate"), authorization}).toJson(QJsonDocument::Compact);
    // Same double encoding as eventFrame(), but without the leading "a". onMessage() compares the
    // bytes, so a client must send this compact form; one extra space is a mismatch.
    return QJsonDocument(QJsonArray{QString::fromUtf8(inner)}).toJson(QJsonDocument::Compact);
}

void eventChannel::onNewConnection()
{
    while (QWebSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Shared by m_clients and the handlers below, so a handler's record stays valid even after
        // the list has dropped it. The record holds only a QPointer back, so the two do not keep
        // each other alive.
        auto peer = std::make_shared<client>();
        peer->socket = socket;
        m_clients.append(peer);
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, peer](const QByteArray& message) { onMessage(*peer, message, true); });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, peer](const QString& message) { onMessage(*peer, message.toUtf8(), false); });
        connect(socket, &QWebSocket::disconnected, this, [peer, socket] {
            // The close code is read while the socket still exists; from the next line on the
            // record counts as closed.
            peer->closeCode = socket->closeCode();
            peer->socket = nullptr;
            socket->deleteLater();
        });
        // Comes after the connects, so that a close made by admit() is recorded too. The path
        // stays encoded so that a %2F in a token does not split it into two segments; admit()
        // decodes the token after matching.
        admit(*peer, socket->requestUrl().path(QUrl::FullyEncoded));
    }
}

void eventChannel::admit(client& peer, const QString& path)
{
    static const QRegularExpression form(QStringLiteral("^/([0-9]{3})/([^/]+)/websocket$"));
    const QString& prefix = m_options.pathPrefix;
    // With prefix "/ws", the path "/ws/123/abc/websocket" gives server "123" and token "abc".
    // "/wsx/123/abc/websocket" passes startsWith() but leaves "x/123/...", which the pattern
    // rejects.
    const QRegularExpressionMatch match =
        path.startsWith(prefix) ? form.match(path.mid(prefix.size())) : QRegularExpressionMatch();
    if (!match.hasMatch()) {
        peer.refused = QStringLiteral("path");
        peer.socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no such channel"));
        return;
    }
    peer.server = match.captured(1);
    peer.token = QUrl::fromPercentEncoding(match.captured(2).toUtf8());
    if (!m_tokenIsValid(peer.token)) {
        // opened stays false, so this connection gets neither "o" nor heartbeats.
        refuseAuthorization(peer, QStringLiteral("token"));
        return;
    }
    peer.opened = true;
    peer.socket->sendTextMessage(QStringLiteral("o"));
}

// Only the first message counts: it must be the binary authenticate message
// for the path's token, and that token must still be valid.
void eventChannel::onMessage(client& peer, const QByteArray& message, bool binary)
{
    // Counted before the checks, so messages that are otherwise ignored, such as those after a
    // refusal, show in state() as well.
    ++peer.messages;
    if (!peer.opened || peer.authenticated || !peer.refused.isEmpty())
        return;
    if (binary && message == authenticateMessage(peer.token) && m_tokenIsValid(peer.token))
        peer.authenticated = true;
    else
        refuseAuthorization(peer, QStringLiteral("authenticate"));
}

void eventChannel::refuseAuthorization(client& peer, const QString& reason)
{
    peer.refused = reason;
    peer.socket->sendTextMessage(QStringLiteral(R"(c[401,"Unauthorized"])"));
}

int eventChannel::send(const QString& text, bool authenticatedOnly, const std::function<bool(const QString&)>& toToken)
{
    int reached = 0;
    for (const auto& peer : std::as_const(m_clients)) {
        // An empty toToken lets every token through. Heartbeats pass authenticatedOnly as false
        // and so also reach clients that are opened but not yet authenticated.
        const bool accepts =
            (peer->authenticated || (peer->opened && !authenticatedOnly)) && (!toToken || toToken(peer->token));
        if (peer->socket && !peer->silent && accepts) {
            peer->socket->sendTextMessage(text);
            ++reached;
        }
    }
    return reached;
}

int eventChannel::sendInFrames(const QString& text, const QByteArray& binary, qint64 frameBytes)
{
    int reached = 0;
    for (const auto& peer : std::as_const(m_clients)) {
        if (!peer->socket || peer->silent || !peer->authenticated)
            continue;
        // The frame size belongs to the socket, so it is put back after the message; otherwise
        // later events would be split as well. With frameBytes 40, a message of 100 bytes goes out
        // as frames of 40, 40 and 20.
        const quint64 before = peer->socket->outgoingFrameSize();
        peer->socket->setOutgoingFrameSize(frameBytes > 0 ? quint64(frameBytes) : QWebSocket::maxOutgoingFrameSize());
        if (text.isNull())
            peer->socket->sendBinaryMessage(binary);
        else
            peer->socket->sendTextMessage(text);
        peer->socket->setOutgoingFrameSize(before);
        ++reached;
    }
    return reached;
}
