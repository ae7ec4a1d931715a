/*
 * Adds to the shared profile change what is particular to activation: the wording for the model
 * and apply(), which finds the profile, checks its owner and activates it. apply() reports either
 * way through the change it returns, built by failedWith() or sentFor(), and emits nothing itself.
 */
#include "ai/tools/setprofiletool.h"

#include "contacts/contact.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"

namespace zuv {

setProfileTool::setProfileTool(const assistantToolContext& context, QObject* parent)
    : profileChangeTool(QStringLiteral("set_profile"), context, parent)
{
}

QString setProfileTool::description() const
{
    return QStringLiteral(
        "Use ONLY when the request contains no time and no date at all. If it carries ANY time expression, in any "
        "language — \"at 12:00\", \"until 16\", \"from 17\", \"for an hour\", \"tomorrow\", \"on Friday\" — this "
        "tool is the wrong one and create_schedule must be called instead, even when the time is today or minutes "
        "away: \"set lunch at 12:00\" and \"activate meeting until 16\" are create_schedule requests, not these. "
        "Only \"now\" and \"right now\" still count as no time. Within that limit this switches the user to one of "
        "their existing presence profiles (Lunch, Meeting, Do Not Disturb, …) immediately and until further notice "
        "— \"activate meeting\", \"set lunch\", \"change my status to do not disturb\". Turning the active profile "
        "back off (\"I'm back\", \"cancel that\") belongs to cancel_profile. Requires `profileId` — always take it "
        "from profiles_list, never guess it. Returns the activated profile as `profileId` and `profileName`; pass "
        "`profileId` to cancel_profile to switch it back off.");
}

QString setProfileTool::profileIdDescription() const
{
    return QStringLiteral("`profileId` exactly as returned by profiles_list.");
}

profileChangeTool::change setProfileTool::apply(const contact& ownUser, const QString& profileId)
{
    const QSharedPointer<profile> target = m_context.directory->profiles()->getById(profileId).objectCast<profile>();
    // An id that is not in the list and an object that is not a profile both end as null here. The
    // failure names profiles_list so that the model fetches real ids before it tries again.
    if (!target)
        return failedWith(QStringLiteral("Unknown profile id '%1' — call profiles_list first").arg(profileId));
    // The directory's list is searched by id alone, so ownership has to be compared separately.
    if (target->userId() != ownUser.baseId())
        return failedWith(QStringLiteral("Profile '%1' does not belong to the current user").arg(profileId));
    // Reached only after both checks, so a refused id never gets as far as sendActivate().
    return sentFor(target, target->sendActivate(),
                   QStringLiteral("Failed to activate profile '%1'").arg(target->name()));
}

} // namespace zuv
