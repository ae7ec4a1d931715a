#pragma once

#include "tests/fakecrm/fakecrmprocess.h"
#include "tests/integrations/consentbrowser.h"
#include "tests/integrations/testintegrationscontext.h"
#include "tests/support/manualclock.h"

#include <QJsonValue>

#include <functional>
#include <memory>

namespace zuv {
class oauthConnector;
} // namespace zuv

namespace zuvPref {
class oauthIntegration;
} // namespace zuvPref

// What the tests of the OAuth connectors set up alike: the fake service,
// trusted as the system's CA would be; the port of the connector's local
// listener; a manual clock; a fresh context per test whose section's
// application the fake knows and approves at once; and the user's way
// through the consent page to the listener.
class oauthTestbed
{
public:
    static constexpr int waitMs = 10000;
    using sectionOf = std::function<zuvPref::oauthIntegration*(zuvPref::user&)>;

    // service: the fake's name for it ("hubspot"); hops: the redirects from
    // the consent page to the listener.
    oauthTestbed(const QString& service, int hops, sectionOf section);

    // Once: starts the fake, trusts it and picks the listener's port.
    void start();
    // Before each test: the fake forgets, and a new context on the clock.
    void reset();
    // Switches the connector on and lets the user consent in the "browser".
    void signIn(zuv::oauthConnector& connector);
    // The browser's way to the local listener; with a forged state it
    // arrives with another state than the one asked with.
    void browse(const QUrl& page, bool forgeState = false);
    zuvPref::oauthIntegration& section() const;

    fakeCrmProcess crm;
    quint16 redirectPort = 0;
    manualClock clock;
    std::unique_ptr<testIntegrationsContext> context;

private:
    QString m_service;
    int m_hops;
    sectionOf m_section;
    consentBrowser m_browser;
};

// A form field of a request the fake logged.
QString formValue(const QJsonValue& request, const QString& name);
