/*
 * Sets up the sign-in data shared by the OAuth connectors: the refresh token goes through the base
 * section's secret handling, while client id and secret are looked up on each call through
 * setting().
 */
#include "settings/oauthintegration.h"

#include "platform/registry.h"

namespace zuvPref {

namespace {

const QString oauthRefreshTokenKey = QStringLiteral("refreshToken");

} // namespace

// m_refreshToken is not constructed yet when its address goes to the base, so the pointer must not
// be read through during construction.
oauthIntegration::oauthIntegration(const registration& client, const QList<sectionJson::textField>& moreTexts)
    : localIntegration(false, false,
                       QList<sectionJson::textField>{{oauthRefreshTokenKey, &m_refreshToken}} + moreTexts,
                       {oauthRefreshTokenKey})
    , m_client(client)
{
}

QString oauthIntegration::clientId() const
{
    return setting("ClientId", m_client.clientId);
}

QString oauthIntegration::clientSecret() const
{
    return setting("ClientSecret", m_client.clientSecret);
}

void oauthIntegration::setRefreshToken(const QString& value)
{
    setSecret(oauthRefreshTokenKey, value);
}

// Read when asked: a section reads nothing from disk while it is built.
QString oauthIntegration::setting(const char* name, const char* buildDefault) const
{
    const QString key = QString::fromLatin1(m_client.service) + QString::fromLatin1(name);
    // An empty system value counts as unset, so "pipedriveClientId" left blank yields the build's
    // id.
    const QString fromSystem = zuv::registry::value(zuv::registry::scope::system, key).toString();
    return fromSystem.isEmpty() ? QString::fromUtf8(buildDefault) : fromSystem;
}

} // namespace zuvPref
