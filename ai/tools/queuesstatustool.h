#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "queues_status": the live figures of every queue the user shows,
// read from the contact centre's queue list when invoked.
class queuesStatusTool : public assistantTool
{
    Q_OBJECT

public:
    explicit queuesStatusTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
