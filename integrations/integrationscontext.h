#pragma once

namespace zuvPref {
class user;
} // namespace zuvPref

class QUrl;

namespace zuv {

class restAPIManager;
class timeSource;

// What the CRM and helpdesk connectors use outside their layer: the REST
// layer and the clock below it, the signed-in account's roaming record
// (the connectors' settings sections) and the system browser, which the
// composition root provides. The context must outlive the connectors. A
// missing service (null) reads as "none": no request is sent, nothing is
// loaded or opened.
class integrationsContext
{
public:
    virtual ~integrationsContext() = default;

    // A context without any service: no requests, no account, the system
    // clock, nothing opened.
    static const integrationsContext& none();

    virtual zuv::restAPIManager* rest() const = 0;
    // Never null.
    virtual zuv::timeSource* time() const = 0;
    // The selected account's roaming record; null while none is selected.
    virtual zuvPref::user* sharedPreferences() const = 0;
    // Opens a found record in the user's browser.
    virtual void openUrl(const QUrl& address) const = 0;
};

} // namespace zuv
