#pragma once

#include "ai/tools/profilechangetool.h"

namespace zuv {

// "set_profile": puts one of the own user's profiles in effect until
// further notice.
class setProfileTool : public profileChangeTool
{
    Q_OBJECT

public:
    explicit setProfileTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;

protected:
    QString profileIdDescription() const override;
    change apply(const zuv::contact& ownUser, const QString& profileId) override;
};

} // namespace zuv
