#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zuv {

class ai;
class list;
class messagingContext;

// What the floating assistant panel shows: the conversation (questions,
// answers, statistics and bar-chart messages from the widget tools), the
// follow-up chips and the tool calls waiting for the user's decision,
// oldest first. Answers are kept as the safe rich text of modelMarkup,
// questions as the user wrote them. It asks the assistant instance of the engine and listens
// only to the prompts it started itself. GUI thread only; nothing is saved.
class assistant : public QObject
{
    Q_OBJECT
    // The follow-up questions shown as chips, in display order.
    Q_PROPERTY(QStringList followups READ followups NOTIFY followupsChanged)
    // A question of this panel waits for its answer.
    Q_PROPERTY(bool isThinking READ isThinking NOTIFY isThinkingChanged)
    // What the oldest waiting tool call asks the user; empty when none waits.
    Q_PROPERTY(QString confirmationText READ confirmationText NOTIFY confirmationsChanged)
    Q_PROPERTY(bool confirmationPending READ confirmationPending NOTIFY confirmationsChanged)

public:
    // All must outlive the panel; messages is the conversation it fills,
    // with messages of the context (whose own user asks).
    assistant(zuv::ai& engine, zuv::list& messages, zuv::messagingContext& messaging, QObject* parent = nullptr);

    QStringList followups() const { return m_followups; }
    bool isThinking() const { return !m_pending.isEmpty(); }
    QString confirmationText() const;
    bool confirmationPending() const { return !m_confirmations.isEmpty(); }

    // The greeting and the two sample questions.
    void showGreeting();

Q_SIGNALS:
    void closeRequested();
    void followupsChanged();
    void confirmationsChanged();
    void isThinkingChanged();

public Q_SLOTS:
    void qmlSendMessage(const QString& text);
    void qmlClearConversation();
    // Ends the question in flight: the engine drops it and its waiting
    // confirmations, the conversation stays.
    void qmlCancel();
    void requestClose();
    // Answers the oldest waiting tool call.
    void qmlConfirmTool(bool approved);

private Q_SLOTS:
    void onPromptFinished(const QString& promptId, const QString& answer);
    void onPromptFailed(const QString& promptId, const QString& error);
    void onToolFinished(const QString& promptId, const QString& callId, const QString& name, const QString& result);
    void onToolConfirmationRequested(const QString& callId, const QString& name, const QString& confirmationText);

private:
    void appendText(bool own, const QString& text);
    void setFollowups(const QStringList& list);
    // Forgets the questions in flight and the waiting calls without answering them.
    void dropPending();

    zuv::ai& m_engine;
    zuv::list& m_messages;
    zuv::messagingContext& m_messaging;
    QSet<QString> m_pending;
    QStringList m_followups;
    // (call id, confirmation text)
    QList<QPair<QString, QString>> m_confirmations;
};

} // namespace zuv
