#pragma once

#include "settings/oauthintegration.h"

namespace zuvPref {

// Settings of the Salesforce connector, kept under the record's key "salesforceIntegration".
class salesforceIntegration : public oauthIntegration
{
    Q_OBJECT

public:
    salesforceIntegration();
};

} // namespace zuvPref
