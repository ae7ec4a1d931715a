#pragma once

#include "settings/localintegration.h"

namespace zuvPref {

// A helpdesk connector signed in with an API token that searches the
// helpdesk by the caller's number (SupportPal, Freshdesk). On by default
// for calls of every phone device, switched off by default.
class helpdeskIntegration : public localIntegration
{
    Q_OBJECT
    // Address of the user's helpdesk instance.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY dataChanged)
    // API token of that instance; a secret (kept in the credential store,
    // not in the settings files).
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY dataChanged)
    // International dialling prefix of the user's country with its plus
    // sign ("+46"), used to form the numbers searched for.
    Q_PROPERTY(QString countryCode READ countryCode WRITE setCountryCode NOTIFY dataChanged)

public:
    QString domain() const { return m_domain; }
    void setDomain(const QString& value);
    QString token() const { return m_token; }
    void setToken(const QString& value);
    QString countryCode() const { return m_countryCode; }
    void setCountryCode(const QString& value);

protected:
    helpdeskIntegration();

private:
    QString m_domain;
    QString m_token;
    QString m_countryCode;
};

} // namespace zuvPref
