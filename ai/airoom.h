#pragma once

#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace zuv {

class ai;
class chat;
class contact;
class messagingContext;

// The pinned "AI Assistant" room of the chat module, answered by the
// chat-room instance of the engine. It lives in this client only: nothing
// of it goes to the platform and its messages stay in memory. The chat
// views send through it when a room isBot and stop taking input once
// responsesCount reaches maxResponses, until the user clears the room.
// GUI thread only.
class aiRoom : public QObject
{
    Q_OBJECT
    // Answers added since the last clear.
    Q_PROPERTY(int responsesCount READ responsesCount WRITE setResponsesCount NOTIFY responsesCountChanged)

public:
    static constexpr auto contactId = "_ai_userId_";
    static constexpr auto roomId = "_ai_chatId_";
    static constexpr int maxResponses = 20;

    // Whether the signed-in user may use the assistant.
    using permission = std::function<bool()>;

    // Both must outlive the room object; the room goes into the context's
    // chats list and its contact into the context's directory.
    aiRoom(zuv::ai& engine, zuv::messagingContext& messaging, permission permitted, QObject* parent = nullptr);

    int responsesCount() const { return m_responsesCount; }
    void setResponsesCount(int value);
    // The room while it is listed; null otherwise.
    zuv::chat* room() const;

    // Puts the room, with its welcome, into a freshly loaded room list: once
    // per load, starting a new conversation; nothing without the permission
    // or when the list holds it already.
    void createChat();
    // Adds a message of the AI; false when there is no room or the text is blank.
    bool addAnswer(const QString& text);

Q_SIGNALS:
    void responsesCountChanged();

public Q_SLOTS:
    // Sends text to the AI when chat is this room.
    void qmlSendMessage(zuv::chat* chat, const QString& text);
    // Starts the conversation anew; an answer still on its way is dropped.
    void clear();

private Q_SLOTS:
    void onAiFinished(const QString& promptId, const QString& answer);
    void onAiFailed(const QString& promptId, const QString& error);
    void onToolFinished(const QString& promptId, const QString& callId, const QString& name, const QString& result);

private:
    // The AI contact, in the directory once.
    QSharedPointer<zuv::contact> listedContact();
    void push(const QSharedPointer<zuv::listItem>& message);
    void endWaiting();

    zuv::ai& m_engine;
    zuv::messagingContext& m_messaging;
    permission m_permitted;
    int m_responsesCount = 0;
    QSharedPointer<zuv::chat> m_room;
    QSharedPointer<zuv::contact> m_contact;
    QSet<QString> m_pending;
};

} // namespace zuv
