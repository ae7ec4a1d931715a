#pragma once

#include "ai/tools/widgettool.h"

namespace zuv {

// "render_bars": a horizontal bar chart, one labelled bar per item.
class assistantBars : public widgetTool
{
    Q_OBJECT

public:
    explicit assistantBars(QObject* parent = nullptr);

    QString description() const override;

protected:
    QJsonObject itemsProperty() const override;
};

} // namespace zuv
