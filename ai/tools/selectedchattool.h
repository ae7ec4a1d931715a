#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/chattoolcontext.h"

namespace zuv {

// "chat_selectedChat": the id and name of the chat room the user has open,
// or an empty object when none is. Never fails.
class selectedChatTool : public assistantTool
{
    Q_OBJECT

public:
    explicit selectedChatTool(const chatToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    chatToolContext m_context;
};

} // namespace zuv
