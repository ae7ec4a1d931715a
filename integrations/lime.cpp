/*
 * Supplies the Lime parts of a platform connector: its settings section, the number to query,
 * passed on unchanged, and the record site, read from the selected account at each call and empty
 * without one.
 */
#include "integrations/lime.h"

#include "integrations/integrationscontext.h"
#include "settings/limeintegration.h"
#include "settings/user.h"

namespace zuv {

lime::lime(const integrationsContext& context, QObject* parent)
    : platformConnector(context, parent)
{
}

zuvPref::platformIntegration* lime::section() const
{
    zuvPref::user* account = context().sharedPreferences();
    return account ? account->limeIntegration() : nullptr;
}

QString lime::queryNumber(const QString& reduced) const
{
    return reduced;
}

QString lime::recordSite() const
{
    zuvPref::user* account = context().sharedPreferences();
    return account ? account->limeIntegration()->domain() : QString();
}

} // namespace zuv
