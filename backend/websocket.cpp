#include "backend/websocket.h"

#include "base/logger.h"
#include "base/timer.h"
#include "backend/websocketworker.h"

#include <QCoreApplication>
#include <QThread>

namespace zuv {

namespace {

constexpr int heartbeatIntervalMs = 40000;
constexpr int reconnectIntervalMs = 10000;
// A handshake, TLS included, takes well under a second on a working link;
// an attempt still open after a reconnect interval is given up, so that a
// server that accepts and then stalls is retried like one that refuses.
constexpr int connectionTimeoutMs = reconnectIntervalMs;
constexpr int shutdownWaitMs = 2000;

} // namespace

websocket::websocket(timeSource* time, QObject* parent)
    : QObject(parent)
    , m_worker(new websocketWorker)
    // The worker goes on its own thread as that thread ends.
    , m_thread(m_worker, QStringLiteral("websocket"))
    , m_heartbeatTimer(time->createTimer())
    , m_reconnectTimer(time->createTimer())
    , m_connectionTimer(time->createTimer())
{
    m_heartbeatTimer->setInterval(heartbeatIntervalMs);
    m_reconnectTimer->setInterval(reconnectIntervalMs);
    m_connectionTimer->setInterval(connectionTimeoutMs);
    m_connectionTimer->setSingleShot(true);
    qRegisterMetaType<QNetworkProxy>();
    connectWorker();
    m_thread.start();
}

// When shutdown()'s bounded wait was not enough, the event thread is left to
// end on its own (see workerThread): killed, it could leave the socket's TLS
// session and the log's lock in mid-use.
websocket::~websocket()
{
    shutdown();
}

// The socket must go on its own thread, so the worker closes and drops it
// there and then ends the thread. The two are cut apart first: what the
// worker reports on its way out is dropped unread (it would restart the
// timers), what it reported before is dropped too, and commands go nowhere.
// The worker goes with its thread and is not touched after the wait.
void websocket::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    goIdle();
    disconnect(m_worker, nullptr, this, nullptr);
    disconnect(this, nullptr, m_worker, nullptr);
    m_reconnectTimer->disconnect(m_worker);
    QMetaObject::invokeMethod(m_worker, &websocketWorker::shutdown, Qt::QueuedConnection);
    if (!m_thread.wait(shutdownWaitMs))
        warn("event thread did not end in time");
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    setConnectionStatus(false);
}

const QList<websocket::eventSignal>& websocket::eventSignals()
{
    static const QList<eventSignal> table = {
        &websocket::queueCdrEvent,
        &websocket::queueEvent,
        &websocket::userUpdateEvent,
        &websocket::userStatusEvent,
        &websocket::userCallsEvent,
        &websocket::recordingEvent,
        &websocket::voicemailEvent,
        &websocket::cdrEvent,
        &websocket::chatMessageCreateEvent,
        &websocket::chatMessageRemoveEvent,
        &websocket::chatMessageUpdateEvent,
        &websocket::chatMemberRemoveEvent,
        &websocket::chatMemberAddEvent,
        &websocket::chatUpdateEvent,
        &websocket::chatWrittingStatusEvent,
        &websocket::userScheduleCreateEvent,
        &websocket::userScheduleRemoveEvent,
        &websocket::userScheduleUpdateEvent,
        &websocket::userScheduleNextEvent,
        &websocket::smsConfirmationEvent,
        &websocket::userFieldCreateEvent,
        &websocket::userFieldUpdateEvent,
        &websocket::userFieldRemoveEvent,
        &websocket::contactFieldCreateEvent,
        &websocket::contactFieldUpdateEvent,
        &websocket::contactFieldRemoveEvent,
        &websocket::callFlowControlCreateEvent,
        &websocket::callFlowControlUpdateEvent,
        &websocket::callFlowControlRemoveEvent,
        &websocket::unreadCountEvent,
        &websocket::queueCdrHandledEvent,
        &websocket::webchatSessionCreatedEvent,
        &websocket::webchatSessionTerminatedEvent,
        &websocket::webchatSessionParticipantStateChangedEvent,
        &websocket::webchatMessageCreatedEvent,
        &websocket::webchatMessageUpdatedEvent,
        &websocket::webchatMessageDeletedEvent,
        &websocket::webchatMessageDeliveredEvent,
        &websocket::webchatChannelUpdatedEvent,
        &websocket::webchatErrorEvent,
        &websocket::calleridNextCallEvent,
        &websocket::transcriptionSegmentAdded,
        &websocket::transcriptionStarted,
        &websocket::transcriptionStopped,
        &websocket::transcriptionSummary,
        &websocket::ticketUpdatedEvent,
        &websocket::ticketCreatedEvent,
        &websocket::scheduleCreateTbr,
        &websocket::scheduleUpdateTbr,
        &websocket::scheduleDeleteTbr,
        &websocket::tbrScheduledQueue,
        &websocket::tbrScheduled,
    };
    return table;
}

void websocket::connectWorker()
{
    connect(m_heartbeatTimer.get(), &timer::timeout, this, &websocket::heartbeatTimeout);
    connect(m_reconnectTimer.get(), &timer::timeout, m_worker, &websocketWorker::initConnection, Qt::QueuedConnection);
    connect(m_connectionTimer.get(), &timer::timeout, this, &websocket::connectionTimeout);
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
    connect(m_worker, &websocketWorker::eventsReceived, this, &websocket::onEventsReceived, Qt::QueuedConnection);

    connect(m_worker, &websocketWorker::connecting, this, &websocket::onConnecting, Qt::QueuedConnection);
    connect(m_worker, &websocketWorker::connectedChanged, this, &websocket::setConnectionStatus, Qt::QueuedConnection);
    connect(m_worker, &websocketWorker::heartbeat, this, &websocket::resetHeartbeatCounter, Qt::QueuedConnection);
    connect(m_worker, &websocketWorker::finished, m_thread.thread(), &QThread::quit, Qt::DirectConnection);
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
    if (success)
        m_connectionTimer->stop();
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

// The events came in frames that each were a sign of life; the watchdog
// hears of it before the subscribers hear of the events. A subscriber may
// shut the channel down: what follows in the batch is then dropped, as
// undelivered events are.
void websocket::onEventsReceived(const QList<frameParser::event>& events)
{
    resetHeartbeatCounter();
    const QList<eventSignal>& signalTable = eventSignals();
    for (const frameParser::event& event : events) {
        if (m_shutDown)
            return;
        Q_EMIT(this->*signalTable.at(event.catalogueIndex))(event.payload);
    }
}

void websocket::onConnecting()
{
    m_connectionTimer->start();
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

// The attempt is given up as if the socket had failed; the worker keeps a
// socket that has connected in the meantime.
void websocket::connectionTimeout()
{
    // The worker went with its thread.
    if (m_shutDown)
        return;
    warn("websocket connection timed out");
    startReconnecting();
    QMetaObject::invokeMethod(m_worker, &websocketWorker::abortAttempt, Qt::QueuedConnection);
}

void websocket::startReconnecting()
{
    m_missedHeartbeats = 0;
    m_heartbeatTimer->stop();
    m_connectionTimer->stop();
    if (!m_signedOut)
        m_reconnectTimer->start();
}

void websocket::goIdle()
{
    m_missedHeartbeats = 0;
    m_heartbeatTimer->stop();
    m_reconnectTimer->stop();
    m_connectionTimer->stop();
}

void websocket::warn(const char* description, const QString& data) const
{
    logger::instance()->warning(logger::classModule(this), QString::fromLatin1(description), data);
}

} // namespace zuv
