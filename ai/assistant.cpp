/*
 * Drives a conversation panel on top of the AI engine. A question is appended to the message list
 * and sent, and its prompt id stays in m_pending until the engine reports an answer or a failure.
 * That set is the whole thinking state, so each change to it has to be followed by
 * isThinkingChanged when it becomes empty or stops being so. Tool results turn into widget
 * messages or follow-up chips, while calls that need consent queue in m_confirmations until the
 * user decides.
 */
#include "ai/assistant.h"

#include "ai/ai.h"
#include "ai/modelmarkup.h"
#include "base/list.h"
#include "messaging/chatmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

namespace {

// Text that is not a JSON object gives an empty object, so callers need no error path.
QJsonObject resultObject(const QString& result)
{
    return QJsonDocument::fromJson(result.toUtf8()).object();
}

// Items without a usable label are skipped: {"items":[{"label":"A"},{"label":""},{}]} gives just
// "A".
QStringList followupLabels(const QJsonObject& result)
{
    QStringList labels;
    for (const QJsonValue& item : result.value(QLatin1String("items")).toArray()) {
        const QString label = item.toObject().value(QLatin1String("label")).toString();
        if (!label.isEmpty())
            labels.append(label);
    }
    return labels;
}

} // namespace

assistant::assistant(zuv::ai& engine, zuv::list& messages, zuv::messagingContext& messaging, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_messages(messages)
    , m_messaging(messaging)
{
    connect(&m_engine, &ai::promptFinished, this, &assistant::onPromptFinished);
    connect(&m_engine, &ai::promptFailed, this, &assistant::onPromptFailed);
    connect(&m_engine, &ai::toolFinished, this, &assistant::onToolFinished);
    connect(&m_engine, &ai::toolConfirmationRequested, this, &assistant::onToolConfirmationRequested);
}

QString assistant::confirmationText() const
{
    return m_confirmations.isEmpty() ? QString() : m_confirmations.constFirst().second;
}

void assistant::showGreeting()
{
    appendText(false, tr("Hi! Ask me anything about your queues, chats and more."));
    setFollowups({tr("How do the queues look right now?"), tr("Did I miss any calls?")});
}

void assistant::qmlSendMessage(const QString& text)
{
    const QString question = text.trimmed();
    if (question.isEmpty())
        return;
    // The chips belong to the previous answer, so they go before the new question is shown.
    setFollowups({});
    appendText(true, question);
    const QString id = m_engine.prompt(question);
    if (id.isEmpty()) {
        appendText(false, tr("The assistant is not available right now."));
        return;
    }
    // Only the first question in flight changes isThinking; a second one sent meanwhile gives no
    // signal.
    const bool wasThinking = isThinking();
    m_pending.insert(id);
    if (!wasThinking)
        Q_EMIT isThinkingChanged();
}

void assistant::qmlClearConversation()
{
    m_engine.clearConversation();
    dropPending();
    // Emptied before showGreeting(), which appends and would otherwise lose its message.
    m_messages.clear();
    showGreeting();
}

void assistant::qmlCancel()
{
    if (m_pending.isEmpty())
        return;
    // The engine is told first, then the ids are forgotten, so a late signal for them is ignored.
    // The messages already listed stay.
    m_engine.clearConversation();
    dropPending();
    appendText(false, tr("Stopped."));
}

void assistant::requestClose()
{
    Q_EMIT closeRequested();
}

void assistant::qmlConfirmTool(bool approved)
{
    if (m_confirmations.isEmpty())
        return;
    // Taken off the queue before the engine hears the decision: a second click cannot answer the
    // same call, and a request raised during confirmToolCall() simply joins the end.
    const QString callId = m_confirmations.takeFirst().first;
    Q_EMIT confirmationsChanged();
    m_engine.confirmToolCall(callId, approved);
}

void assistant::onPromptFinished(const QString& promptId, const QString& answer)
{
    if (!m_pending.remove(promptId))
        return;
    // With two questions in flight the first answer leaves one id, so the signal waits for the
    // second. A blank answer adds no message but still ends the thinking.
    if (!isThinking())
        Q_EMIT isThinkingChanged();
    if (!answer.trimmed().isEmpty())
        appendText(false, modelMarkup::safeHtml(answer));
}

void assistant::onPromptFailed(const QString& promptId, const QString&)
{
    // The error may quote the provider's reply: it is neither shown nor logged.
    if (!m_pending.remove(promptId))
        return;
    if (!isThinking())
        Q_EMIT isThinkingChanged();
    appendText(false, tr("Something went wrong. Please try again."));
}

void assistant::onToolFinished(const QString& promptId, const QString&, const QString& name, const QString& result)
{
    if (!m_pending.contains(promptId))
        return;
    if (name == QLatin1String("suggest_followups")) {
        // A result without labels clears the chips.
        setFollowups(followupLabels(resultObject(result)));
    } else if (name == QLatin1String("render_stats") || name == QLatin1String("render_bars")) {
        auto message = QSharedPointer<chatMessage>::create(m_messaging);
        message->setWidget(resultObject(result));
        m_messages.append(message);
    }
}

void assistant::onToolConfirmationRequested(const QString& callId, const QString&, const QString& confirmationText)
{
    // Appended at the end, as qmlConfirmTool() and confirmationText() work from the front.
    m_confirmations.append({callId, confirmationText});
    Q_EMIT confirmationsChanged();
}

void assistant::appendText(bool own, const QString& text)
{
    auto message = QSharedPointer<chatMessage>::create(m_messaging);
    message->setLocalText(own, text);
    m_messages.append(message);
}

void assistant::setFollowups(const QStringList& list)
{
    if (m_followups == list)
        return;
    m_followups = list;
    Q_EMIT followupsChanged();
}

void assistant::dropPending()
{
    // Read before the clear, because isThinking() is derived from m_pending.
    const bool wasThinking = isThinking();
    m_pending.clear();
    if (!m_confirmations.isEmpty()) {
        m_confirmations.clear();
        Q_EMIT confirmationsChanged();
    }
    if (wasThinking)
        Q_EMIT isThinkingChanged();
}

} // namespace zuv
