#pragma once

#include "backend/apiurl.h"
#include "backend/notificationhandler.h"
#include "contactcentre/omnigroup.h"
#include "contactcentre/queue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zuv {

class contactCentreContext;
class networkRequest;
class omnigroups;
class queues;
class tone;
class webchatHistory;
class webchatMessage;
class webchatSession;
class websocket;

// The live web chat: loads the user's web chat channels with their open
// sessions into the hub's session list, applies the nine web chat events of
// the event channel, picks the waiting chat the reserve button takes next,
// counts the held chats with unread messages, raises the notices of a new
// chat and of a visitor's message (with its inline reply) and pages the
// user's own ended chats. It owns no list: the sessions and the history
// live in the hub. GUI thread only.
class webchatSessions : public QObject, public zuv::notificationHandler
{
    Q_OBJECT
    Q_PROPERTY(bool isInitialized READ isInitialized WRITE setIsInitialized NOTIFY isInitializedChanged)
    // History rows that exist; -1 until a reply has told.
    Q_PROPERTY(int allHistoryRowsCount READ allHistoryRowsCount WRITE setAllHistoryRowsCount NOTIFY
                   allHistoryRowsCountChanged)
    Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory WRITE setIsLoadingHistory NOTIFY isLoadingHistoryChanged)
    // Set by the view while the history list is on screen: every end of a
    // chat then reloads its first page.
    Q_PROPERTY(bool isDisplayingHistory READ isDisplayingHistory WRITE setIsDisplayingHistory NOTIFY
                   isDisplayingHistoryChanged)
    // The history is not searched: always empty, writes are ignored.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    // Rows per page of the own history.
    static constexpr int historyPageSize = 25;

    // context, queueManager and groups must outlive the manager; events may
    // be null (no pushed changes), queueManager and groups too (no queue is
    // found, no group is announced).
    webchatSessions(zuv::contactCentreContext& context, zuv::websocket* events,
                    const zuv::queues* queueManager, const zuv::omnigroups* groups, QObject* parent = nullptr);
    // Takes its filters off the hub's session views.
    ~webchatSessions() override;

    bool isInitialized() const { return m_isInitialized; }
    void setIsInitialized(bool value);
    int allHistoryRowsCount() const { return m_allHistoryRowsCount; }
    void setAllHistoryRowsCount(int value);
    bool isLoadingHistory() const { return m_isLoadingHistory; }
    void setIsLoadingHistory(bool value);
    bool isDisplayingHistory() const { return m_isDisplayingHistory; }
    void setIsDisplayingHistory(bool value);
    QString searchText() const { return {}; }
    void setSearchText(const QString&) {}

    // The hub's selection moved to session (null: none): of the held chats
    // only that one is selected.
    void selectSession(const zuv::listItem* session);
    // Filters of the hub's views: a chat the user holds; a chat waiting in
    // one of the user's queues.
    bool acceptsReservedSession(int row) const;
    bool acceptsUnreservedSession(int row) const;
    // The listed session with that id takes the new values; else it is
    // appended.
    // Answers the listed session (null without a list).
    QSharedPointer<zuv::webchatSession> addOrUpdateSession(const QSharedPointer<zuv::webchatSession>& session);
    // Unloads, unselects and unlists the session; null does nothing.
    void removeSession(const QSharedPointer<zuv::webchatSession>& session);
    // Counts the held chats with unread messages into the hub.
    void updateUnreadCount();
    // The count after one chat's unread messages changed.
    void noteUnreadOf(const zuv::webchatSession& session);
    // The waiting chat with the smallest id into the hub.
    void updateNextWaitingSession();
    // The hub's next waiting chat becomes session when it comes first.
    void offerAsNextWaiting(const QSharedPointer<zuv::webchatSession>& session);
    // The listed session (null when none) after a session object was parsed
    // and added or merged.
    QSharedPointer<zuv::webchatSession> onSessionCreated(const QJsonObject& object);
    // A channel load's session records, as onSessionCreated each, the new
    // chats appended in one insertion; the listed session of each record.
    QList<QSharedPointer<zuv::webchatSession>> listSessions(const QJsonArray& records);
    // The listed session the event concerns; null when none.
    QSharedPointer<zuv::webchatSession> onParticipantStateChanged(const QJsonObject& object);
    void triggerNewWebchatSessionNotification(const QSharedPointer<zuv::webchatSession>& session);
    void triggerNewWebchatMessageNotification(const QSharedPointer<zuv::webchatSession>& session,
                                              const QSharedPointer<zuv::webchatMessage>& message);
    // The listed session with that id, null when none.
    QSharedPointer<zuv::webchatSession> sessionById(const QString& id) const;

    // Held chats with unread messages left of the first and right of the
    // last visible tab; rows of the reserved view as decimal texts,
    // ascending.
    Q_INVOKABLE int unreadMessagesCountLeftOfSessionView(const QStringList& visibleSessionsIndexes) const;
    Q_INVOKABLE int unreadMessagesCountRightOfSessionView(const QStringList& visibleSessionsIndexes) const;

Q_SIGNALS:
    void isInitializedChanged();
    void allHistoryRowsCountChanged();
    void isLoadingHistoryChanged();
    void isDisplayingHistoryChanged();
    void searchTextChanged();
    // A notice asked for the selected chat's details.
    void detailsRequested();

public Q_SLOTS:
    // Loads the channels with their open sessions; runs on every directory
    // load.
    void init();
    void requestGetSession(int sessionId);
    // The next page of the own history, or its first when forced.
    void getHistory(bool forceLoadFromStart);
    void getHistory() { getHistory(false); }
    // The body of a new-chat notice opens its queue; a visitor-message
    // notice's body opens its chat, its inline reply answers the visitor.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;

private Q_SLOTS:
    void webchatSessionTerminated(const QJsonObject& object);
    void webchatMessageCreated(const QJsonObject& object);
    void webchatMessageUpdated(const QJsonObject& object);
    void webchatMessageDeleted(const QJsonObject& object);
    void webchatMessageDelivered(const QJsonObject& object);
    void webchatErrorReceived(const QJsonObject& object);
    void webchatChannelUpdated(const QJsonObject& object);
    void webchatChannelsReceived(const QByteArray& reply);
    void omnigroupCreated(QSharedPointer<zuv::omnigroup> omnigroup);
    void queueCreated(QSharedPointer<zuv::queue> queue);

private:
    void openQueueOf(const QString& queueId);
    void openSession(const QString& sessionId);
    void reply(const QString& sessionId, const QString& text);
    // A listed message with its session.
    struct messageAt
    {
        QSharedPointer<zuv::webchatSession> session;
        QSharedPointer<zuv::webchatMessage> message;
    };

    void connectEvents(zuv::websocket* events);
    void watch(const QSharedPointer<zuv::webchatSession>& session);
    void onHistoryReceived(const QByteArray& reply);
    void insertHistorySorted(const QSharedPointer<zuv::webchatHistory>& row);
    // The held history row that the platform's pages reach last; null when
    // none is held.
    const zuv::webchatHistory* lastPagedHistoryRow() const;
    // Sends a GET under the API base; onReply runs on success. Null when
    // nothing was sent.
    zuv::networkRequest* get(const QStringList& segments, const zuv::apiUrl::queryItems& query,
                             const std::function<void(zuv::networkRequest&)>& onReply) const;
    const zuv::webchatSession* sessionAt(int row) const;
    // A session object with its start taken from the event's meta when
    // the record has none.
    QSharedPointer<zuv::webchatSession> parseSession(const QJsonObject& object) const;
    QSharedPointer<zuv::webchatMessage> parseMessage(const QJsonObject& object) const;
    // The listed message with the id of message in its listed session.
    messageAt findMessage(const zuv::webchatMessage& message) const;
    // An agent took or left a chat: the views, the next chat and the count follow.
    void takenOrReleased();
    void refilterSessionViews() const;
    QSharedPointer<zuv::queue> queueByOmnigroupId(const QString& omnigroupId) const;
    // Whether the chat is on screen in the active window.
    bool isOnScreen(const QSharedPointer<zuv::webchatSession>& session) const;
    // Held chats with unread messages in the reserved view's rows first..end-1.
    int unreadSessionsInRows(int first, int end) const;

    zuv::contactCentreContext& m_context;
    const zuv::queues* m_queues;
    bool m_isInitialized = false;
    int m_allHistoryRowsCount = -1;
    bool m_isLoadingHistory = false;
    bool m_isDisplayingHistory = false;
    // Set while a channel load lists its chats.
    bool m_loadingChannels = false;
    // The held chats with unread messages.
    QSet<QString> m_unreadSessionIds;
    // The state of a visitor's input that arrives without one, shared by
    // every session parsed here.
    QSharedPointer<QString> m_defaultInputState;
    std::unique_ptr<zuv::tone> m_newMessageTone;
};

} // namespace zuv
