/*
 * Ties the "lime_crm" record's domain and token to this object's members through the base class's
 * key table; both setters emit dataChanged only on a change.
 */
#include "settings/limeintegration.h"

namespace zuvPref {

limeIntegration::limeIntegration()
    : platformIntegration(QStringLiteral("lime_crm"),
                          {{QStringLiteral("domain"), &m_domain}, {QStringLiteral("token"), &m_token}})
{
}

void limeIntegration::setDomain(const QString& value)
{
    if (assignIfChanged(m_domain, value))
        Q_EMIT dataChanged();
}

void limeIntegration::setToken(const QString& value)
{
    if (assignIfChanged(m_token, value))
        Q_EMIT dataChanged();
}

} // namespace zuvPref
