#pragma once

#include "base/timesource.h"
#include "integrations/integrationscontext.h"
#include "settings/user.h"

#include <QList>
#include <QUrl>

// The connectors' context as a test hands it in: the services the test
// gives, an account record of its own, and the addresses the connectors
// opened in place of a browser. Set a member to null to take it away.
class testIntegrationsContext : public zuv::integrationsContext
{
public:
    zuv::restAPIManager* restManager = nullptr;
    zuv::timeSource* clock = zuv::timeSource::system();
    zuvPref::user preferences;
    zuvPref::user* sharedUser = &preferences;
    mutable QList<QUrl> opened;

    zuv::restAPIManager* rest() const override { return restManager; }
    zuv::timeSource* time() const override { return clock; }
    zuvPref::user* sharedPreferences() const override { return sharedUser; }
    void openUrl(const QUrl& address) const override { opened.append(address); }
};
