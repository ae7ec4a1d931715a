#pragma once

#include "backend/apiurl.h"
#include "backend/pagedlist.h"
#include "base/list.h"
#include "base/listproxy.h"
#include "base/listrows.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/webchatlistitem.h"

#include <QEnableSharedFromThis>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class networkRequest;
class queue;
class webchatMessage;
class webchatSessionData;

// One live chat between a website visitor and the agents of an omnichannel
// group's queue. The sessions manager creates it, keeps it in the hub's
// web chat sessions and calls the event operations; the views bind to the
// properties and call the invokables.
//
// The manager connects three signals: isSelectedChanged (the hub's
// selected session follows isSelected), unreadMessageCountChanged (recount
// of unread chats) and unloadRequested (closing an ended chat removes it).
//
// Messages point back at their session weakly, so a session, its messages
// and their previous-message links form no cycle.
class webchatSession : public zuv::webchatListItem, public QEnableSharedFromThis<zuv::webchatSession>
{
    Q_OBJECT
    // The agent's unsent input text, mirrored by the view.
    Q_PROPERTY(QString messageText READ messageText WRITE setMessageText NOTIFY dataChanged)
    // The visitor's language and texts (plain text, as typed) change only
    // when the platform's newer record of the chat arrives (update).
    Q_PROPERTY(QString language READ language NOTIFY dataChanged)
    // Writing it sends the typing status, once per change.
    Q_PROPERTY(bool isTyping READ isTyping WRITE setIsTyping NOTIFY isTypingChanged)
    Q_PROPERTY(bool isReserved READ isReserved WRITE setIsReserved NOTIFY isReservedChanged)
    // The user asked to take the chat and the platform has not assigned it yet.
    Q_PROPERTY(bool isReserveRequested READ isReserveRequested WRITE setIsReserveRequested NOTIFY
                   reserveRequestedChanged)
    Q_PROPERTY(zuv::contact* assignedAgent READ assignedAgentItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* messages READ messages CONSTANT)
    Q_PROPERTY(zuv::listProxy* unreadMessages READ unreadMessages NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* inputs READ inputs CONSTANT)
    // The inputs shown in the chat header.
    Q_PROPERTY(zuv::listProxy* partialInputs READ partialInputs CONSTANT)
    Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY channelNameChanged)
    Q_PROPERTY(QString remoteName READ remoteName NOTIFY dataChanged)
    Q_PROPERTY(QString remoteEmail READ remoteEmail NOTIFY dataChanged)
    Q_PROPERTY(QString remotePhonenumber READ remotePhonenumber NOTIFY dataChanged)
    Q_PROPERTY(QString remoteCustomerId READ remoteCustomerId NOTIFY dataChanged)
    Q_PROPERTY(QString tabColor READ tabColor WRITE setTabColor NOTIFY tabColorChanged)
    Q_PROPERTY(bool remoteIsTyping READ remoteIsTyping WRITE setRemoteIsTyping NOTIFY remoteIsTypingChanged)
    // The platform's count while that is 1 or more, otherwise the number of
    // unread messages in the list.
    Q_PROPERTY(int unreadMessageCount READ unreadMessageCount WRITE setUnreadMessageCount NOTIFY
                   unreadMessageCountChanged)

public:
    // Messages per page.
    static constexpr int messagePageSize = 100;

    // The context must outlive the session.
    explicit webchatSession(zuv::contactCentreContext& context = zuv::contactCentreContext::none());
    ~webchatSession() override;

    QString messageText() const { return m_messageText; }
    void setMessageText(const QString& value);
    QString language() const { return m_language; }
    bool isTyping() const { return m_isTyping; }
    void setIsTyping(bool value);
    bool isReserved() const { return m_isReserved; }
    void setIsReserved(bool value);
    bool isReserveRequested() const { return m_isReserveRequested; }
    void setIsReserveRequested(bool value);
    QSharedPointer<zuv::contact> assignedAgent() const { return m_assignedAgent; }
    zuv::contact* assignedAgentItem() const { return m_assignedAgent.data(); }
    zuv::list* messages();
    zuv::listProxy* unreadMessages();
    zuv::list* inputs() { return m_inputs.model(this); }
    zuv::listProxy* partialInputs();
    QString channelName() const { return m_channelName; }
    void setChannelName(const QString& value);
    QString remoteName() const { return m_remoteName; }
    QString remoteEmail() const { return m_remoteEmail; }
    QString remotePhonenumber() const { return m_remotePhonenumber; }
    QString remoteCustomerId() const { return m_remoteCustomerId; }
    QString tabColor() const { return m_tabColor; }
    void setTabColor(const QString& value);
    bool remoteIsTyping() const { return m_remoteIsTyping; }
    void setRemoteIsTyping(bool value);
    int unreadMessageCount() const;
    void setUnreadMessageCount(int value);

    QString omnigroupId() const { return m_omnigroupId; }
    bool messagesRequested() const { return m_messagesRequested; }
    // Messages the platform holds for the chat, the live ones counted; -1
    // until the first page arrives.
    int messageTotal() const { return m_messagePages && m_messagesPaged ? m_messagePages->total() : -1; }
    bool deliveredStatusDeferred() const { return m_deliveredStatusDeferred; }
    // State given to form inputs that arrive without one.
    void setDefaultInputState(QSharedPointer<QString> state);

    bool parseFromJSON(const QJsonObject& object) override;
    // Takes every value of another session, keeping this object, its lists
    // and its outstanding requests.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // Appends the live message, which counts in messageTotal, or merges it
    // into the one with the same id.
    void addMessage(const QSharedPointer<zuv::webchatMessage>& message);
    // As addMessage for each message in turn; the new ones join the list
    // together.
    void addMessages(const QList<QSharedPointer<zuv::webchatMessage>>& page);
    // The agent with this platform user id took the chat.
    void setAssignedAgentId(const QString& userId);
    // The agent with this platform user id left the chat; another user
    // leaving changes nothing.
    void clearAssignedAgent(const QString& userId);
    // Ends the chat once; a chat that has ended keeps its first end.
    void end(const QDateTime& when, const QString& endedBy, const QString& endedReasonText);
    // Every own message up to and including the given one is delivered.
    void markOwnMessagesDeliveredUpTo(const QSharedPointer<zuv::webchatMessage>& message);
    // The received messages with ids up to the given one's are delivered,
    // going back from the newest to the first already delivered.
    void markVisitorMessagesDeliveredUpTo(const QSharedPointer<zuv::webchatMessage>& message);
    // At most one own message is open in the editor.
    void onMessageEditingChanged(const QSharedPointer<zuv::webchatMessage>& message, bool editing);
    bool isAssignedToMe() const;
    bool iAmMemberOfQueue() const;

Q_SIGNALS:
    void isTypingChanged();
    void remoteIsTypingChanged();
    void isReservedChanged();
    void reserveRequestedChanged();
    void unreadMessageCountChanged();
    void channelNameChanged();
    void tabColorChanged();
    // Closing an ended chat: the manager takes it out of its collection.
    void unloadRequested();

public Q_SLOTS:
    // Requests the next page of messages.
    void fetchMessages();
    // Shows the text at once as an own message and posts it.
    void sendMessage(const QString& message);
    // "typing" or "idle".
    void setStatus(const QString& status);
    void reserve();
    void unreserve();
    // Ends the chat, or unloads a chat that has already ended.
    void terminate();
    // Confirms the newest visitor message as delivered while the chat is on
    // screen; otherwise when it is next expanded.
    void updateDeliveredStatusForLatestReceivedMessage();
    bool isOldestMessage(const QString& messageId) const;
    void onIsSelectedChanged(bool newValue) override;
    void onIsExpandedChanged(bool newValue) override;

private:
    void parseInputs(const QJsonArray& inputs);
    // The visitor's name, e-mail, customer id and callback number.
    void applyVisitorInput(const zuv::webchatSessionData& input);
    void takeChannelName();
    // A request on this session's path ("/user/webchat/session/<id>/...").
    zuv::networkRequest* send(const QString& description, QStringList segments,
                              const zuv::apiUrl::queryItems& query = {},
                              const std::optional<QJsonObject>& json = std::nullopt,
                              QNetworkAccessManager::Operation verb = QNetworkAccessManager::PostOperation);
    zuv::networkRequest* sendAction(const QString& description, const QString& action);
    void trackAction(zuv::networkRequest* sent, bool& inFlight, const QString& failureText);
    zuv::pagedList& messagePages();
    void onMessagesFailed();
    std::optional<zuv::pagedList::page> readMessagePage(const QJsonObject& reply);
    void onMessagesPaged();
    void onSendFailed();
    void onMessageSent(const QSharedPointer<zuv::webchatMessage>& local, const QJsonObject& reply);
    void relinkPrevious(int row);
    // A message joins this chat after previous (null: first), read when the
    // chat is open.
    void adopt(zuv::webchatMessage& message, const QSharedPointer<zuv::listItem>& previous);
    QSharedPointer<zuv::queue> queueOfChannel() const;
    void markAllMessagesRead();
    void noteUnreadMessageCount();
    // Sort and filter the views again, where they exist.
    void refilterPartialInputs();
    void refilterUnreadMessages();

    zuv::contactCentreContext& m_context;
    // The messages, the inputs' model and both views are made on first use
    // (the unread view with the first message): a chat that is only listed
    // needs none of them, and each costs more than the rest of the chat.
    std::unique_ptr<zuv::list> m_messages;
    // Oldest first; live messages join the end and count.
    std::unique_ptr<zuv::pagedList> m_messagePages;
    std::unique_ptr<zuv::listProxy> m_unreadMessages;
    zuv::listRows m_inputs;
    std::unique_ptr<zuv::listProxy> m_partialInputs;
    QSharedPointer<QString> m_defaultInputState;
    QSharedPointer<zuv::contact> m_assignedAgent;
    // Platform user id of the assigned agent; kept even when the directory
    // has no entry for it, so the chat still counts as taken.
    QString m_assignedAgentId;
    QString m_messageText;
    QString m_language;
    QString m_omnigroupId;
    QString m_tabColor = QStringLiteral("#F3E0CC");
    QString m_channelName;
    QString m_remoteName;
    QString m_remoteEmail;
    QString m_remotePhonenumber;
    QString m_remoteCustomerId;
    int m_unreadMessageCount = 0;
    int m_reportedUnreadCount = 0;
    bool m_isTyping = false;
    bool m_isReserved = false;
    bool m_isReserveRequested = false;
    bool m_messagesRequested = false;
    bool m_messagesPaged = false;
    bool m_reserveInFlight = false;
    bool m_unreserveInFlight = false;
    bool m_terminateInFlight = false;
    bool m_remoteIsTyping = false;
    bool m_deliveredStatusDeferred = false;
};

} // namespace zuv
