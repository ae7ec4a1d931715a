#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "profiles_list": the own user's presence profiles as the platform has
// them; profiles the client did not know join the shared profile list.
class profilesListTool : public assistantTool
{
    Q_OBJECT

public:
    explicit profilesListTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    QJsonValue entries(zuv::networkRequest& reply) const;

    assistantToolContext m_context;
};

} // namespace zuv
