#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "queue_members": one queue's agents with their figures, read from the
// contact centre's queue list when invoked.
class queueMembersTool : public assistantTool
{
    Q_OBJECT

public:
    explicit queueMembersTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
