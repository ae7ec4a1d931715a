#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "send_sms": sends one SMS through the SMS manager once the user has
// agreed (sender, recipients and text may come from a message someone else
// wrote), and answers from the platform's reply. Recipients the manager
// skips are named; with none left nothing is sent.
class sendSmsTool : public assistantTool
{
    Q_OBJECT

public:
    explicit sendSmsTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    bool requiresConfirmation() const override { return true; }
    QString confirmationText(const QJsonObject& arguments) const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // The first missing argument's failure; empty when all are there.
    static QString missingArgument(const QJsonObject& arguments);

    assistantToolContext m_context;
};

} // namespace zuv
