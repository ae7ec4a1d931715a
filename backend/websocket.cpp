#include "backend/websocket.h"

#include "app/base/logger.h"
#include "app/base/timer.h"
#include "backend/eventcatalogue.h"
#include "backend/websocketworker.h"

#include <QCoreApplication>

namespace zuv {

namespace {

constexpr int heartbeatIntervalMs = 40000;
constexpr int reconnectIntervalMs = 10000;

} // namespace

websocket::websocket(timeSource* time, QObject* parent)
    : QObject(parent)
    , m_worker(new websocketWorker)
    , m_heartbeatTimer(time->createTimer())
    , m_reconnectTimer(time->createTimer())
{
    m_worker->moveToThread(&m_thread);
    setIntervals(heartbeatIntervalMs, reconnectIntervalMs);
    qRegisterMetaType<QNetworkProxy>();
    connectWorker();
    m_thread.setObjectName(QStringLiteral("websocket"));
    m_thread.start(QThread::InheritPriority);
}

// The socket must go on its own thread, so the worker is asked to shut down
// there (which ends the thread) before it is deleted here.
websocket::~websocket()
{
    if (m_thread.isRunning()) {
        QMetaObject::invokeMethod(m_worker, &websocketWorker::shutdown, Qt::QueuedConnection);
        m_thread.wait();
    }
    delete m_worker;
}

void websocket::setIntervals(int heartbeatMs, int reconnectMs)
{
    m_heartbeatTimer->setInterval(heartbeatMs);
    m_reconnectTimer->setInterval(reconnectMs);
}

void websocket::connectWorker()
{
    connect(m_heartbeatTimer.get(), &timer::timeout, this, &websocket::heartbeatTimeout);
    connect(m_reconnectTimer.get(), &timer::timeout, m_worker, &websocketWorker::initConnection, Qt::QueuedConnection);
    connect(this, &websocket::sigInitConnection, m_worker, &websocketWorker::initConnection, Qt::QueuedConnection);
    connect(m_worker, &websocketWorker::socketError, this, &websocket::onSocketError);
    connect(m_worker, &websocketWorker::socketDisconnected, this, &websocket::onSocketDisconnected);
    // Made before the re-emitting connection below, so that the watchdog is
    // idle by the time subscribers hear of the failure.
    connect(m_worker, &websocketWorker::authorizationFailed, this, &websocket::onAuthorizationFailed);
    connect(this, &websocket::sigCloseConnection, m_worker, &websocketWorker::closeConnection, Qt::QueuedConnection);
    connect(this, &websocket::sigSetProxy, m_worker, &websocketWorker::setProxy, Qt::QueuedConnection);
    connect(this, &websocket::sigSetAccessToken, m_worker, &websocketWorker::setAccessToken, Qt::QueuedConnection);
    connect(this, &websocket::sigInitialize, m_worker, &websocketWorker::initialize, Qt::QueuedConnection);

    connect(m_worker, &websocketWorker::authorizationFailed, this, &websocket::authorizationFailed, Qt::QueuedConnection);
    connect(m_worker, &websocketWorker::authorizationSuccess, this, &websocket::authorizationSuccess, Qt::QueuedConnection);
    for (int i = 0; i < eventCatalogue::entries().size(); ++i) {
        const QByteArray signature = eventCatalogue::signalSignature(i);
        const QMetaMethod from = m_worker->metaObject()->method(m_worker->metaObject()->indexOfSignal(signature));
        const QMetaMethod to = metaObject()->method(metaObject()->indexOfSignal(signature));
        Q_ASSERT_X(from.isValid() && to.isValid(), "websocket", signature.constData());
        connect(m_worker, from, this, to, Qt::QueuedConnection);
    }

    connect(m_worker, &websocketWorker::connectedChanged, this, &websocket::setConnectionStatus, Qt::QueuedConnection);
    connect(m_worker, &websocketWorker::heartbeat, this, &websocket::resetHeartbeatCounter, Qt::QueuedConnection);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, m_worker, &websocketWorker::shutdown, Qt::QueuedConnection);
    connect(m_worker, &websocketWorker::finished, &m_thread, &QThread::quit, Qt::DirectConnection);
}

void websocket::initialize()
{
    Q_EMIT sigInitialize();
}

void websocket::initConnection()
{
    Q_EMIT sigInitConnection();
}

void websocket::closeConnection()
{
    goIdle();
    Q_EMIT sigCloseConnection();
}

void websocket::setAccessToken(const QString& value)
{
    if (value.isEmpty()) {
        goIdle();
        return;
    }
    m_signedOut = false;
    Q_EMIT sigSetAccessToken(value);
}

void websocket::forgetAccessToken()
{
    m_signedOut = true;
    goIdle();
    Q_EMIT sigSetAccessToken(QString());
    Q_EMIT sigCloseConnection();
}

void websocket::setProxy(const QNetworkProxy& proxy)
{
    Q_EMIT sigSetProxy(proxy);
}

void websocket::setConnectionStatus(bool success)
{
    if (success == m_connected)
        return;
    m_connected = success;
    Q_EMIT connectedChanged();
}

void websocket::resetHeartbeatCounter()
{
    m_missedHeartbeats = 0;
    m_heartbeatTimer->start();
    m_reconnectTimer->stop();
}

// One silent interval may be a late heartbeat; from the second on the
// channel is taken as lost and reopened, once per interval.
void websocket::heartbeatTimeout()
{
    if (!m_connected)
        return;
    ++m_missedHeartbeats;
    warn("heartbeat timed out", QString::number(m_missedHeartbeats));
    if (m_missedHeartbeats > 1) {
        warn("websocket connection seems to be lost");
        Q_EMIT sigInitConnection();
    }
}

void websocket::onSocketError(QAbstractSocket::SocketError error)
{
    warn("websocket error", QString::number(int(error)));
    startReconnecting();
}

void websocket::onSocketDisconnected()
{
    warn("websocket disconnected");
    startReconnecting();
}

void websocket::onAuthorizationFailed()
{
    warn("websocket authorization failed");
    goIdle();
}

void websocket::startReconnecting()
{
    m_missedHeartbeats = 0;
    m_heartbeatTimer->stop();
    if (!m_signedOut)
        m_reconnectTimer->start();
}

void websocket::goIdle()
{
    m_missedHeartbeats = 0;
    m_heartbeatTimer->stop();
    m_reconnectTimer->stop();
}

void websocket::warn(const char* description, const QString& data) const
{
    logger::instance()->warning(logger::classModule(this), QString::fromLatin1(description), data);
}

} // namespace zuv
