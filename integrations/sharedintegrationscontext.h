#pragma once

#include "backend/featureservices.h"
#include "integrations/integrationscontext.h"

namespace zuv {

// The connectors' context as the program builds it: the shared services and
// the desktop's browser.
class sharedIntegrationsContext final : public integrationsContext
{
public:
    explicit sharedIntegrationsContext(featureServices shared);

    restAPIManager* rest() const override { return m_services.rest; }
    timeSource* time() const override { return m_services.time; }
    zuvPref::user* sharedPreferences() const override;
    void openUrl(const QUrl& address) const override;

private:
    featureServices m_services;
};

} // namespace zuv
