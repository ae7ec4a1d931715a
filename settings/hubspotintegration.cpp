/*
 * Hands the HubSpot service name and client credentials to the OAuth base.
 */
#include "settings/hubspotintegration.h"

namespace zuvPref {

hubspotIntegration::hubspotIntegration()
    : oauthIntegration({"hubspot", ZUV_HUBSPOT_CLIENT_ID, ZUV_HUBSPOT_CLIENT_SECRET})
{
}

} // namespace zuvPref
