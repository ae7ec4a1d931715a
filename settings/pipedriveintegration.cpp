/*
 * Adds the stored text apiDomain to the shared OAuth section and clears the sign-in when the
 * connector is switched off.
 */
#include "settings/pipedriveintegration.h"

namespace zuvPref {

pipedriveIntegration::pipedriveIntegration()
    : oauthIntegration({"pipedrive", ZUV_PIPEDRIVE_CLIENT_ID, ZUV_PIPEDRIVE_CLIENT_SECRET},
                       {{QStringLiteral("apiDomain"), &m_apiDomain}})
{
}

void pipedriveIntegration::setEnabled(bool on)
{
    if (on == enabled())
        return;
    zuv::listItem::setEnabled(on);
    if (on)
        return;
    // Reached only on a change from on to off.
    setRefreshToken({});
    setApiDomain({});
}

void pipedriveIntegration::setApiDomain(const QString& value)
{
    if (assignIfChanged(m_apiDomain, value))
        Q_EMIT dataChanged();
}

} // namespace zuvPref
