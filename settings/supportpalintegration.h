#pragma once

#include "settings/helpdeskintegration.h"

namespace zuvPref {

// Settings of the SupportPal connector, kept under the record's key "supportpalIntegration".
class supportpalIntegration : public helpdeskIntegration
{
    Q_OBJECT

public:
    supportpalIntegration() = default;
};

} // namespace zuvPref
