#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "call": places a call from the user's selected phone device through the
// calls manager, once the user has agreed: the number may come from a
// message someone else wrote.
class callTool : public assistantTool
{
    Q_OBJECT

public:
    explicit callTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    bool requiresConfirmation() const override { return true; }
    QString confirmationText(const QJsonObject& arguments) const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
