#pragma once

#include "base/timesource.h"
#include "base/workerthread.h"
#include "backend/frameparser.h"

#include <QAbstractSocket>
#include <QJsonObject>
#include <QList>
#include <QNetworkProxy>
#include <QObject>

#include <memory>

namespace zuv {

class timer;
class websocketWorker;

// The platform's event channel as the rest of the program sees it. Lives on
// the GUI thread and owns the event thread, in which a websocketWorker holds
// the WebSocket; every event the platform pushes is re-emitted here, on the
// GUI thread, at its own signal. A heartbeat watchdog reopens a silent
// channel, a time-out ends a connection attempt that does not complete, and a
// reconnect timer keeps asking for a connection while the socket is down.
class websocket : public QObject
{
    Q_OBJECT
    // Whether the channel's socket is connected.
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)

public:
    // An event signal of this class; each takes the event's payload.
    using eventSignal = void (websocket::*)(const QJsonObject&);

    // Starts the event thread with its worker; the watchdog, the reconnect
    // timer and the connection time-out run on time.
    explicit websocket(timeSource* time = timeSource::system(), QObject* parent = nullptr);
    // Shuts down when shutdown() has not; never waits longer than it.
    ~websocket() override;

    bool connected() const { return m_connected; }

    // The program's last step for the channel: stops every timer, has the
    // worker close the channel (code 1001) and drop its socket on its own
    // thread, and waits up to 2000 ms for the event thread to end; connected
    // is then false. Afterwards nothing reconnects and commands are ignored.
    // A second call does nothing.
    void shutdown();

    // The event signals in catalogue order: the event of eventCatalogue's
    // row i raises eventSignals()[i].
    static const QList<eventSignal>& eventSignals();

public Q_SLOTS:
    // Has the worker create its socket; first step of the application's start.
    void initialize();
    // Has the worker (re)open the channel with the token it holds.
    void initConnection();
    // Silences the watchdog and has the worker close the channel (code 1000).
    void closeConnection();
    // A new token for the next connection. An empty one only silences the
    // watchdog: the worker keeps the token it has.
    void setAccessToken(const QString& value);
    // Signed out: the worker forgets its token and closes the channel, which
    // stays closed (also when the close is reported later) until a new
    // token arrives.
    void forgetAccessToken();
    // Proxy of the channel's socket, used from the next connection on.
    void setProxy(const QNetworkProxy& proxy);

Q_SIGNALS:
    // Commands to the worker.
    void sigInitialize();
    void sigInitConnection();
    void sigCloseConnection();
    void sigSetProxy(const QNetworkProxy& proxy);
    void sigSetAccessToken(const QString& value);

    void connectedChanged();
    // The platform refused the token (close code 401).
    void authorizationFailed();
    // The authenticate message was sent on a new connection.
    void authorizationSuccess();

    // One signal per event of eventCatalogue, carrying the event's payload
    // (see eventSignals()).
    void queueCdrEvent(const QJsonObject& object);
    void queueEvent(const QJsonObject& object);
    void userUpdateEvent(const QJsonObject& object);
    void userStatusEvent(const QJsonObject& object);
    void userCallsEvent(const QJsonObject& object);
    void recordingEvent(const QJsonObject& object);
    void voicemailEvent(const QJsonObject& object);
    void cdrEvent(const QJsonObject& object);
    void chatMessageCreateEvent(const QJsonObject& object);
    void chatMessageRemoveEvent(const QJsonObject& object);
    void chatMessageUpdateEvent(const QJsonObject& object);
    void chatMemberRemoveEvent(const QJsonObject& object);
    void chatMemberAddEvent(const QJsonObject& object);
    void chatUpdateEvent(const QJsonObject& object);
    void chatWrittingStatusEvent(const QJsonObject& object);
    void userScheduleCreateEvent(const QJsonObject& object);
    void userScheduleRemoveEvent(const QJsonObject& object);
    void userScheduleUpdateEvent(const QJsonObject& object);
    void userScheduleNextEvent(const QJsonObject& object);
    void smsConfirmationEvent(const QJsonObject& object);
    void userFieldCreateEvent(const QJsonObject& object);
    void userFieldUpdateEvent(const QJsonObject& object);
    void userFieldRemoveEvent(const QJsonObject& object);
    void contactFieldCreateEvent(const QJsonObject& object);
    void contactFieldUpdateEvent(const QJsonObject& object);
    void contactFieldRemoveEvent(const QJsonObject& object);
    void callFlowControlCreateEvent(const QJsonObject& object);
    void callFlowControlUpdateEvent(const QJsonObject& object);
    void callFlowControlRemoveEvent(const QJsonObject& object);
    void unreadCountEvent(const QJsonObject& object);
    void queueCdrHandledEvent(const QJsonObject& object);
    void webchatSessionCreatedEvent(const QJsonObject& object);
    void webchatSessionTerminatedEvent(const QJsonObject& object);
    void webchatSessionParticipantStateChangedEvent(const QJsonObject& object);
    void webchatMessageCreatedEvent(const QJsonObject& object);
    void webchatMessageUpdatedEvent(const QJsonObject& object);
    void webchatMessageDeletedEvent(const QJsonObject& object);
    void webchatMessageDeliveredEvent(const QJsonObject& object);
    void webchatChannelUpdatedEvent(const QJsonObject& object);
    void webchatErrorEvent(const QJsonObject& object);
    void calleridNextCallEvent(const QJsonObject& object);
    void transcriptionSegmentAdded(const QJsonObject& object);
    void transcriptionStarted(const QJsonObject& object);
    void transcriptionStopped(const QJsonObject& object);
    void transcriptionSummary(const QJsonObject& object);
    void ticketUpdatedEvent(const QJsonObject& object);
    void ticketCreatedEvent(const QJsonObject& object);
    void scheduleCreateTbr(const QJsonObject& object);
    void scheduleUpdateTbr(const QJsonObject& object);
    void scheduleDeleteTbr(const QJsonObject& object);
    void tbrScheduledQueue(const QJsonObject& object);
    void tbrScheduled(const QJsonObject& object);

private Q_SLOTS:
    void setConnectionStatus(bool success);
    void resetHeartbeatCounter();
    void heartbeatTimeout();

private:
    void connectWorker();
    void onEventsReceived(const QList<frameParser::event>& events);
    void onConnecting();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();
    void onAuthorizationFailed();
    void connectionTimeout();
    // Counter zeroed, watchdog and connection time-out stopped, reconnect
    // timer (re)started.
    void startReconnecting();
    // Counter zeroed, every timer stopped.
    void goIdle();
    void warn(const char* description, const QString& data = QString()) const;

    // Deleted on the event thread as that thread ends.
    websocketWorker* m_worker = nullptr;
    workerThread m_thread;
    std::unique_ptr<timer> m_heartbeatTimer;
    std::unique_ptr<timer> m_reconnectTimer;
    // Runs from the start of a connection attempt until the socket connects.
    std::unique_ptr<timer> m_connectionTimer;
    int m_missedHeartbeats = 0;
    bool m_connected = false;
    // From forgetAccessToken() until the next token: no reconnection.
    bool m_signedOut = false;
    bool m_shutDown = false;
};

} // namespace zuv
