/*
 * Supplies the "salesforce" prefix and build credentials, with no further stored texts.
 */
#include "settings/salesforceintegration.h"

namespace zuvPref {

salesforceIntegration::salesforceIntegration()
    : oauthIntegration({"salesforce", ZUV_SALESFORCE_CLIENT_ID, ZUV_SALESFORCE_CLIENT_SECRET})
{
}

} // namespace zuvPref
