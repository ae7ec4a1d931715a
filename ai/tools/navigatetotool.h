#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "navigate_to": opens one of the modules list_modules names, through the
// window's navigation, and closes the assistant's panel.
class navigateToTool : public assistantTool
{
    Q_OBJECT

public:
    explicit navigateToTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    assistantToolContext m_context;
};

} // namespace zuv
