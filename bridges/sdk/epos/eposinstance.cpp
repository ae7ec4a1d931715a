/*
 * The kit's entry point: it builds an instance around one call-control object bound to the
 * listener.
 */
#include "eposinstance.h"

#include "eposcallcontrolobject.h"
#include "eposkit.h"

namespace zuv {

eposInstance::eposInstance(dsea::callcontrol::sdk::ICallControlListener* listener)
    : m_callControl(std::make_shared<eposCallControl>(listener))
{
}

std::shared_ptr<dsea::callcontrol::sdk::ICallControl> eposInstance::getCallControl()
{
    // Shared ownership, so a caller may keep the control after deleting the instance.
    return m_callControl;
}

} // namespace zuv

namespace dsea::callcontrol::sdk {

ICallControlInstance* CreateCallControlInstance(const ApplicationInfo& application, ICallControlListener* listener,
                                                ILogger* /*logger*/, void* /*reserved*/)
{
    zuv::eposKit::instance().created(application);
    // Checked after the record, so a null listener still leaves its trace.
    if (!listener)
        return nullptr;
    return new zuv::eposInstance(listener);
}

} // namespace dsea::callcontrol::sdk
