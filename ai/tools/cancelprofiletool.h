#pragma once

#include "ai/tools/profilechangetool.h"

namespace zuv {

// "cancel_profile": ends the profile in effect; a planned one loses only
// the running occurrence.
class cancelProfileTool : public profileChangeTool
{
    Q_OBJECT

public:
    explicit cancelProfileTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;

protected:
    QString profileIdDescription() const override;
    change apply(const zuv::contact& ownUser, const QString& profileId) override;
};

} // namespace zuv
