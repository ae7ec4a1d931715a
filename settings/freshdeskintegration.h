#pragma once

#include "settings/helpdeskintegration.h"

namespace zuvPref {

// Settings of the Freshdesk connector, kept under the record's key "freshdeskIntegration".
class freshdeskIntegration : public helpdeskIntegration
{
    Q_OBJECT

public:
    freshdeskIntegration() = default;
};

} // namespace zuvPref
