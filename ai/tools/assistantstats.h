#pragma once

#include "ai/tools/widgettool.h"

namespace zuv {

// "render_stats": a card of headline figures, label and figure per row.
class assistantStats : public widgetTool
{
    Q_OBJECT

public:
    explicit assistantStats(QObject* parent = nullptr);

    QString description() const override;

protected:
    QJsonObject itemsProperty() const override;
};

} // namespace zuv
