#pragma once

#include "ai/tools/widgettool.h"

namespace zuv {

// "suggest_followups": the follow-up questions the user can tap next.
class assistantFollowups : public widgetTool
{
    Q_OBJECT

public:
    explicit assistantFollowups(QObject* parent = nullptr);

    QString description() const override;

protected:
    QJsonObject itemsProperty() const override;
};

} // namespace zuv
