#include "app/appintegrationscontext.h"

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

void appIntegrationsContext::openUrl(const QUrl& address) const
{
    QDesktopServices::openUrl(address);
}

} // namespace zuv
