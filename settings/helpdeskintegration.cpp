#include "settings/helpdeskintegration.h"

namespace zuvPref {

helpdeskIntegration::helpdeskIntegration()
    : localIntegration(false, true,
                       {{QStringLiteral("domain"), &m_domain},
                        {QStringLiteral("token"), &m_token},
                        {QStringLiteral("countryCode"), &m_countryCode}})
{
}

void helpdeskIntegration::setDomain(const QString& value)
{
    if (assignIfChanged(m_domain, value))
        Q_EMIT dataChanged();
}

void helpdeskIntegration::setToken(const QString& value)
{
    if (assignIfChanged(m_token, value))
        Q_EMIT dataChanged();
}

void helpdeskIntegration::setCountryCode(const QString& value)
{
    if (assignIfChanged(m_countryCode, value))
        Q_EMIT dataChanged();
}

} // namespace zuvPref
