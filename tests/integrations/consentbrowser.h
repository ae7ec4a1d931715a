#pragma once

#include <QNetworkAccessManager>
#include <QUrl>

// The user's browser in a sign-in test: follows the consent page's redirect
// (and a relay's) up to the connector's local listener, and visits the
// listener, optionally with a forged state.
class consentBrowser
{
public:
    // The address the last of hops redirects names (the listener's); empty
    // when a page did not answer in time.
    QUrl follow(const QUrl& page, int hops);
    // Visits the listener; true when it answered at all (a redirect it
    // ignores gets an error page).
    bool land(QUrl listener, bool forgeState = false);

private:
    QNetworkAccessManager m_network;
};
