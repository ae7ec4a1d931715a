#pragma once

#include "settings/platformintegration.h"

namespace zuvPref {

// The platform's record of the user's Dynamics 365 connector
// ("crm_type" "dynamics_365"): the Azure application the platform signs in
// with and the Dynamics instance it searches.
class dynamics365Integration : public platformIntegration
{
    Q_OBJECT
    // Application (client) id of the user's Azure application.
    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY dataChanged)
    // Directory (tenant) id.
    Q_PROPERTY(QString tenantId READ tenantId WRITE setTenantId NOTIFY dataChanged)
    // Client secret of that application.
    Q_PROPERTY(QString clientSecret READ clientSecret WRITE setClientSecret NOTIFY dataChanged)
    // Address of the Dynamics instance.
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY dataChanged)
    // Address of its web API.
    Q_PROPERTY(QString api READ api WRITE setApi NOTIFY dataChanged)

public:
    dynamics365Integration();

    QString clientId() const { return m_clientId; }
    void setClientId(const QString& value);
    QString tenantId() const { return m_tenantId; }
    void setTenantId(const QString& value);
    QString clientSecret() const { return m_clientSecret; }
    void setClientSecret(const QString& value);
    QString url() const { return m_url; }
    void setUrl(const QString& value);
    QString api() const { return m_api; }
    void setApi(const QString& value);

private:
    QString m_clientId;
    QString m_tenantId;
    QString m_clientSecret;
    QString m_url;
    QString m_api;
};

} // namespace zuvPref
