#include "settings/zendeskintegration.h"

namespace zuvPref {

zendeskIntegration::zendeskIntegration()
    : localIntegration(true, true,
                       {{QStringLiteral("email"), &m_email},
                        {QStringLiteral("domain"), &m_domain},
                        {QStringLiteral("token"), &m_token}})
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
    if (assignIfChanged(m_token, value))
        Q_EMIT dataChanged();
}

} // namespace zuvPref
