#pragma once

#include "settings/platformintegration.h"

namespace zuvPref {

// The platform's record of the user's Lime CRM connector ("crm_type"
// "lime_crm").
class limeIntegration : public platformIntegration
{
    Q_OBJECT
    // Address of the user's Lime CRM instance.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY dataChanged)
    // API token of that instance.
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY dataChanged)

public:
    limeIntegration();

    QString domain() const { return m_domain; }
    void setDomain(const QString& value);
    QString token() const { return m_token; }
    void setToken(const QString& value);

private:
    QString m_domain;
    QString m_token;
};

} // namespace zuvPref
