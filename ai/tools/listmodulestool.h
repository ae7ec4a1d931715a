#pragma once

#include "ai/tools/assistanttool.h"

namespace zuv {

// "list_modules": the modules the assistant may open, for navigate_to.
class listModulesTool : public assistantTool
{
    Q_OBJECT

public:
    explicit listModulesTool(QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;
};

} // namespace zuv
