/*
 * Ties five texts to the "dynamics_365" record by giving the base class a table of JSON keys and
 * pointers to this object's members. Each setter emits dataChanged only on a real change.
 */
#include "settings/dynamics365integration.h"

namespace zuvPref {

// The base is constructed before the members, so the addresses passed here point to strings that
// do not exist yet. The base constructor may keep them but must not read or write through them.
dynamics365Integration::dynamics365Integration()
    : platformIntegration(QStringLiteral("dynamics_365"),
                          {{QStringLiteral("client_id"), &m_clientId},
                           {QStringLiteral("tenant_id"), &m_tenantId},
                           {QStringLiteral("client_secret"), &m_clientSecret},
                           {QStringLiteral("url"), &m_url},
                           {QStringLiteral("api"), &m_api}})
{
}

void dynamics365Integration::setClientId(const QString& value)
{
    if (assignIfChanged(m_clientId, value))
        Q_EMIT dataChanged();
}

void dynamics365Integration::setTenantId(const QString& value)
{
    if (assignIfChanged(m_tenantId, value))
        Q_EMIT dataChanged();
}

void dynamics365Integration::setClientSecret(const QString& value)
{
    if (assignIfChanged(m_clientSecret, value))
        Q_EMIT dataChanged();
}

void dynamics365Integration::setUrl(const QString& value)
{
    if (assignIfChanged(m_url, value))
        Q_EMIT dataChanged();
}

void dynamics365Integration::setApi(const QString& value)
{
    if (assignIfChanged(m_api, value))
        Q_EMIT dataChanged();
}

} // namespace zuvPref
