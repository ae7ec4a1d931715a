/*
 * Supplies platformConnector with the Dynamics 365 settings, number form and record site. The
 * user's preferences are fetched anew on each call and not kept; without a user, section() gives
 * null and recordSite() an empty string.
 */
#include "integrations/dynamics365.h"

#include "base/utility.h"
#include "integrations/integrationscontext.h"
#include "settings/dynamics365integration.h"
#include "settings/user.h"

namespace zuv {

dynamics365::dynamics365(const integrationsContext& context, QObject* parent)
    : platformConnector(context, parent)
{
}

zuvPref::platformIntegration* dynamics365::section() const
{
    zuvPref::user* account = context().sharedPreferences();
    return account ? account->dynamics365Integration() : nullptr;
}

QString dynamics365::queryNumber(const QString& reduced) const
{
    return utility::trimCountryCode(reduced);
}

QString dynamics365::recordSite() const
{
    zuvPref::user* account = context().sharedPreferences();
    return account ? account->dynamics365Integration()->url() : QString();
}

} // namespace zuv
