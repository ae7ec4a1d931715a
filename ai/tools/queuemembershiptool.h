#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "queue_membership": joins, leaves, pauses or resumes the user in a
// queue through the queue's own requests; done only once the platform
// accepted the change.
class queueMembershipTool : public assistantTool
{
    Q_OBJECT

public:
    explicit queueMembershipTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
