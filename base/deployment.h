#pragma once

#include <QString>

namespace zuv {

// The deployment values: where the platform's API, event channel and
// documentation are, the OAuth client id the sign-in sends and the
// crash-report service's DSN. Each comes from the environment (ZUV_API_URL,
// ZUV_EVENTS_URL, ZUV_DOCS_URL, ZUV_OAUTH_CLIENT_ID, ZUV_CRASH_DSN) when set,
// else from the system configuration ("apiUrl", "eventsUrl", "docsUrl",
// "oauthClientId", "crashReportDsn"), else from the build's default.
// The update channel's base (ZUV_UPDATE_URL, "updateUrl") defaults to the
// API base URL. The headset bridge programs' folder (ZUV_BRIDGE_DIR,
// "bridgeDir") defaults to the program's own folder, the private folder
// the installation puts it in.
class deployment
{
public:
    static QString apiUrl();
    static QString eventsUrl();
    static QString docsUrl();
    static QString updateUrl();
    static QString oauthClientId();
    // Empty unless the deployment reports crashes.
    static QString crashReportDsn();
    static QString bridgeDir();
    // Salesforce's login host, where the device flow signs in and tokens
    // are refreshed (ZUV_SALESFORCE_LOGIN_URL, "salesforceLoginUrl").
    static QString salesforceLoginUrl();
    // The domain under which an org's instance and record addresses must
    // lie (ZUV_SALESFORCE_DOMAIN, "salesforceDomain"): the host itself or
    // any host below it.
    static QString salesforceDomain();

    // The HubSpot service: its API (ZUV_HUBSPOT_API_URL, "hubspotApiUrl"),
    // its sign-in pages (ZUV_HUBSPOT_AUTH_URL, "hubspotAuthUrl") and its web
    // application, where found records open (ZUV_HUBSPOT_APP_URL,
    // "hubspotAppUrl"), each a base URL without a path; and the local port
    // its sign-in redirects to (ZUV_HUBSPOT_REDIRECT_PORT,
    // "hubspotRedirectPort"), registered with the service's application.
    static QString hubspotApiUrl();
    static QString hubspotAuthUrl();
    static QString hubspotAppUrl();
    static quint16 hubspotRedirectPort();

    // A PEM file of certificate authorities trusted beside the system's
    // (ZUV_EXTRA_CA_FILE, "extraCaFile"): a deployment that runs its own
    // services under its own CA names it. Empty: the system's only.
    static QString extraCaFile();

    // The Pipedrive service: its sign-in host (ZUV_PIPEDRIVE_OAUTH_URL,
    // "pipedriveOAuthUrl"), a base URL without a path; the domain under
    // which the company API addresses its token replies name must lie
    // (ZUV_PIPEDRIVE_DOMAIN, "pipedriveDomain"): the host itself or any host
    // below it; and the local port its sign-in redirects to through the
    // platform's relay (ZUV_PIPEDRIVE_REDIRECT_PORT, "pipedriveRedirectPort").
    static QString pipedriveOAuthUrl();
    static QString pipedriveDomain();
    static quint16 pipedriveRedirectPort();

    // The reader behind every value above, for the layers that keep
    // deployment values of their own: the environment variable when set,
    // else the system configuration's key, else the build's default.
    static QString value(const char* environmentName, const QString& systemKey, const char* buildDefault);
};

} // namespace zuv
