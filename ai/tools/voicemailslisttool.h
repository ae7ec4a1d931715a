#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "voicemails_list": the voicemails the client has loaded, with their
// transcripts, read from the messaging list when invoked.
class voicemailsListTool : public assistantTool
{
    Q_OBJECT

public:
    explicit voicemailsListTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
