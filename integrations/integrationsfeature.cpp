#include "integrations/integrationsfeature.h"

#include "integrations/sharedintegrationscontext.h"

#include <QJSEngine>
#include <QPointer>

namespace zuv {

namespace {

QPointer<integrationsFeature>& qmlInstance()
{
    static QPointer<integrationsFeature> instance;
    return instance;
}

} // namespace

integrationsFeature::integrationsFeature(const featureServices& shared, QObject* parent)
    : integrations(std::make_unique<const sharedIntegrationsContext>(shared), parent)
{
}

void integrationsFeature::setQmlInstance(integrationsFeature* feature)
{
    qmlInstance() = feature;
}

integrationsFeature* integrationsFeature::create(QQmlEngine*, QJSEngine*)
{
    integrationsFeature* feature = qmlInstance().data();
    if (feature)
        QJSEngine::setObjectOwnership(feature, QJSEngine::CppOwnership);
    return feature;
}

} // namespace zuv
