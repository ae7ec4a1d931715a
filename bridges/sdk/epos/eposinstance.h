#pragma once

#include "eposcallcontrol.h"

#include <memory>

namespace zuv {

// The stand-in's call-control instance: it holds the one call-control object
// it hands out.
class eposInstance : public dsea::callcontrol::sdk::ICallControlInstance
{
public:
    explicit eposInstance(dsea::callcontrol::sdk::ICallControlListener* listener);

    std::shared_ptr<dsea::callcontrol::sdk::ICallControl> getCallControl() override;

private:
    std::shared_ptr<dsea::callcontrol::sdk::ICallControl> m_callControl;
};

} // namespace zuv
