#pragma once

#include "tests/fakecrm/fakecrmprocess.h"
#include "tests/integrations/consentbrowser.h"
#include "tests/integrations/testintegrationscontext.h"
#include "tests/support/manualclock.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QUrl>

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
    // The service as the fake serves it.
    struct service
    {
        // The fake's name for it ("hubspot").
        QString name;
        // The redirects from the consent page to the listener.
        int hops = 1;
        QString tokenPath;
        QString searchPath;
        std::function<zuvPref::oauthIntegration*(zuvPref::user&)> sectionOf;
    };

    explicit oauthTestbed(service fake);

    // Once: starts the fake, trusts it and picks the listener's port.
    void start();
    // Before each test: the fake forgets, and a new context on the clock.
    void reset();
    // Switches the connector on and lets the user consent in the "browser".
    void signIn(zuv::oauthConnector& connector);
    // Switches the connector on; the consent page the grant opened.
    QUrl startGrant(zuv::oauthConnector& connector);
    // The user consents on page; the connector signs in.
    void finishGrant(zuv::oauthConnector& connector, const QUrl& page);
    // The listener's address with query.
    QUrl listenerUrl(const QString& query) const;
    // The browser's way to the local listener; with a forged state it
    // arrives with another state than the one asked with.
    void browse(const QUrl& page, bool forgeState = false);
    zuvPref::oauthIntegration& section() const;
    // The token and search requests the fake received.
    QJsonArray tokenRequests();
    QJsonArray searches();

    // What every such connector does alike, checked on connector (fresh,
    // not signed in yet):
    // a redirect with another state than the one asked with is not
    // exchanged, and the grant goes on;
    void checkForgedStateGetsNoToken(zuv::oauthConnector& connector);
    // the grant asked with page (signed in now) carried an S256 proof key,
    // and the code was redeemed with its verifier;
    void checkProofKey(const QUrl& page);
    // a code another user had issued with another proof key (attackerKey:
    // a challenge, or none at all) and handed in with the grant's state is
    // not redeemed;
    void checkAnotherUsersCodeFails(zuv::oauthConnector& connector, const QString& attackerKey);
    // The attacker's keys as test data ("attackerKey").
    static void attackerKeyRows();
    // a redirect with an error ends the grant only with the grant's state
    // (stateQuery: "", "&state=forged" or "&state=<the grant's>");
    void checkErrorNeedsTheState(zuv::oauthConnector& connector, const QString& stateQuery, bool ends);
    // a grant left in the browser ends after five minutes, not before, and
    // says so;
    void checkAbandonedGrantEnds(zuv::oauthConnector& connector);
    // a request head without an end closes its connection, and connections
    // held open keep no redirect out.
    void checkRequestsAreBounded(zuv::oauthConnector& connector);
    // the token of that lifetime is renewed after renewedAfter seconds, not
    // before;
    void checkRenewal(zuv::oauthConnector& connector, int lifetimeSeconds, int renewedAfterSeconds);
    // a number not found is not asked again within a minute, and then is.
    void checkMissRememberedForAMinute(zuv::oauthConnector& connector);

    fakeCrmProcess crm;
    quint16 redirectPort = 0;
    manualClock clock;
    std::unique_ptr<testIntegrationsContext> context;

private:
    service m_service;
    consentBrowser m_browser;
};

// A form field of a request the fake logged.
QString formValue(const QJsonValue& request, const QString& name);
