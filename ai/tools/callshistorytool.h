#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "calls_history": the user's own recent calls, asked from the platform
// for the count the model wants; the rows never enter the history view.
class callsHistoryTool : public assistantTool
{
    Q_OBJECT

public:
    explicit callsHistoryTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // "limit": 40 unless a whole number of at least 1; at most 100.
    static int limit(const QJsonObject& arguments);
    QJsonArray rowsOf(const QByteArray& reply) const;

    assistantToolContext m_context;
};

} // namespace zuv
