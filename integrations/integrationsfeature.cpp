/*
 * Builds the connectors' registry on a context made from the shared services, which the base class
 * then owns, and hands QML engines the registered instance through qmlInstance.
 */
#include "integrations/integrationsfeature.h"

#include "base/qmlinstance.h"
#include "integrations/sharedintegrationscontext.h"

namespace zuv {

integrationsFeature::integrationsFeature(const featureServices& shared, QObject* parent)
    : integrations(std::make_unique<const sharedIntegrationsContext>(shared), parent)
{
}

void integrationsFeature::setQmlInstance(integrationsFeature* feature)
{
    qmlInstance<integrationsFeature>::set(feature);
}

integrationsFeature* integrationsFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<integrationsFeature>::get();
}

} // namespace zuv
