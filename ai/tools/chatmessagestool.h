#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/chattoolcontext.h"

namespace zuv {

class networkRequest;

// "chat_fetchMessages": the latest messages of one of the user's chat
// rooms, newest first, with their authors looked up in the directory. The
// room id comes from a model or an outside client, so only a room in the
// user's own list is asked for.
class chatMessagesTool : public assistantTool
{
    Q_OBJECT

public:
    static constexpr int messageLimit = 50;

    explicit chatMessagesTool(const chatToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // The reply's messages as the model reads them; a reply that is no
    // object gives none, and no more than were asked for are read.
    QJsonArray messagesOf(zuv::networkRequest& reply) const;
    QJsonObject messageOf(const QJsonObject& received) const;

    chatToolContext m_context;
};

} // namespace zuv
