#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

#include <QSharedPointer>

namespace zuv {

class contact;
class networkRequest;
class profile;

// A tool that changes the own user's profile in effect through the
// profile's own requests. It takes one "profileId" and answers with the
// status of the profile it changed, only once the platform took the change.
class profileChangeTool : public assistantTool
{
    Q_OBJECT

public:
    profileChangeTool(const QString& name, const assistantToolContext& context, QObject* parent = nullptr);

    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

protected:
    // What one change did: the failure the model is told, or the profile
    // changed, its request (null when nothing was sent) and the failure
    // named when the platform refuses it.
    struct change
    {
        QString failure;
        QSharedPointer<zuv::profile> target;
        zuv::networkRequest* sent = nullptr;
        QString refused;
    };
    static change failedWith(const QString& failure);
    static change sentFor(const QSharedPointer<zuv::profile>& target, zuv::networkRequest* sent,
                          const QString& refused);

    // The description of the "profileId" argument.
    virtual QString profileIdDescription() const = 0;
    virtual change apply(const zuv::contact& ownUser, const QString& profileId) = 0;

    assistantToolContext m_context;
};

} // namespace zuv
