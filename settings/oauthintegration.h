#pragma once

#include "settings/localintegration.h"

namespace zuvPref {

// A connector signed in with OAuth 2 (HubSpot, Pipedrive, Salesforce); the
// section keeps the refresh token that the sign-in obtained. The client's
// registered application with the service is read from the system-scope
// settings "<service>ClientId" and "<service>ClientSecret", with the
// build's values as defaults, and is never written to the settings files.
class oauthIntegration : public localIntegration
{
    Q_OBJECT
    // Client id of the registered application.
    Q_PROPERTY(QString clientId READ clientId CONSTANT)
    // Client secret of the registered application.
    Q_PROPERTY(QString clientSecret READ clientSecret CONSTANT)
    // Refresh token of the last sign-in with the service; a secret (kept in
    // the credential store, not in the settings files).
    Q_PROPERTY(QString refreshToken READ refreshToken WRITE setRefreshToken NOTIFY dataChanged)

public:
    QString clientId() const;
    QString clientSecret() const;
    QString refreshToken() const { return m_refreshToken; }
    void setRefreshToken(const QString& value);

protected:
    // The service's settings prefix ("hubspot") and the build's client id
    // and secret for it.
    struct registration
    {
        const char* service;
        const char* clientId;
        const char* clientSecret;
    };

    // moreTexts: further stored texts of the class, besides "refreshToken".
    explicit oauthIntegration(const registration& client, const QList<sectionJson::textField>& moreTexts = {});

private:
    QString setting(const char* name, const char* buildDefault) const;

    registration m_client;
    QString m_refreshToken;
};

} // namespace zuvPref
