#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

#include <QSharedPointer>

namespace zuv {

class call;

// "call_control": hangs up, holds, mutes or transfers the call the user has
// selected in the call list, through the call's own operations. It acts on
// no other call: only one of the user's current calls is ever touched.
class callControlTool : public assistantTool
{
    Q_OBJECT

public:
    explicit callControlTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // The selected call while it is one of the listed calls; null otherwise.
    QSharedPointer<zuv::call> currentCall() const;
    // Runs the action; the failure text, empty when it ran.
    static QString act(zuv::call& target, const QString& action, const QJsonObject& arguments);

    assistantToolContext m_context;
};

} // namespace zuv
