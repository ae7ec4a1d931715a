/*
 * Resolves each deployment setting afresh on every call, with nothing cached here. The named
 * getters only pair an environment variable with a system configuration key and a build default;
 * value() does the lookup for them in that order. Two getters pass an empty default and compute
 * their own fallback when nothing is configured, and the two port getters turn the text they
 * receive into a number.
 */
#include "base/deployment.h"

#include "platform/registry.h"

#include <QCoreApplication>

namespace zuv {

QString deployment::value(const char* environmentName, const QString& systemKey, const char* buildDefault)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    // An empty variable counts as unset, so exporting ZUV_API_URL as "" does not blank the
    // address; the search goes on to the system configuration.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromSystem = registry::value(registry::scope::system, systemKey).toString();
    if (!fromSystem.isEmpty())
        return fromSystem;
    return QString::fromUtf8(buildDefault);
}

QString deployment::apiUrl()
{
    return value("ZUV_API_URL", "apiUrl", ZUV_DEFAULT_API_URL);
}

QString deployment::eventsUrl()
{
    return value("ZUV_EVENTS_URL", "eventsUrl", ZUV_DEFAULT_EVENTS_URL);
}

QString deployment::docsUrl()
{
    return value("ZUV_DOCS_URL", "docsUrl", ZUV_DEFAULT_DOCS_URL);
}

QString deployment::updateUrl()
{
    const QString configured = value("ZUV_UPDATE_URL", "updateUrl", "");
    // The fallback runs the whole lookup of apiUrl(), so setting only ZUV_API_URL moves the update
    // channel along with the API.
    return configured.isEmpty() ? apiUrl() : configured;
}

QString deployment::oauthClientId()
{
    return value("ZUV_OAUTH_CLIENT_ID", "oauthClientId", ZUV_DEFAULT_OAUTH_CLIENT_ID);
}

QString deployment::crashReportDsn()
{
    return value("ZUV_CRASH_DSN", "crashReportDsn", ZUV_DEFAULT_CRASH_DSN);
}

QString deployment::bridgeDir()
{
    const QString configured = value("ZUV_BRIDGE_DIR", "bridgeDir", "");
    // applicationDirPath() needs the QCoreApplication object to exist, so without a configured
    // folder this must not be called before it is created.
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() : configured;
}

QString deployment::salesforceLoginUrl()
{
    return value("ZUV_SALESFORCE_LOGIN_URL", "salesforceLoginUrl", ZUV_DEFAULT_SALESFORCE_LOGIN_URL);
}

QString deployment::salesforceDomain()
{
    return value("ZUV_SALESFORCE_DOMAIN", "salesforceDomain", ZUV_DEFAULT_SALESFORCE_DOMAIN);
}

QString deployment::hubspotApiUrl()
{
    return value("ZUV_HUBSPOT_API_URL", "hubspotApiUrl", ZUV_DEFAULT_HUBSPOT_API_URL);
}

QString deployment::hubspotAuthUrl()
{
    return value("ZUV_HUBSPOT_AUTH_URL", "hubspotAuthUrl", ZUV_DEFAULT_HUBSPOT_AUTH_URL);
}

QString deployment::hubspotAppUrl()
{
    return value("ZUV_HUBSPOT_APP_URL", "hubspotAppUrl", ZUV_DEFAULT_HUBSPOT_APP_URL);
}

quint16 deployment::hubspotRedirectPort()
{
    const QString port =
        value("ZUV_HUBSPOT_REDIRECT_PORT", "hubspotRedirectPort", ZUV_DEFAULT_HUBSPOT_REDIRECT_PORT);
    // The port stays text through the lookup; toUInt() yields 0 for text that is not a decimal
    // number.
    return quint16(port.toUInt());
}

QString deployment::extraCaFile()
{
    return value("ZUV_EXTRA_CA_FILE", "extraCaFile", "");
}

QString deployment::pipedriveOAuthUrl()
{
    return value("ZUV_PIPEDRIVE_OAUTH_URL", "pipedriveOAuthUrl", ZUV_DEFAULT_PIPEDRIVE_OAUTH_URL);
}

QString deployment::pipedriveDomain()
{
    return value("ZUV_PIPEDRIVE_DOMAIN", "pipedriveDomain", ZUV_DEFAULT_PIPEDRIVE_DOMAIN);
}

quint16 deployment::pipedriveRedirectPort()
{
    const QString port =
        value("ZUV_PIPEDRIVE_REDIRECT_PORT", "pipedriveRedirectPort", ZUV_DEFAULT_PIPEDRIVE_REDIRECT_PORT);
    return quint16(port.toUInt());
}

} // namespace zuv
