#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "transcriptions_list": the call transcripts the user has opened, read
// from the messaging list when invoked; nothing is fetched.
class transcriptionsListTool : public assistantTool
{
    Q_OBJECT

public:
    explicit transcriptionsListTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
