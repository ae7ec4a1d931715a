#pragma once

#include "settings/oauthintegration.h"

namespace zuvPref {

// Settings of the HubSpot connector, kept under the record's key "hubspotIntegration".
class hubspotIntegration : public oauthIntegration
{
    Q_OBJECT

public:
    hubspotIntegration();
};

} // namespace zuvPref
