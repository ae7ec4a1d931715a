#pragma once

#include "settings/localintegration.h"

namespace zuvPref {

// Settings of the Zendesk connector, kept under the record's key
// "zendeskIntegration"; on by default, for calls of every phone device.
class zendeskIntegration : public localIntegration
{
    Q_OBJECT
    // The agent's e-mail address, sent with the token.
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY dataChanged)
    // Address of the user's Zendesk instance.
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY dataChanged)
    // API token of that instance; a secret (kept in the credential store,
    // not in the settings files).
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY dataChanged)

public:
    zendeskIntegration();

    QString email() const { return m_email; }
    void setEmail(const QString& value);
    QString domain() const { return m_domain; }
    void setDomain(const QString& value);
    QString token() const { return m_token; }
    void setToken(const QString& value);

private:
    QString m_email;
    QString m_domain;
    QString m_token;
};

} // namespace zuvPref
