/*
 * Passes the softphone's questions and device changes to whichever call is selected at that
 * moment, looked up anew by selected() each time.
 */
#include "app/appcallselection.h"

#include "calls/call.h"
#include "calls/callsfeature.h"

namespace zuv {

appCallSelection::appCallSelection(const callsFeature* feature)
    : m_feature(feature)
{
}

listItem* appCallSelection::item() const
{
    return selected();
}

int appCallSelection::sipCallId() const
{
    const call* current = selected();
    // -1 means that no call is selected.
    return current ? current->sipCallId() : -1;
}

void appCallSelection::setMicrophone(int deviceId) const
{
    if (call* current = selected())
        current->setMicrophone(QString::number(deviceId));
}

void appCallSelection::setSpeakers(int deviceId) const
{
    if (call* current = selected())
        current->setSpeakers(QString::number(deviceId));
}

call* appCallSelection::selected() const
{
    // The cast gives null both for no selection and for an item of another class, so callers test
    // one result.
    return qobject_cast<call*>(m_feature->selectedCall());
}

} // namespace zuv
