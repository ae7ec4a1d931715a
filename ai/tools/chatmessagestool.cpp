/*
 * Fetches the latest messages of one chat room over the REST API and reduces each to its text, its
 * author's name and whether the own user wrote it. invoke checks the room against the user's chats
 * and sends the request; messagesOf later reads the reply and has messageOf look up each author in
 * the directory. The messaging context is therefore needed both before the request and when the
 * reply arrives.
 */
#include "ai/tools/chatmessagestool.h"

#include "ai/tools/toolschema.h"
#include "base/list.h"
#include "base/utility.h"
#include "backend/networkrequest.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/messagingcontext.h"

#include <QJsonDocument>

namespace zuv {

namespace {

const QString chatIdKey = QStringLiteral("chatId");

} // namespace

chatMessagesTool::chatMessagesTool(const chatToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("chat_fetchMessages"), parent)
    , m_context(context)
{
}

QString chatMessagesTool::description() const
{
    return QStringLiteral(
        "Given a chatId, fetches the latest 50 messages from that chat. Returns a JSON array of message objects with "
        "fields: `text` (message content), `userName` (\"<name> <surname>\" of the author), `isOwnUser` (true if the "
        "author is the current user). Messages are ordered from newest (index 0) to oldest. Use the "
        "chat_selectedChat tool first to obtain the currently active chatId.");
}

QJsonObject chatMessagesTool::parameters() const
{
    return toolSchema::object(
        {{chatIdKey,
          toolSchema::property(QStringLiteral("string"),
                               QStringLiteral("Identifier of the chat to fetch messages from."))}},
        {chatIdKey});
}

void chatMessagesTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString chatId = text(arguments, chatIdKey);
    if (chatId.isEmpty()) {
        failMissing(callId, chatIdKey);
        return;
    }
    // The id becomes part of the request's path below, so it is matched against the user's own
    // rooms first. A null messaging context ends in the same failure.
    if (!m_context.messaging || !m_context.messaging->chats()->getById(chatId)) {
        Q_EMIT failed(callId,
                      QStringLiteral("The chatId names none of the user's chats; use the chat_selectedChat "
                                     "tool to obtain the currently active chatId"));
        return;
    }
    // Descending order puts the newest message at index 0, as the description promises; messagesOf
    // keeps the order of the reply. The "50" in the description is written out there and has to
    // follow messageLimit.
    answerRequest(callId, m_context.rest, QNetworkAccessManager::GetOperation,
                  {QStringLiteral("chat"), QStringLiteral("room"), chatId, QStringLiteral("messages")},
                  {{QStringLiteral("limit"), QString::number(messageLimit)},
                   {QStringLiteral("order"), QStringLiteral("DESC")},
                   {QStringLiteral("limit_from"), QStringLiteral("0")}},
                  QStringLiteral("Failed to fetch chat messages"),
                  [this](networkRequest& reply) { return messagesOf(reply); });
}

QJsonArray chatMessagesTool::messagesOf(networkRequest& reply) const
{
    const QJsonArray received =
        QJsonDocument::fromJson(reply.readAll()).object().value(QLatin1String("messages")).toArray();
    QJsonArray messages;
    // The limit is applied again to what came back: of 60 messages received, the first 50 are
    // kept.
    for (qsizetype i = 0; i < received.size() && i < messageLimit; ++i)
        messages.append(messageOf(received.at(i).toObject()));
    return messages;
}

QJsonObject chatMessagesTool::messageOf(const QJsonObject& received) const
{
    const QString authorId = utility::parseString(received.value(QLatin1String("pbx_user_id")));
    const contactsModel* directory = m_context.messaging ? m_context.messaging->directory() : nullptr;
    // The directory holds users under their id with a suffix, so author "17" is looked up as
    // "17_user". An empty author id is left out, as it would otherwise be searched for as "_user".
    const QSharedPointer<listItem> found =
        directory && !authorId.isEmpty() ? directory->contactById(authorId + QStringLiteral("_user")) : nullptr;
    const auto* author = qobject_cast<const contact*>(found.data());
    // An author who is not found gives an empty name and is not the own user; testing author first
    // also keeps a null author from equalling a null own user. A found author implies a messaging
    // context, since the directory came from it. Trimming drops the space left over when the name
    // or surname is empty.
    return {{QStringLiteral("text"), utility::parseString(received.value(QLatin1String("message")))},
            {QStringLiteral("userName"),
             author ? QStringLiteral("%1 %2").arg(author->name(), author->surname()).trimmed() : QString()},
            {QStringLiteral("isOwnUser"), author && author == m_context.messaging->ownUser()}};
}

} // namespace zuv
