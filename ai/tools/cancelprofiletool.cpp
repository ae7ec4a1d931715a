/*
 * Ends the presence profile that the own user has in effect by having that profile send its own
 * cancel request. apply compares the id from the model with the running profile, works out from
 * the profile's type whether a schedule id must go along, and returns either a failure text or the
 * request that was sent.
 */
#include "ai/tools/cancelprofiletool.h"

#include "contacts/contact.h"
#include "contacts/profile.h"

namespace zuv {

cancelProfileTool::cancelProfileTool(const assistantToolContext& context, QObject* parent)
    : profileChangeTool(QStringLiteral("cancel_profile"), context, parent)
{
}

QString cancelProfileTool::description() const
{
    return QStringLiteral(
        "Cancels the presence profile currently in effect and returns the user to their default availability — "
        "\"I'm back\", \"cancel my lunch\", \"end do not disturb\", \"stop the meeting\". Requires `profileId` of "
        "the profile to cancel: take it from the entry whose `isSelected` is true in profiles_list, or from the "
        "`profileId` set_profile returned earlier in this conversation. Cancelling a profile that is not the active "
        "one fails. A profile switched on by set_profile is simply turned off; a profile running from a planned "
        "entry loses that one occurrence while the rest of the series stays — to delete a planned entry outright "
        "use remove_schedule instead. Returns a status object.");
}

QString cancelProfileTool::profileIdDescription() const
{
    return QStringLiteral(
        "Id of the profile in effect — the `profileId` whose `isSelected` is true in profiles_list.");
}

profileChangeTool::change cancelProfileTool::apply(const contact& ownUser, const QString& profileId)
{
    const QSharedPointer<profile> inEffect = ownUser.selectedProfile();
    if (!inEffect)
        return failedWith(QStringLiteral("No profile is currently in effect"));
    // The id may stem from earlier in the conversation, and another profile may have taken over
    // since; without this check that other one would be cancelled. The failure names the active
    // profile and its id, so the model can call again with the right one.
    if (inEffect->id() != profileId)
        return failedWith(QStringLiteral("Profile '%1' is not in effect — the active one is '%2' (id '%3')")
                               .arg(profileId, inEffect->name(), inEffect->id()));
    const ProfileType::Enum type = ownUser.selectedProfileType();
    // A planned profile loses only the running occurrence; the series stays.
    const QString scheduleId = type == ProfileType::Scheduled ? ownUser.selectedProfileScheduleId() : QString();
    // Default and forced profiles are cancelled with an empty schedule id. A scheduled one needs
    // the id of its entry: with "12" it is cancelled as sendCancel("12"), with none it is refused.
    // Other types never get an id above and so are refused too.
    const bool cancellable =
        type == ProfileType::Default || type == ProfileType::Forced || !scheduleId.isEmpty();
    if (!cancellable)
        return failedWith(QStringLiteral("Profile '%1' cannot be cancelled").arg(inEffect->name()));
    return sentFor(inEffect, inEffect->sendCancel(scheduleId),
                   QStringLiteral("Failed to cancel profile '%1'").arg(inEffect->name()));
}

} // namespace zuv
