/*
 * Flattens an array of chat messages into lines of text and asks the AI instance for one reply to
 * them. The schema tells the model what shape to send, yet invoke checks the array again before
 * anything is sent, because the arguments come from the model. Flattening reports a malformed item
 * through a failure text, and the query starts only when that text is empty. The base class then
 * keeps the call until the query ends.
 */
#include "ai/tools/answerhintstool.h"

#include "ai/tools/toolschema.h"

#include <QVariant>

namespace zuv {

namespace {

const QString hintMessagesKey = QStringLiteral("messages");
const QString hintTextKey = QStringLiteral("text");
const QString hintUserNameKey = QStringLiteral("userName");
const QString hintIsOwnUserKey = QStringLiteral("isOwnUser");

} // namespace

answerHintsTool::answerHintsTool(const chatToolContext& context, QObject* parent)
    : aiQueryTool(QStringLiteral("chat_answerHints"), context, &ai::answerHintFinished, &ai::answerHintFailed, parent)
{
}

QString answerHintsTool::description() const
{
    return QStringLiteral(
        "Given a `messages` array shaped exactly like the output of the chat_fetchMessages tool — ordered "
        "newest-first, each item having `text` (string), `userName` (string), `isOwnUser` (boolean) — returns ONE "
        "suggested reply the user could send next, deduced from the conversation. Output is the suggested reply as "
        "plain text.");
}

QJsonObject answerHintsTool::parameters() const
{
    const QJsonObject message = toolSchema::object(
        {{hintTextKey, toolSchema::property(QStringLiteral("string"), QStringLiteral("Message content."))},
         {hintUserNameKey,
          toolSchema::property(QStringLiteral("string"), QStringLiteral("\"<name> <surname>\" of the author."))},
         {hintIsOwnUserKey,
          toolSchema::property(QStringLiteral("boolean"), QStringLiteral("True if the author is the current user."))}},
        {hintTextKey, hintUserNameKey, hintIsOwnUserKey});
    return toolSchema::object(
        {{hintMessagesKey,
          toolSchema::arrayOf(
              message, QStringLiteral("Chat messages, newest-first, exactly as produced by chat_fetchMessages."))}},
        {hintMessagesKey});
}

void answerHintsTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QJsonValue messages = arguments.value(hintMessagesKey);
    if (!messages.isArray()) {
        Q_EMIT failed(callId, QStringLiteral("Missing or invalid required argument 'messages' (expected array)"));
        return;
    }
    // An empty array would pass the flattening without a failure and send an empty conversation,
    // so it is refused here.
    if (messages.toArray().isEmpty()) {
        Q_EMIT failed(callId, QStringLiteral("Argument 'messages' must contain at least one message"));
        return;
    }
    QString failure;
    const QString conversation = conversationOf(messages.toArray(), failure);
    // The failure text decides here, not the returned string, and it goes to the model as the
    // reason.
    if (!failure.isEmpty()) {
        Q_EMIT failed(callId, failure);
        return;
    }
    // With no instance the id is empty, just as for a refused query, so await fails the call at
    // once with this text in both cases.
    await(callId, assistant() ? assistant()->answerHint(conversation) : QString(),
          QStringLiteral("Failed to dispatch reply suggestion request (LLM client not configured)"));
}

QString answerHintsTool::conversationOf(const QJsonArray& messages, QString& failure)
{
    QStringList lines;
    // The order of the array is kept. One malformed item rejects the whole array, and the lines
    // gathered before it are dropped.
    for (const QJsonValue& value : messages) {
        if (!value.isObject()) {
            failure = QStringLiteral("Each item of 'messages' must be an object with { text, userName, isOwnUser }");
            return QString();
        }
        const QJsonObject message = value.toObject();
        // Only the presence of the keys is checked, not their types: a null text reads as empty
        // and a number is written out as text.
        if (!message.contains(hintTextKey) || !message.contains(hintUserNameKey)
            || !message.contains(hintIsOwnUserKey)) {
            failure = QStringLiteral("Each message must have 'text', 'userName' and 'isOwnUser' fields");
            return QString();
        }
        // The three-argument arg() fills its places in one pass, so a "%2" inside a name or text
        // stays as written. An isOwnUser that is not a boolean counts as false: "Ann Lee", "yes"
        // and "Hi" give "[Ann Lee] (other): Hi".
        lines.append(
            QStringLiteral("[%1] (%2): %3")
                .arg(message.value(hintUserNameKey).toVariant().toString(),
                     message.value(hintIsOwnUserKey).toBool(false) ? QStringLiteral("you") : QStringLiteral("other"),
                     message.value(hintTextKey).toVariant().toString()));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace zuv
