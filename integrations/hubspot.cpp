#include "integrations/hubspot.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/call.h"
#include "calls/callcontact.h"
#include "integrations/integrationscontext.h"
#include "settings/hubspotintegration.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace zuv {

namespace {

const QString logModule = QStringLiteral("hubspot");
const QString contactsScope = QStringLiteral("crm.objects.contacts.read");
const QString companiesScope = QStringLiteral("crm.objects.companies.read");
const QStringList contactProperties{
    QStringLiteral("associatedcompanyid"), QStringLiteral("firstname"),
    QStringLiteral("lastname"), QStringLiteral("email"),
    QStringLiteral("phone"), QStringLiteral("hs_calculated_phone_number"),
    QStringLiteral("hs_searchable_calculated_phone_number"), QStringLiteral("mobilephone"),
    QStringLiteral("hs_calculated_mobile_number"), QStringLiteral("hs_searchable_calculated_mobile_number"),
    QStringLiteral("company"), QStringLiteral("website")};

QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

oauthGrant::service hubspotService()
{
    const quint16 port = deployment::hubspotRedirectPort();
    const QString api = deployment::hubspotApiUrl();
    return {QUrl(deployment::hubspotAuthUrl() + QStringLiteral("/oauth/authorize")),
            QUrl(api + QStringLiteral("/oauth/v1/token")),
            port,
            QStringLiteral("http://localhost:%1").arg(port),
            {contactsScope, companiesScope},
            logModule};
}

QString propertyValue(const QJsonObject& properties, const QString& name)
{
    return utility::parseString(properties.value(name).toObject().value(QStringLiteral("value")));
}

} // namespace

// One contact search: what it was asked with and what it found so far. It
// refers to the cache only by the cache's generation.
struct hubspot::search
{
    QString number;
    bool autoOpen = false;
    quint64 generation = 0;
    QString firstName;
    QString lastName;
    QString company;
    QString companyId;
    QString contactId;

    bool found() const { return !firstName.isEmpty() || !lastName.isEmpty(); }

    // "Anna Berg Acme": the names that are set, then the company.
    QString displayName() const
    {
        const QString name =
            firstName.isEmpty() || lastName.isEmpty() ? firstName + lastName : firstName + QLatin1Char(' ') + lastName;
        return company.isEmpty() ? name : name + QLatin1Char(' ') + company;
    }
};

hubspot::hubspot(const integrationsContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_apiUrl(deployment::hubspotApiUrl())
    , m_appUrl(deployment::hubspotAppUrl())
    , m_grant(hubspotService(), &m_network, context.time())
{
    connect(&m_grant, &oauthGrant::openBrowser, this, [this](const QUrl& page) { m_context.openUrl(page); });
    connect(&m_grant, &oauthGrant::granted, this, &hubspot::emitAuthorizationState);
    connect(&m_grant, &oauthGrant::failed, this, [this] { Q_EMIT authorized(false); });
}

hubspot::~hubspot() = default;

bool hubspot::isEnabled() const
{
    return m_settings && m_settings->enabled();
}

void hubspot::appAuthorizationSuccess()
{
    zuvPref::user* account = m_context.sharedPreferences();
    if (account) {
        if (m_settings && m_settings != account->hubspotIntegration())
            disconnect(m_settings, nullptr, this, nullptr);
        m_settings = account->hubspotIntegration();
        m_grant.setSection(m_settings);
        connect(m_settings, &zuvPref::hubspotIntegration::dataChanged, this, &hubspot::settingsChanged,
                Qt::UniqueConnection);
    }
    if (isEnabled() && !isAuthorized())
        authorize();
}

void hubspot::authorize()
{
    m_grant.note(QStringLiteral("authorize() called.."));
    if (!m_settings)
        return;
    if (!m_settings->enabled()) {
        if (isAuthorized() || m_grant.isRunning())
            revokeAuthorization();
        return;
    }
    if (isAuthorized())
        emitAuthorizationState();
    else
        m_grant.signIn();
}

void hubspot::settingsChanged()
{
    if (!m_settings)
        return;
    if (isEnabled() && !isAuthorized() && !m_grant.isRunning()) {
        m_grant.note(QStringLiteral("hubspot->SettingsChanged()"), QStringLiteral("isEnabled && !isAuthorized"));
        authorize();
    } else if (!isEnabled() && (isAuthorized() || m_grant.isRunning())) {
        m_grant.note(QStringLiteral("hubspot->SettingsChanged()"), QStringLiteral("!isEnabled && isAuthorized"));
        revokeAuthorization();
    }
}

// Local only: nothing is sent to HubSpot.
void hubspot::revokeAuthorization()
{
    m_grant.note(QStringLiteral("revoke authorization"));
    m_grant.forget();
    m_hubId.clear();
    m_userId.clear();
    cleanCache();
    m_trigger.clear();
    emitAuthorizationState();
}

void hubspot::emitAuthorizationState()
{
    const bool on = isEnabled() && isAuthorized();
    Q_EMIT authorized(on);
    if (on)
        requestTokenInfo();
}

void hubspot::requestTokenInfo()
{
    QNetworkReply* reply = sendAuthorizedGet(
        QUrl(m_apiUrl.toString() + QStringLiteral("/oauth/v1/access-tokens/") + pathSegment(m_grant.accessToken())));
    if (!reply)
        return;
    m_grant.note(QStringLiteral("Retreiving details for current oauth token"));
    connect(reply, &QNetworkReply::finished, &m_replies, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return;
        const QJsonObject info = QJsonDocument::fromJson(reply->readAll()).object();
        m_hubId = utility::parseString(info.value(QStringLiteral("hub_id")));
        m_userId = utility::parseString(info.value(QStringLiteral("user_id")));
        QStringList scopes;
        for (const QJsonValue& scope : info.value(QStringLiteral("scopes")).toArray())
            scopes.append(scope.toString());
        m_grant.note(QStringLiteral("userId: %1, username: %2, hubId: %3, scopes: [%4]")
                 .arg(m_userId, utility::parseString(info.value(QStringLiteral("user"))), m_hubId,
                      scopes.join(QLatin1Char('|'))));
        if (!scopes.contains(contactsScope) || !scopes.contains(companiesScope))
            logger::instance()->warning(logModule, QStringLiteral("Missing needed permission scopes, make sure both: "
                                                                  "contacts.read and companies.read is granted"));
    });
}

// The token goes only to the configured API host, over TLS.
QNetworkReply* hubspot::sendAuthorizedGet(const QUrl& address)
{
    if (address.scheme() != QLatin1String("https") || address.host() != m_apiUrl.host()
        || address.port(443) != m_apiUrl.port(443)) {
        logger::instance()->warning(logModule, QStringLiteral("request not sent: not the API host"),
                                    address.toString(QUrl::RemoveQuery | QUrl::RemovePath));
        return nullptr;
    }
    return m_grant.authorizedGet(address, maxReplyBytes);
}

void hubspot::cleanCache()
{
    m_cache.clear();
}

void hubspot::lookupNumber(const QString& number, bool autoOpen)
{
    if (!isAuthorized())
        return;
    const QString cleaned = lookupCache::cleanupNumberBeforeLookup(number);
    if (cleaned.isEmpty())
        return;
    qint64 elapsed = 0;
    switch (m_cache.check(number, m_context.time()->now().toSecsSinceEpoch(), autoOpen, &elapsed)) {
    case lookupCache::step::report:
        reportSearchResult(number, *m_cache.found(number), autoOpen);
        return;
    case lookupCache::step::wait:
        m_grant.note(QStringLiteral("lookupNumber"),
             QStringLiteral("Ignoring search request b.c.o query was recently issued, %1 seconds have elapsed since "
                            "last check for: %2")
                 .arg(elapsed)
                 .arg(number));
        return;
    case lookupCache::step::send:
        break;
    }
    m_grant.note(QStringLiteral("LookupNumber"), number);
    QString query = QStringLiteral("q=") + pathSegment(cleaned);
    for (const QString& property : contactProperties)
        query += QStringLiteral("&property=") + property;
    QUrl address(m_apiUrl.toString() + QStringLiteral("/contacts/v1/search/query"));
    address.setQuery(query, QUrl::StrictMode);
    const auto running = std::make_shared<search>(search{number, autoOpen, m_cache.generation(), {}, {}, {}, {}, {}});
    QNetworkReply* reply = sendAuthorizedGet(address);
    if (!reply) {
        m_cache.fail(number, running->generation);
        return;
    }
    connect(reply, &QNetworkReply::finished, &m_replies, [this, reply, running] {
        reply->deleteLater();
        processContactSearchReply(*reply, running);
    });
}

// A failed search is not remembered: the number is asked again next time.
void hubspot::processContactSearchReply(QNetworkReply& reply, const searchPointer& running)
{
    if (m_grant.failedApiReply(reply, QStringLiteral("hubspotapi"))) {
        m_cache.fail(running->number, running->generation);
        return;
    }
    const QJsonObject result = QJsonDocument::fromJson(reply.readAll()).object();
    m_grant.note(QStringLiteral("Search result contain : %1 contacts, for query-parameter: [%2]")
             .arg(utility::parseInt(result.value(QStringLiteral("total"))))
             .arg(result.value(QStringLiteral("query")).toString()));
    const QJsonArray contacts = result.value(QStringLiteral("contacts")).toArray();
    if (!contacts.isEmpty()) {
        const QJsonObject contact = contacts.first().toObject();
        const QJsonObject properties = contact.value(QStringLiteral("properties")).toObject();
        running->contactId = utility::parseString(contact.value(QStringLiteral("vid")));
        running->firstName = propertyValue(properties, QStringLiteral("firstname"));
        running->lastName = propertyValue(properties, QStringLiteral("lastname"));
        running->companyId = propertyValue(properties, QStringLiteral("associatedcompanyid"));
        running->company = propertyValue(properties, QStringLiteral("company"));
        m_grant.note(QStringLiteral("contactId: %1, firstname: %2, lastname: %3")
                 .arg(running->contactId, running->firstName, running->lastName));
        m_grant.note(QStringLiteral("companyId: %1, company: %2").arg(running->companyId, running->company));
    }
    // Only a found contact's company is worth a request.
    if (running->found() && running->company.isEmpty() && !running->companyId.isEmpty())
        getCompanyDetails(running);
    else
        contactSearchCompleted(running);
}

// A failed company request leaves the contact without its company.
void hubspot::getCompanyDetails(const searchPointer& running)
{
    QUrl address(m_apiUrl.toString() + QStringLiteral("/crm/v3/objects/companies/") + pathSegment(running->companyId));
    address.setQuery(QStringLiteral("properties=domain&properties=name&properties=website"));
    QNetworkReply* reply = sendAuthorizedGet(address);
    if (!reply) {
        contactSearchCompleted(running);
        return;
    }
    m_grant.note(QStringLiteral("Retreiving details for company-id: %1").arg(running->companyId));
    connect(reply, &QNetworkReply::finished, &m_replies, [this, reply, running] {
        reply->deleteLater();
        const QJsonObject company = QJsonDocument::fromJson(reply->readAll()).object();
        const QJsonObject properties = company.value(QStringLiteral("properties")).toObject();
        running->company = properties.value(QStringLiteral("name")).toString();
        const QString id = utility::parseString(company.value(QStringLiteral("id")));
        m_grant.note(QStringLiteral("Found company with id: %1").arg(id));
        contactSearchCompleted(running);
    });
}

// The answer of a cache cleaned meanwhile is dropped.
void hubspot::contactSearchCompleted(const searchPointer& running)
{
    std::optional<lookupCache::record> found;
    if (running->found())
        found = lookupCache::record{running->displayName(), recordUrl(running->contactId)};
    bool pendingOpen = false;
    if (!m_cache.finish(running->number, running->generation, found, &pendingOpen))
        return;
    if (found)
        reportSearchResult(running->number, *found, running->autoOpen || pendingOpen);
}

void hubspot::reportSearchResult(const QString& number, const lookupCache::record& found, bool open)
{
    Q_EMIT contactInfoFound(number, found.name, found.url, open);
    // The cache holds only pages that recordUrl admitted.
    if (open && !found.url.isEmpty())
        m_context.openUrl(QUrl(found.url));
}

// Empty until the account's id is known, and unless it is a page of the
// web application over TLS.
QString hubspot::recordUrl(const QString& contactId) const
{
    if (m_hubId.isEmpty() || contactId.isEmpty())
        return {};
    const QString page = m_appUrl.toString() + QStringLiteral("/contacts/") + pathSegment(m_hubId)
                         + QStringLiteral("/record/0-1/") + pathSegment(contactId);
    return isOwnPage(QUrl(page)) ? page : QString();
}

bool hubspot::isOwnPage(const QUrl& address) const
{
    return address.isValid() && address.scheme() == QLatin1String("https") && address.host() == m_appUrl.host()
           && address.port(443) == m_appUrl.port(443);
}

void hubspot::processCallChange()
{
    auto* changed = qobject_cast<zuv::call*>(sender());
    if (!changed)
        return;
    const QString number = changed->firstCallContact() ? changed->firstCallContact()->number() : QString();
    m_trigger.evaluate(*changed, m_settings.data(),
                       [this, number](bool autoOpen) { lookupNumber(number, autoOpen); });
}

} // namespace zuv
