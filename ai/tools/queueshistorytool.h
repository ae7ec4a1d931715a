#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "queues_history": the latest call records of the queues, asked of the
// platform for queue ids taken from the user's own queue list. The
// transcript ids it hands out are remembered for transcription_get.
class queuesHistoryTool : public assistantTool
{
    Q_OBJECT

public:
    explicit queuesHistoryTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    QStringList selectedIds(const QString& name) const;
    QJsonValue records(zuv::networkRequest& reply) const;

    assistantToolContext m_context;
};

} // namespace zuv
