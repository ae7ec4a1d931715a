#pragma once

#include "ai/tools/assistanttool.h"

namespace zuv {

// "current_time": the user's local date and time with its offset, the
// weekday in English and the time zone, so the model can turn "tomorrow"
// into a date.
class currentTimeTool : public assistantTool
{
    Q_OBJECT

public:
    explicit currentTimeTool(QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;
};

} // namespace zuv
