/*
 * Builds the four managers on top of the context it derives from and hands the registered instance
 * to QML.
 */
#include "routing/routingfeature.h"

#include "base/qmlinstance.h"

namespace zuv {

routingFeature::routingFeature(const featureServices& shared, const neighbours& around, QObject* parent)
    : routingContext(shared, around, parent)
    , m_callFlowControl(*this, shared.events)
    , m_automations(*this)
    , m_soundFilesManager(*this)
    , m_openingHours(*this, shared.events)
{
}

routingFeature::~routingFeature()
{
    // The base destructor clears too, but only after the managers are destroyed; clearing here
    // lets the items go while they still exist.
    clear();
}

void routingFeature::setQmlInstance(routingFeature* feature)
{
    qmlInstance<routingFeature>::set(feature);
}

routingFeature* routingFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<routingFeature>::get();
}

} // namespace zuv
