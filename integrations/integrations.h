#pragma once

#include "integrations/dynamics365.h"
#include "integrations/freshdesk.h"
#include "integrations/hubspot.h"
#include "integrations/lime.h"
#include "integrations/pipedrive.h"
#include "integrations/salesforce.h"
#include "integrations/supportpal.h"
#include "integrations/zendesk.h"

#include <QObject>

#include <memory>

Q_MOC_INCLUDE("calls/call.h")

namespace zuv {

class call;
class integrationsContext;
class networkRequest;

// The CRM and helpdesk connectors of the signed-in user, and the connector
// records the platform keeps for the user ("/user/crm": Dynamics 365 and
// Lime), which fill the account's settings sections on every sign-in. The
// connectors' list stays blocked until those records are in. At most one
// connector is switched on. The assistant's chat object joins the registry
// when the assistant is built.
class integrations : public QObject
{
    Q_OBJECT
    // True until a "/user/crm" reply has been applied to the signed-in
    // account; the list's rows are disabled meanwhile.
    Q_PROPERTY(bool blocked READ blocked WRITE setBlocked NOTIFY blockedChanged)
    // The last "/user/crm" load failed: the list is usable, but the
    // platform-kept connectors show what this session set only.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(zuv::dynamics365* dynamics365Integration READ dynamics365Integration CONSTANT)
    Q_PROPERTY(zuv::zendesk* zendeskIntegration READ zendeskIntegration CONSTANT)
    Q_PROPERTY(zuv::salesforce* salesforceIntegration READ salesforceIntegration CONSTANT)
    Q_PROPERTY(zuv::hubspot* hubspotIntegration READ hubspotIntegration CONSTANT)
    Q_PROPERTY(zuv::pipedrive* pipedriveIntegration READ pipedriveIntegration CONSTANT)
    Q_PROPERTY(zuv::supportpal* supportpalIntegration READ supportpalIntegration CONSTANT)
    Q_PROPERTY(zuv::freshdesk* freshdeskIntegration READ freshdeskIntegration CONSTANT)
    Q_PROPERTY(zuv::lime* limeIntegration READ limeIntegration CONSTANT)

public:
    // The rows of the connectors' list, in its order.
    enum row { zendeskRow, salesforceRow, supportpalRow, freshdeskRow, hubspotRow, pipedriveRow, dynamics365Row, limeRow };
    Q_ENUM(row)
    // What a row's status icon shows after its connector's probe
    // (capitalised: QML reads enum values only so).
    enum probeStatus { NoStatus, ProbeSucceeded, ProbeFailed };
    Q_ENUM(probeStatus)

    // context must outlive the registry.
    explicit integrations(const zuv::integrationsContext& context, QObject* parent = nullptr);
    ~integrations() override;

    bool blocked() const { return m_blocked; }
    void setBlocked(bool value);
    bool loadFailed() const { return m_loadFailed; }
    zuv::dynamics365* dynamics365Integration() { return &m_dynamics365; }
    zuv::zendesk* zendeskIntegration() { return &m_zendesk; }
    zuv::salesforce* salesforceIntegration() { return &m_salesforce; }
    zuv::hubspot* hubspotIntegration() { return &m_hubspot; }
    zuv::pipedrive* pipedriveIntegration() { return &m_pipedrive; }
    zuv::supportpal* supportpalIntegration() { return &m_supportpal; }
    zuv::freshdesk* freshdeskIntegration() { return &m_freshdesk; }
    zuv::lime* limeIntegration() { return &m_lime; }

    // The list's switch of a row: switching a connector on switches every
    // other one off, then probes it; a platform-kept connector's record is
    // saved on the platform after every click.
    Q_INVOKABLE void switchConnector(int listRow, bool on);
    // Asks the row's connector whether it can sign in (or its credentials
    // work); the answer comes as probed. Rows without a probe do nothing.
    Q_INVOKABLE void probe(int listRow);
    // Forgets what the row's connector has looked up, before its sign-in or
    // credentials change. The platform-kept connectors keep nothing.
    Q_INVOKABLE void cleanCache(int listRow);
    // Why a helpdesk's "Domain" text is refused, for the user; empty when
    // it is a usable address.
    Q_INVOKABLE QString helpdeskDomainProblem(const QString& domain) const;
    // Signs the connectors that sign in through the browser in again (after
    // the user's own sign-in).
    Q_INVOKABLE void renewSignIns();
    // Every change of the call reaches each connector from now on, and the
    // connectors look at the call at once.
    void followCall(zuv::call* item);
    // Whether a found record (recordFound) belongs to the call: the
    // platform-kept connectors name the call by its id, the others by the
    // remote number they looked up.
    Q_INVOKABLE bool isRecordOf(const QString& connector, const QString& key, zuv::call* item) const;

public Q_SLOTS:
    // Blocks the list and loads the platform-kept records again (after
    // each sign-in, once the permissions are in).
    void init();
    // The user signed in to the platform: the OAuth connectors take the
    // account's sections and sign in to their services when switched on.
    void signedIn();

Q_SIGNALS:
    void blockedChanged();
    void loadFailedChanged();
    // A connector found the record of a call's remote party. connector: the
    // label of its button on the call rows; key: the number looked up, or the
    // call's id for a platform-kept connector.
    void recordFound(const QString& connector, const QString& key, const QString& name, const QString& url);
    // The answer to a row's probe (a sign-in or a credential test).
    void probed(int listRow, zuv::integrations::probeStatus status);

protected:
    // Keeps the context, which goes after the connectors.
    integrations(std::unique_ptr<const zuv::integrationsContext>&& context, QObject* parent);

private:
    integrations(const zuv::integrationsContext& context, std::unique_ptr<const zuv::integrationsContext>&& owned,
                 QObject* parent);
    void applyRecords(zuv::networkRequest& reply);
    void setLoadFailed(bool value);
    // The platform-kept connectors follow the account's sections from here.
    void followSections();
    // The selected account's section of a row's connector; null without one.
    zuvPref::callTriggers* section(int listRow) const;
    // Keeps one switched-on connector after a load of the platform's
    // records: a record switched on there wins over the sections of this
    // computer, Dynamics 365 over Lime.
    void keepOneEnabled();
    void relayResults();
    void relayProbes();
    // A failed credential test of a helpdesk without credentials shows no
    // status: nothing was tried.
    void reportProbe(int listRow, bool success);
    // The row is a helpdesk whose credentials are all empty.
    bool untried(int listRow) const;

    // Null when the context is handed in.
    std::unique_ptr<const zuv::integrationsContext> m_ownedContext;
    const zuv::integrationsContext& m_context;
    bool m_blocked = true;
    bool m_loadFailed = false;
    zuv::zendesk m_zendesk;
    zuv::salesforce m_salesforce;
    zuv::hubspot m_hubspot;
    zuv::pipedrive m_pipedrive;
    zuv::supportpal m_supportpal;
    zuv::freshdesk m_freshdesk;
    zuv::dynamics365 m_dynamics365;
    zuv::lime m_lime;
};

} // namespace zuv
