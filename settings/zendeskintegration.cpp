/*
 * Registers the Zendesk connector's email, domain and token with localIntegration under their
 * keys; email and domain signal only on a change, while the token goes through setSecret.
 */
#include "settings/zendeskintegration.h"

namespace zuvPref {

namespace {

// Shared by the field table, the secret list and setToken, which must all name the same key.
const QString zendeskTokenKey = QStringLiteral("token");

} // namespace

zendeskIntegration::zendeskIntegration()
    : localIntegration(true, true,
                       {{QStringLiteral("email"), &m_email},
                        {QStringLiteral("domain"), &m_domain},
                        {zendeskTokenKey, &m_token}},
                       {zendeskTokenKey})
{
}

void zendeskIntegration::setEmail(const QString& value)
{
    if (assignIfChanged(m_email, value))
        Q_EMIT dataChanged();
}

void zendeskIntegration::setDomain(const QString& value)
{
    if (assignIfChanged(m_domain, value))
        Q_EMIT dataChanged();
}

void zendeskIntegration::setToken(const QString& value)
{
    setSecret(zendeskTokenKey, value);
}

} // namespace zuvPref
