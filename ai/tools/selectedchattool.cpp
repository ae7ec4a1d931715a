/*
 * Answers with the id and name of the chat selected at the moment of the call, before invoke()
 * returns and without keeping anything for the next call.
 */
#include "ai/tools/selectedchattool.h"

#include "ai/tools/toolschema.h"
#include "messaging/chat.h"
#include "messaging/messagingcontext.h"

namespace zuv {

selectedChatTool::selectedChatTool(const chatToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("chat_selectedChat"), parent)
    , m_context(context)
{
}

QString selectedChatTool::description() const
{
    return QStringLiteral("Returns the identifier (chatId) and the name of the chat the user currently has selected in "
                          "the UI. Takes no arguments. Returns an empty JSON object if no chat is selected.");
}

QJsonObject selectedChatTool::parameters() const
{
    return toolSchema::object({});
}

void selectedChatTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    QJsonObject selected;
    // The cast maps three cases to null: no messaging, no selection, and a selection that is not a
    // chat. In each of them the object stays empty and is still sent as the answer.
    const auto* room = qobject_cast<const chat*>(m_context.messaging ? m_context.messaging->selectedChat() : nullptr);
    if (room)
        selected = {{QStringLiteral("chatId"), room->id()}, {QStringLiteral("name"), room->name()}};
    finishWith(callId, selected);
}

} // namespace zuv
