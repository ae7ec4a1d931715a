#pragma once

#include <QAbstractSocket>
#include <QJsonObject>
#include <QList>
#include <QMetaMethod>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>

class QWebSocket;

namespace zuv {

// The half of the event channel that lives in the event thread: it owns the
// WebSocket to the platform's event service, answers the server's open frame
// with the authenticate message and raises one signal per pushed event.
// Only zuv::websocket talks to it, through queued signals.
class websocketWorker : public QObject
{
    Q_OBJECT

public:
    explicit websocketWorker(QObject* parent = nullptr);

public Q_SLOTS:
    // Creates the socket, with certificate verification; a second call keeps it.
    void initialize();
    // Drops the socket and emits finished() in every case.
    void shutdown();
    // Closes an open socket with code 1000.
    void closeConnection();
    // Closes and reopens the socket on a fresh channel URL with the stored token.
    void initConnection();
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

    // One signal per event of eventCatalogue, carrying the event's payload.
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

    // Any sign of life: a text frame arrived, the socket connected or wrote bytes.
    void heartbeat();
    void socketDisconnected();

private Q_SLOTS:
    void textMessageReceived(const QString& data);

private:
    void onStateChanged(QAbstractSocket::SocketState state);
    // Warns and says false when either is missing.
    bool hasTokenAndSocket() const;
    void sendAuthenticate();
    void emitEvent(int catalogueIndex, const QJsonObject& payload);
    // The channel URL of one attempt on the deployment's event-channel value;
    // empty when that value is refused.
    QUrl channelUrl() const;
    void warn(const char* description, const QString& data = QString()) const;

    QString m_accessToken;
    QWebSocket* m_socket = nullptr;
    // The event signals by catalogue row.
    QList<QMetaMethod> m_eventSignals;
};

} // namespace zuv
