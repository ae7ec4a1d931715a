/*
 * Describes the three stored texts of a helpdesk connector to localIntegration and marks the token
 * as its only secret. The domain and country code are set directly.
 */
#include "settings/helpdeskintegration.h"

namespace zuvPref {

namespace {

const QString helpdeskTokenKey = QStringLiteral("token");

} // namespace

helpdeskIntegration::helpdeskIntegration()
    : localIntegration(false, true,
                       {{QStringLiteral("domain"), &m_domain},
                        {helpdeskTokenKey, &m_token},
                        {QStringLiteral("countryCode"), &m_countryCode}},
                       {helpdeskTokenKey})
{
}

void helpdeskIntegration::setDomain(const QString& value)
{
    if (assignIfChanged(m_domain, value))
        Q_EMIT dataChanged();
}

void helpdeskIntegration::setToken(const QString& value)
{
    // Goes through the base so that a new token emits secretChanged("token") after dataChanged; a
    // plain assignment would skip the former.
    setSecret(helpdeskTokenKey, value);
}

void helpdeskIntegration::setCountryCode(const QString& value)
{
    if (assignIfChanged(m_countryCode, value))
        Q_EMIT dataChanged();
}

} // namespace zuvPref
