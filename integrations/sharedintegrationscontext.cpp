#include "integrations/sharedintegrationscontext.h"

#include "base/logger.h"

#include <QDesktopServices>
#include <QUrl>

namespace zuv {

sharedIntegrationsContext::sharedIntegrationsContext(featureServices shared)
    : m_services(std::move(shared))
{
}

zuvPref::user* sharedIntegrationsContext::sharedPreferences() const
{
    return m_services.sharedPreferences ? m_services.sharedPreferences() : nullptr;
}

// The address may carry a sign-in's state: only its host is logged.
void sharedIntegrationsContext::openUrl(const QUrl& address) const
{
    if (!QDesktopServices::openUrl(address))
        logger::instance()->warning(QStringLiteral("integrations"), QStringLiteral("no browser opened the page"),
                                    address.host());
}

} // namespace zuv
