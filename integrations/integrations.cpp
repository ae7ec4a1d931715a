/*
 * Ties eight connectors to one list of rows: an action on a row goes to the matching connector or
 * settings section, and the connectors' own signals come back merged into recordFound and probed.
 * After a sign-in, init() blocks the list and loads the platform's records; applyRecords() writes
 * them into the account's sections, lets Dynamics 365 and Lime follow those, switches the rest off
 * if one of the two is on, and unblocks the list. Calls enter through followCall(). The account is
 * asked of the context at each use and not kept in a member.
 */
#include "integrations/integrations.h"

#include "base/logger.h"
#include "backend/networkrequest.h"
#include "calls/call.h"
#include "contacts/directoryrequest.h"
#include "integrations/helpdeskdomain.h"
#include "integrations/integrationscontext.h"
#include "settings/dynamics365integration.h"
#include "settings/freshdeskintegration.h"
#include "settings/hubspotintegration.h"
#include "settings/limeintegration.h"
#include "settings/salesforceintegration.h"
#include "settings/supportpalintegration.h"
#include "settings/user.h"
#include "settings/zendeskintegration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace zuv {

namespace {

// The labels of the platform-kept connectors' buttons; their records name
// a call by its id.
const QString dynamics365Label = QStringLiteral("Dynamics365");
const QString limeLabel = QStringLiteral("Lime");

} // namespace

integrations::integrations(const integrationsContext& context, QObject* parent)
    : integrations(context, nullptr, parent)
{
}

// Dereferencing and moving the pointer in one call works in either order: std::move only passes a
// reference on, and the object keeps its address when m_ownedContext takes it over.
integrations::integrations(std::unique_ptr<const integrationsContext>&& context, QObject* parent)
    : integrations(*context, std::move(context), parent)
{
}

// m_ownedContext is declared before the connectors, so it is destroyed after them; they are built
// with a reference to the same context and can use it to their end.
integrations::integrations(const integrationsContext& context, std::unique_ptr<const integrationsContext>&& owned,
                           QObject* parent)
    : QObject(parent)
    , m_ownedContext(std::move(owned))
    , m_context(context)
    , m_zendesk(context)
    , m_salesforce(context)
    , m_hubspot(context)
    , m_pipedrive(context)
    , m_supportpal(context)
    , m_freshdesk(context)
    , m_dynamics365(context)
    , m_lime(context)
{
    relayResults();
    relayProbes();
}

integrations::~integrations() = default;

void integrations::relayResults()
{
    // Builds one slot per connector, with the label captured by value because the slot outlives
    // this method. The fourth argument, a flag the signals carry, is dropped: recordFound has no
    // place for it.
    const auto relay = [this](const QString& connector) {
        return [this, connector](const QString& key, const QString& name, const QString& url, bool) {
            Q_EMIT recordFound(connector, key, name, url);
        };
    };
    connect(&m_zendesk, &zendesk::zendeskInfoFound, this, relay(QStringLiteral("Zendesk")));
    connect(&m_salesforce, &salesforce::salesforceInfoFound, this, relay(QStringLiteral("Salesforce")));
    connect(&m_hubspot, &hubspot::contactInfoFound, this, relay(QStringLiteral("Hubspot")));
    connect(&m_pipedrive, &pipedrive::contactInfoFound, this, relay(QStringLiteral("Pipedrive")));
    connect(&m_supportpal, &supportpal::supportpalInfoFound, this, relay(QStringLiteral("Supportpal")));
    connect(&m_freshdesk, &freshdesk::freshdeskInfoFound, this, relay(QStringLiteral("Freshdesk")));
    // These two use the shared constants because isRecordOf() compares the label to decide whether
    // the key is a call id.
    connect(&m_dynamics365, &dynamics365::contactInfoFound, this, relay(dynamics365Label));
    connect(&m_lime, &lime::contactInfoFound, this, relay(limeLabel));
}

// Gives six differently named signals one form, row and success, for reportProbe(). Dynamics 365
// and Lime have no probe and are not connected. Every emission is passed on, whether or not
// probe() asked for it.
void integrations::relayProbes()
{
    const auto relay = [this](int listRow) { return [this, listRow](bool success) { reportProbe(listRow, success); }; };
    connect(&m_zendesk, &zendesk::zendeskAuthorizationFinished, this, relay(zendeskRow));
    connect(&m_salesforce, &salesforce::salesforceAuthorizationFinished, this, relay(salesforceRow));
    connect(&m_supportpal, &supportpal::supportpalAuthorizationFinished, this, relay(supportpalRow));
    connect(&m_freshdesk, &freshdesk::freshdeskAuthorizationFinished, this, relay(freshdeskRow));
    connect(&m_hubspot, &hubspot::authorized, this, relay(hubspotRow));
    connect(&m_pipedrive, &pipedrive::authorized, this, relay(pipedriveRow));
}

void integrations::reportProbe(int listRow, bool success)
{
    Q_EMIT probed(listRow, success ? ProbeSucceeded : untried(listRow) ? NoStatus : ProbeFailed);
}

// One filled field is enough to count as tried: a Zendesk section with a domain but no email or
// token gives false, and its failed test shows ProbeFailed. Rows that sign in, and a missing
// account, also give false.
bool integrations::untried(int listRow) const
{
    zuvPref::user* account = m_context.sharedPreferences();
    if (!account)
        return false;
    QStringList credentials;
    switch (listRow) {
    case zendeskRow: {
        const zuvPref::zendeskIntegration* zendesk = account->zendeskIntegration();
        credentials = {zendesk->email(), zendesk->domain(), zendesk->token()};
        break;
    }
    case supportpalRow:
        credentials = {account->supportpalIntegration()->domain(), account->supportpalIntegration()->token()};
        break;
    case freshdeskRow:
        credentials = {account->freshdeskIntegration()->domain(), account->freshdeskIntegration()->token()};
        break;
    default:
        return false;
    }
    return std::all_of(credentials.cbegin(), credentials.cend(), [](const QString& text) { return text.isEmpty(); });
}

// Null both without an account and for a number outside the enum, so a caller that takes its row
// from QML must check the result.
zuvPref::callTriggers* integrations::section(int listRow) const
{
    zuvPref::user* account = m_context.sharedPreferences();
    if (!account)
        return nullptr;
    switch (listRow) {
    case zendeskRow: return account->zendeskIntegration();
    case salesforceRow: return account->salesforceIntegration();
    case supportpalRow: return account->supportpalIntegration();
    case freshdeskRow: return account->freshdeskIntegration();
    case hubspotRow: return account->hubspotIntegration();
    case pipedriveRow: return account->pipedriveIntegration();
    case dynamics365Row: return account->dynamics365Integration();
    case limeRow: return account->limeIntegration();
    default: return nullptr;
    }
}

void integrations::probe(int listRow)
{
    switch (listRow) {
    case zendeskRow: m_zendesk.testNumber(QStringLiteral("666"), false); break;
    case salesforceRow: m_salesforce.authenticate(); break;
    case supportpalRow: m_supportpal.testNumber(QStringLiteral("666"), false); break;
    case freshdeskRow: m_freshdesk.testNumber(QStringLiteral("666"), false); break;
    case hubspotRow: m_hubspot.authorize(); break;
    case pipedriveRow: m_pipedrive.authorize(); break;
    default: break;
    }
}

QString integrations::helpdeskDomainProblem(const QString& domain) const
{
    return helpdeskDomain::problem(domain);
}

void integrations::cleanCache(int listRow)
{
    switch (listRow) {
    case zendeskRow: m_zendesk.cleanCache(); break;
    case salesforceRow: m_salesforce.cleanCache(); break;
    case supportpalRow: m_supportpal.cleanCache(); break;
    case freshdeskRow: m_freshdesk.cleanCache(); break;
    case hubspotRow: m_hubspot.cleanCache(); break;
    case pipedriveRow: m_pipedrive.cleanCache(); break;
    default: break;
    }
}

void integrations::renewSignIns()
{
    probe(salesforceRow);
    probe(hubspotRow);
    probe(pipedriveRow);
}

void integrations::switchConnector(int listRow, bool on)
{
    zuvPref::callTriggers* switched = section(listRow);
    if (!switched)
        return;
    // The row's own section is switched on before probe(), because oauthConnector::authorize()
    // revokes or just returns while its section is off.
    switched->setEnabled(on);
    if (on) {
        // Walks the enum by value from zendeskRow (0) to limeRow (7), so a new row must lie
        // between these two to be switched off here and in keepOneEnabled().
        for (int other = zendeskRow; other <= limeRow; ++other) {
            if (other != listRow && section(other))
                section(other)->setEnabled(false);
        }
        probe(listRow);
    }
    if (listRow == dynamics365Row)
        m_dynamics365.saveRequest();
    else if (listRow == limeRow)
        m_lime.saveRequest();
}

// Needs an account; applyRecords() has checked for one before the call. With both records on, kept
// is dynamics365Row (6), and rows 0 to 5 and 7 go off. With neither on, kept is -1 and the local
// sections stay as they are.
void integrations::keepOneEnabled()
{
    zuvPref::user* account = m_context.sharedPreferences();
    const int kept = account->dynamics365Integration()->enabled() ? int(dynamics365Row)
        : account->limeIntegration()->enabled()                   ? int(limeRow)
                                                                  : -1;
    if (kept < 0)
        return;
    for (int other = zendeskRow; other <= limeRow; ++other) {
        if (other != kept)
            section(other)->setEnabled(false);
    }
}

// The connectors in the order they hear of a call's changes; the platform's
// connectors first.
void integrations::followCall(call* item)
{
    if (!item)
        return;
    // The connections are not unique, so following the same call twice would deliver each change
    // twice to every connector.
    const auto follow = [item](auto* connector) {
        using connectorType = std::remove_pointer_t<decltype(connector)>;
        connect(item, &call::dataChanged, connector, &connectorType::processCallChange);
        // Has to run directly: oauthConnector's slot finds the call through sender() and reads its
        // number, which must happen before the call is gone.
        connect(item, &call::aboutToDelete, connector, &connectorType::processCallChange, Qt::DirectConnection);
    };
    follow(&m_lime);
    follow(&m_dynamics365);
    follow(&m_zendesk);
    follow(&m_salesforce);
    follow(&m_hubspot);
    follow(&m_pipedrive);
    follow(&m_supportpal);
    follow(&m_freshdesk);
    // Raises the call's own signal so that the connectors just joined see its present state; other
    // listeners of the call hear it too.
    Q_EMIT item->dataChanged();
}

bool integrations::isRecordOf(const QString& connector, const QString& key, call* item) const
{
    // Without the check for an empty key, it would match a call whose contact number is empty.
    if (!item || key.isEmpty())
        return false;
    const bool byCallId = connector == dynamics365Label || connector == limeLabel;
    return key == (byCallId ? item->id() : item->contactNumber());
}

void integrations::setBlocked(bool value)
{
    if (m_blocked == value)
        return;
    m_blocked = value;
    Q_EMIT blockedChanged();
}

void integrations::setLoadFailed(bool value)
{
    if (m_loadFailed == value)
        return;
    m_loadFailed = value;
    Q_EMIT loadFailedChanged();
}

// A failed load leaves the list usable and says so: the connectors that
// need no platform record still work.
void integrations::init()
{
    setBlocked(true);
    networkRequest* sent =
        directoryRequest::send(this, m_context.rest(), QStringLiteral("init"), QNetworkAccessManager::GetOperation,
                               {QStringLiteral("user"), QStringLiteral("crm")}, {},
                               [this](networkRequest& reply) { applyRecords(reply); });
    if (sent) {
        // keepOneEnabled() is not run on this path: no platform record came in that could win over
        // the local sections.
        connect(sent, &networkRequest::errorOccurred, this, [this] {
            logger::instance()->warning(logger::classModule(this), QStringLiteral("init: CRM records not loaded"));
            followSections();
            setLoadFailed(true);
            setBlocked(false);
        });
    }
}

void integrations::signedIn()
{
    m_hubspot.appAuthorizationSuccess();
    m_pipedrive.appAuthorizationSuccess();
}

void integrations::followSections()
{
    m_dynamics365.followSection();
    m_lime.followSection();
}

void integrations::applyRecords(networkRequest& reply)
{
    zuvPref::user* account = m_context.sharedPreferences();
    if (!account) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("init: shared user is null"));
        return;
    }
    // A body that is not a JSON array becomes an empty array: the loop is skipped and the sections
    // keep their values.
    const QJsonArray records = QJsonDocument::fromJson(reply.readAll()).array();
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString type = record.value(QStringLiteral("crm_type")).toString();
        if (type == QLatin1String("dynamics_365"))
            account->dynamics365Integration()->parseFromJSON(record);
        else if (type == QLatin1String("lime_crm"))
            account->limeIntegration()->parseFromJSON(record);
    }
    // The order counts: the sections are filled before the connectors follow them and reduced to
    // one before the list opens, and loadFailed is settled before blockedChanged tells listeners
    // to look.
    followSections();
    keepOneEnabled();
    setLoadFailed(false);
    setBlocked(false);
}

} // namespace zuv
