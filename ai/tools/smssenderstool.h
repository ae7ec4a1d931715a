#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "sms_senders": the caller-ID numbers an SMS may be sent from, read from
// the calls feature's list when invoked.
class smsSendersTool : public assistantTool
{
    Q_OBJECT

public:
    explicit smsSendersTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
