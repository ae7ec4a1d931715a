#include "backend/websocketworker.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/loopback.h"
#include "base/redaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QThread>
#include <QWebSocket>

#include <utility>

namespace zuv {

namespace {

// A long burst is handed over in parts of this many events: the GUI thread
// starts on the first ones while the rest are read, and a delivery holds
// little memory.
constexpr qsizetype maxEventsPerDelivery = 128;

QString serverNumber()
{
    QString digits;
    for (int i = 0; i < 3; ++i)
        digits += QChar(u'0' + QRandomGenerator::global()->generate() % 10);
    return digits;
}

} // namespace

websocketWorker::websocketWorker(QObject* parent)
    : QObject(parent)
{
}

void websocketWorker::initialize()
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_initialized = true;
}

void websocketWorker::makeSocket()
{
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, this);
    m_socket->setProxy(m_proxy);
    QSslConfiguration tls = m_socket->sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(tls);
    m_socket->setMaxAllowedIncomingFrameSize(maxMessageSize);
    m_socket->setMaxAllowedIncomingMessageSize(maxMessageSize);

    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &websocketWorker::onSocketError);
    connect(m_socket, &QWebSocket::disconnected, this, &websocketWorker::onSocketDisconnected);
    connect(m_socket, &QWebSocket::bytesWritten, this, &websocketWorker::noteLife);
    connect(m_socket, &QWebSocket::connected, this, &websocketWorker::noteLife);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &websocketWorker::textMessageReceived);
    connect(m_socket, &QWebSocket::stateChanged, this, &websocketWorker::onStateChanged);
}

// An open channel gets its close frame before the socket goes, so the server
// sees the client leave rather than a dropped connection.
void websocketWorker::shutdown()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_socket) {
        closeSocket(QWebSocketProtocol::CloseCodeGoingAway);
        delete m_socket;
        m_socket = nullptr;
    }
    Q_EMIT finished();
}

void websocketWorker::closeConnection()
{
    if (m_socket)
        closeSocket(QWebSocketProtocol::CloseCodeNormal);
}

// A close frame belongs only on an open channel; an attempt still in its
// handshake is aborted, an idle socket left as it is.
void websocketWorker::closeSocket(QWebSocketProtocol::CloseCode code)
{
    switch (m_socket->state()) {
    case QAbstractSocket::ConnectedState:
        m_socket->close(code, QString());
        break;
    case QAbstractSocket::UnconnectedState:
        break;
    default:
        m_socket->abort();
        break;
    }
}

void websocketWorker::initConnection()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!readyToConnect())
        return;
    const QUrl url = channelUrl();
    if (url.isEmpty())
        return;
    if (!m_socket)
        makeSocket();
    logger::instance()->info(logger::classModule(this), "websocket connection initialization",
                             redaction::mask(url.toString()));
    closeConnection();
    m_authenticateSent = false;
    // Announced first: an attempt that fails at once reports its error after it.
    deliverPending();
    Q_EMIT connecting();
    m_socket->open(url);
}

void websocketWorker::abortAttempt()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
        m_socket->abort();
}

void websocketWorker::setAccessToken(const QString& value)
{
    m_accessToken = value;
}

void websocketWorker::setProxy(const QNetworkProxy& proxy)
{
    if (!m_initialized) {
        warn("socket is not initialized");
        return;
    }
    m_proxy = proxy;
    if (m_socket)
        m_socket->setProxy(proxy);
}

void websocketWorker::textMessageReceived(const QString& data)
{
    Q_ASSERT(QThread::currentThread() == thread());
    noteLife();
    frameParser::frame frame = frameParser::parse(data);
    for (const frameParser::problem& problem : frame.problems)
        logger::instance()->warning(logger::classModule(this), problem.description, problem.data);

    switch (frame.type) {
    case frameParser::frameType::open:
        sendAuthenticate();
        break;
    case frameParser::frameType::events:
        m_pendingEvents.append(std::move(frame.events));
        if (m_pendingEvents.size() >= maxEventsPerDelivery)
            deliverPending();
        break;
    case frameParser::frameType::close:
        if (frame.closeCode == 401) {
            deliverPending();
            Q_EMIT authorizationFailed();
            closeConnection();
        }
        break;
    case frameParser::frameType::heartbeat:
    case frameParser::frameType::invalid:
        break;
    }
}

void websocketWorker::onStateChanged(QAbstractSocket::SocketState state)
{
    deliverPending();
    Q_EMIT connectedChanged(state == QAbstractSocket::ConnectedState);
}

void websocketWorker::onSocketError(QAbstractSocket::SocketError error)
{
    deliverPending();
    Q_EMIT socketError(error);
}

void websocketWorker::onSocketDisconnected()
{
    deliverPending();
    Q_EMIT socketDisconnected();
}

// The socket reads every frame that has come in before the event loop turns
// again; the delivery queued behind them sends them together.
void websocketWorker::noteLife()
{
    m_pendingLife = true;
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryQueued = false;
            deliverPending();
        },
        Qt::QueuedConnection);
}

void websocketWorker::deliverPending()
{
    const bool life = std::exchange(m_pendingLife, false);
    if (!m_pendingEvents.isEmpty())
        Q_EMIT eventsReceived(std::exchange(m_pendingEvents, {}));
    else if (life)
        Q_EMIT heartbeat();
}

// The message is a JSON array holding one string, the compact JSON text of
// ["authenticate", {"authorization": "Bearer <token>"}]; the platform expects
// it as a binary message, once per connection.
void websocketWorker::sendAuthenticate()
{
    if (m_authenticateSent) {
        warn("repeated websocket open frame");
        return;
    }
    if (!readyToConnect())
        return;
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        warn("websocket is not connected");
        return;
    }
    const QJsonObject authorization{{"authorization", QStringLiteral("Bearer ") + m_accessToken}};
    const QByteArray inner = QJsonDocument(QJsonArray{QStringLiteral("authenticate"), authorization})
                                 .toJson(QJsonDocument::Compact);
    const QByteArray outer = QJsonDocument(QJsonArray{QString::fromUtf8(inner)}).toJson(QJsonDocument::Compact);
    m_socket->sendBinaryMessage(outer);
    m_authenticateSent = true;
    deliverPending();
    Q_EMIT authorizationSuccess();
}

bool websocketWorker::readyToConnect() const
{
    if (m_accessToken.isEmpty()) {
        warn("access token is empty");
        return false;
    }
    if (!m_initialized) {
        warn("socket is not initialized");
        return false;
    }
    return true;
}

// The deployment value gives scheme, host, port and an optional path prefix;
// the platform's path form follows: /<three random digits>/<token>/websocket.
// The token stands in the path as the platform expects it; only the logged
// form of the URL masks it.
QUrl websocketWorker::channelUrl() const
{
    const QString base = deployment::eventsUrl();
    QUrl url(base, QUrl::TolerantMode);
    // The URL and the first message carry the token: plain ws:// only
    // reaches the local platform stand-in.
    if (!loopback::securedOrLoopback(url, loopback::transport::socket)) {
        warn("event channel URL refused", redaction::mask(base));
        return QUrl();
    }
    QString prefix = url.path();
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    url.setPath(prefix + u'/' + serverNumber() + u'/' + m_accessToken + QLatin1String("/websocket"),
                QUrl::TolerantMode);
    return url;
}

void websocketWorker::warn(const char* description, const QString& data) const
{
    logger::instance()->warning(logger::classModule(this), QString::fromLatin1(description), data);
}

} // namespace zuv
