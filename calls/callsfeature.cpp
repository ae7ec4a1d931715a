#include "calls/callsfeature.h"

#include "base/qmlinstance.h"

namespace zuv {

callsFeature::callsFeature(const featureServices& shared, const neighbours& around, QObject* parent)
    : callsContext(shared, around, parent)
    , m_callsManager(this, shared.events)
{
    // The live-call rule and the pending actions follow the selections.
    connect(this, &callsContext::selectedCallChanged, &m_callsManager, &calls::selectedCallChanged);
    connect(this, &callsContext::selectedPhoneDeviceChanged, &m_callsManager, &calls::selectedPhoneDeviceChanged);
}

// The calls hold the context and may reach the manager on their way out:
// they go while both exist.
callsFeature::~callsFeature()
{
    clear();
}

void callsFeature::setQmlInstance(callsFeature* feature)
{
    qmlInstance<callsFeature>::set(feature);
}

callsFeature* callsFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<callsFeature>::get();
}

} // namespace zuv
