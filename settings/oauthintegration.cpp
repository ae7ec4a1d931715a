#include "settings/oauthintegration.h"

#include "platform/registry.h"

namespace zuvPref {

oauthIntegration::oauthIntegration(const registration& client, const QList<sectionJson::textField>& moreTexts)
    : localIntegration(false, false, QList<sectionJson::textField>{{QStringLiteral("refreshToken"), &m_refreshToken}} + moreTexts)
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
    if (assignIfChanged(m_refreshToken, value))
        Q_EMIT dataChanged();
}

// Read when asked: a section reads nothing from disk while it is built.
QString oauthIntegration::setting(const char* name, const char* buildDefault) const
{
    const QString key = QString::fromLatin1(m_client.service) + QString::fromLatin1(name);
    const QString fromSystem = zuv::registry::value(zuv::registry::scope::system, key).toString();
    return fromSystem.isEmpty() ? QString::fromUtf8(buildDefault) : fromSystem;
}

} // namespace zuvPref
