/*
 * Serves the connectors by forwarding to the core services and the system clock, and hands their
 * pages to the desktop's browser.
 */
#include "app/appintegrationscontext.h"

#include "base/logger.h"
#include "base/timesource.h"
#include "backend/services.h"
#include "settings/settings.h"

#include <QDesktopServices>
#include <QUrl>

namespace zuv {

appIntegrationsContext::appIntegrationsContext(services& core)
    : m_core(core)
{
}

restAPIManager* appIntegrationsContext::rest() const
{
    return m_core.restAPIManager();
}

timeSource* appIntegrationsContext::time() const
{
    return timeSource::system();
}

zuvPref::user* appIntegrationsContext::sharedPreferences() const
{
    return m_core.settings()->selectedSharedRecord();
}

// The address may carry a sign-in's state: only its host is logged.
void appIntegrationsContext::openUrl(const QUrl& address) const
{
    // Success means only that the desktop accepted the address, not that the page loaded. A
    // failure goes to the log alone, as the caller gets no result.
    if (!QDesktopServices::openUrl(address))
        logger::instance()->warning(QStringLiteral("integrations"), QStringLiteral("no browser opened the page"),
                                    address.host());
}

} // namespace zuv
