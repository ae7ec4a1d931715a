#pragma once

#include "ai/tools/assistanttool.h"

namespace zuv {

// A tool whose result is a drawing instruction for the assistant's views,
// the widget payload {"kind", "items"}: the chat message takes its type
// from "kind" and draws "items". The items pass through as the model sent
// them; only that they form an array is checked.
class widgetTool : public assistantTool
{
    Q_OBJECT

public:
    static constexpr auto statsKind = "stats";
    static constexpr auto barsKind = "bars";
    static constexpr auto followupsKind = "followups";

    widgetTool(const QString& name, const QString& kind, QObject* parent = nullptr);

    // The one argument "items", required: an array of itemsProperty()'s elements.
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

    static QJsonObject payload(const QString& kind, const QJsonArray& items);

protected:
    // The schema of the "items" argument.
    virtual QJsonObject itemsProperty() const = 0;

private:
    const QString m_kind;
};

} // namespace zuv
