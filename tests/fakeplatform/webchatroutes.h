#pragma once

#include "tests/fakeplatform/demowebchats.h"
#include "tests/fakeplatform/fakeplatform.h"

#include <QObject>

#include <functional>
#include <optional>

class directoryRoutes;
class queueRoutes;
class webchatVisitor;

// The demo company's web chats (demowebchats.h) as the platform serves them
// to an agent: the channel load with the live chats, one chat, its message
// pages, reserving, returning and ending a chat, sending, editing, deleting
// and confirming messages, the typing state, the own and the queues' chat
// history and the events of a past chat. Rights as the platform checks
// them: only agents of the channel's queue see and take its chats, only the
// agent who holds a chat writes in it, returns or ends it, only the author
// edits or deletes a message (403 {"error"}); an unknown chat or message is
// 404, a chat in the wrong state 409, a malformed query or body 400. A
// refused request changes and pushes nothing.
//
// Every change is pushed to every connection, before the request is
// answered, so that the client sees an echo before the reply:
// "WebChatSessionNew", "WebChatPartStatus" (1 agent joined, 4 typing
// stopped, 5 typing started, 6 agent left), "WebChatSessionTerminate",
// "WebChatReceiveMessage", "WebChatMessageUpdate", "WebChatMessageDelete",
// "WebChatMessageDelivered", "WebChatFault" and "WebChatChannel".
class webchatRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    using pushFunction = std::function<int(const QJsonArray& events)>;

    // The channels are those of the web chat queues of queues, their agents
    // the queues' agents; directory tells the user of a token.
    webchatRoutes(directoryRoutes* directory, queueRoutes* queues, QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    void setPush(pushFunction push) { m_push = std::move(push); }
    // Back to the generated chats; the clock starts again now.
    void reset();
    webchatVisitor* visitor() const { return m_visitor; }
    demoWebchats& webchats();
    // The live chats of an omnichannel group, as the queues' load lists them.
    QJsonArray liveSessionsOf(const QString& omnigroupId);

    // What the visitors do (the player and the admin interface). Each
    // pushes its events; an empty result or false: no such chat, or it ended.
    // A new chat at the channel: {"name", "email", "callbacknumber",
    // "customerid", "topic", "language", "text" (a first message),
    // "patience", "leaveAfter", "replies"}; the session object.
    QJsonObject openSession(const QString& channelId, const QJsonObject& visitor);
    QJsonObject visitorMessage(int sessionId, const QString& text);
    bool visitorTyping(int sessionId, bool typing);
    bool visitorLeaves(int sessionId);
    // The visitor's browser shows the agent's message: "WebChatMessageDelivered".
    bool visitorReceived(int messageId);
    // A colleague takes a chat (the user must be an agent of its queue).
    bool colleagueReserves(int sessionId, const QString& userId, QString* error);

private:
    using answer = fakePlatform::answer;
    using sessionMethod = answer (webchatRoutes::*)(const fakeRequest&, demoWebchats::session&);
    using messageMethod = answer (webchatRoutes::*)(const fakeRequest&, demoWebchats::session&, QJsonObject&);

    QString viewerOf(const fakeRequest& request) const;
    // Whether the user is an agent of the queue of the chat's channel.
    bool isAgentOf(const QString& userId, const demoWebchats::session& target);
    int push(const QString& name, const QJsonObject& payload);
    QJsonObject withTimestamp(QJsonObject payload) const;
    int pushStatus(const demoWebchats::session& target, int status, const QString& userId);
    void pushChannel(const demoWebchats::session& target, bool withHistory);
    void endSession(demoWebchats::session& target, const QString& cause);
    void reserveFor(demoWebchats::session& target, const QString& userId);

    answer channels(const fakeRequest& request);
    answer ownHistory(const fakeRequest& request);
    answer channelHistory(const fakeRequest& request);
    answer session(const fakeRequest& request, demoWebchats::session& target);
    answer messages(const fakeRequest& request, demoWebchats::session& target);
    answer send(const fakeRequest& request, demoWebchats::session& target);
    answer status(const fakeRequest& request, demoWebchats::session& target);
    answer reserve(const fakeRequest& request, demoWebchats::session& target);
    answer unreserve(const fakeRequest& request, demoWebchats::session& target);
    answer terminate(const fakeRequest& request, demoWebchats::session& target);
    answer events(const fakeRequest& request, demoWebchats::session& target);
    answer editMessage(const fakeRequest& request, demoWebchats::session& target, QJsonObject& message);
    answer deleteMessage(const fakeRequest& request, demoWebchats::session& target, QJsonObject& message);
    answer deliveredMessage(const fakeRequest& request, demoWebchats::session& target, QJsonObject& message);
    // 403 unless the viewer holds the chat, 409 when it ended; nothing when all is well.
    std::optional<answer> refuseUnlessHolder(const fakeRequest& request, const demoWebchats::session& target);

    directoryRoutes* m_directory;
    queueRoutes* m_queues;
    webchatVisitor* m_visitor;
    pushFunction m_push;
    std::optional<demoWebchats> m_webchats;
};
