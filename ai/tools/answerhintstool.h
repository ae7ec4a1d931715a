#pragma once

#include "ai/tools/aiquerytool.h"

namespace zuv {

// "chat_answerHints": one reply the user could send next, suggested by the
// AI instance from messages shaped as chat_fetchMessages gives them.
class answerHintsTool : public aiQueryTool
{
    Q_OBJECT

public:
    explicit answerHintsTool(const chatToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // The conversation as lines "[name] (you|other): text", newest first;
    // empty with the failure when a message is malformed.
    static QString conversationOf(const QJsonArray& messages, QString& failure);
};

} // namespace zuv
