/*
 * Supplies the context behind none(): the system clock works, the other services are null or do
 * nothing.
 */
#include "integrations/integrationscontext.h"

#include "base/timesource.h"

namespace zuv {

namespace {

class noIntegrationsContext final : public integrationsContext
{
public:
    restAPIManager* rest() const override { return nullptr; }
    timeSource* time() const override { return timeSource::system(); }
    zuvPref::user* sharedPreferences() const override { return nullptr; }
    void openUrl(const QUrl&) const override {}
};

} // namespace

const integrationsContext& integrationsContext::none()
{
    // Built at the first call and kept until the program ends, so references to it stay valid.
    static const noIntegrationsContext context;
    return context;
}

} // namespace zuv
