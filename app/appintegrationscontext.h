#pragma once

#include "integrations/integrationscontext.h"

namespace zuv {

class services;

// The connectors' context as the program builds it: the services below and
// the desktop's browser.
class appIntegrationsContext final : public integrationsContext
{
public:
    // core must outlive the context.
    explicit appIntegrationsContext(services& core);

    restAPIManager* rest() const override;
    timeSource* time() const override;
    zuvPref::user* sharedPreferences() const override;
    void openUrl(const QUrl& address) const override;

private:
    services& m_core;
};

} // namespace zuv
