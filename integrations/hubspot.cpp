/*
 * Finds the contact and company behind a number at HubSpot, on top of a base class that is given
 * the OAuth service description and takes back the finished search. After sign-in the token's
 * details supply the hub id that page addresses need. A search then runs from searchAddress to
 * readSearch, perhaps by way of a second request for the company's name, and ends in
 * contactSearchCompleted. The contact found so far travels through these steps in a shared object,
 * so the connector holds no state for a single search.
 */
#include "integrations/hubspot.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "integrations/oauthredirectlistener.h"
#include "settings/hubspotintegration.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>

namespace zuv {

namespace {

const QString hubspotModule = QStringLiteral("hubspot");
const QString contactsScope = QStringLiteral("crm.objects.contacts.read");
const QString companiesScope = QStringLiteral("crm.objects.companies.read");
// Sent as the "property" items of the search. readSearch takes the names, the company and its id
// from them; a property it is to read as well has to be listed here.
const QStringList contactProperties{
    QStringLiteral("associatedcompanyid"), QStringLiteral("firstname"),
    QStringLiteral("lastname"), QStringLiteral("email"),
    QStringLiteral("phone"), QStringLiteral("hs_calculated_phone_number"),
    QStringLiteral("hs_searchable_calculated_phone_number"), QStringLiteral("mobilephone"),
    QStringLiteral("hs_calculated_mobile_number"), QStringLiteral("hs_searchable_calculated_mobile_number"),
    QStringLiteral("company"), QStringLiteral("website")};

QString pathSegment(const QString& text)
{
    // A "/" becomes %2F and a "+" becomes %2B, so a value can neither add a path segment nor be
    // read as a blank in a query.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

oauthGrant::service hubspotService()
{
    // Read once and used for both the port and the redirect address, so that the two agree.
    const quint16 port = deployment::hubspotRedirectPort();
    const QString api = deployment::hubspotApiUrl();
    return {QUrl(deployment::hubspotAuthUrl() + QStringLiteral("/oauth/authorize")),
            QUrl(api + QStringLiteral("/oauth/v1/token")),
            port,
            QStringLiteral("http://%1:%2").arg(oauthRedirectListener::host()).arg(port),
            {contactsScope, companiesScope},
            hubspotModule};
}

// A contact's property is an object that holds its value.
QString propertyValue(const jsonRecord& properties, const char* name)
{
    // A property that is absent or has no text value reads as empty, the same as one that is set
    // to nothing.
    return jsonRecord(properties.object(name), hubspot::staticMetaObject).text("value").value_or(QString());
}

} // namespace

// One contact search and what it found so far.
struct hubspot::contact
{
    // The base class's handle of this search, handed back unchanged in completeSearch.
    lookup running;
    QString firstName;
    QString lastName;
    QString company;
    QString companyId;
    QString contactId;

    // One name is enough. A contact that has only a company counts as not found.
    bool found() const { return !firstName.isEmpty() || !lastName.isEmpty(); }

    // "Anna Berg Acme": the names that are set, then the company.
    QString displayName() const
    {
        // With one name missing the two are simply joined, so "Anna" alone gets no stray blank; a
        // company "Acme" then makes it "Anna Acme".
        const QString name =
            firstName.isEmpty() || lastName.isEmpty() ? firstName + lastName : firstName + QLatin1Char(' ') + lastName;
        return company.isEmpty() ? name : name + QLatin1Char(' ') + company;
    }
};

hubspot::hubspot(const integrationsContext& context, QObject* parent)
    : oauthConnector(context, hubspotService(), {true, QStringLiteral("!isEnabled && isAuthorized")}, parent)
    , m_apiUrl(deployment::hubspotApiUrl())
    , m_appUrl(deployment::hubspotAppUrl())
{
}

hubspot::~hubspot() = default;

zuvPref::oauthIntegration* hubspot::sectionOf(zuvPref::user& account) const
{
    return account.hubspotIntegration();
}

// Local only: nothing is sent to HubSpot.
void hubspot::forgetAccount()
{
    // Without the hub id recordUrl returns nothing, so no page of the former account can be built.
    m_hubId.clear();
    m_userId.clear();
}

void hubspot::signedIn()
{
    // The token is part of the path here, which is why mayCarryToken leaves the path out of its
    // log record.
    const QUrl address(m_apiUrl.toString() + QStringLiteral("/oauth/v1/access-tokens/")
                       + pathSegment(grant().accessToken()));
    const bool sent = sendAuthorizedGet(address, [this](QNetworkReply&, const std::optional<QJsonObject>& answer) {
        // Without an answer the ids stay as they are. If the hub id is still empty, contacts are
        // reported by name but without a page.
        if (!answer)
            return;
        const QJsonObject& info = *answer;
        m_hubId = utility::parseString(info.value(QStringLiteral("hub_id")));
        m_userId = utility::parseString(info.value(QStringLiteral("user_id")));
        QStringList scopes;
        for (const QJsonValue& scope : info.value(QStringLiteral("scopes")).toArray())
            scopes.append(scope.toString());
        // All four values go into one arg call, so a "%1" inside a value is not taken for a
        // placeholder.
        grant().note(QStringLiteral("userId: %1, username: %2, hubId: %3, scopes: [%4]")
                         .arg(m_userId, utility::parseString(info.value(QStringLiteral("user"))), m_hubId,
                              scopes.join(QLatin1Char('|'))));
        // Missing scopes are only logged; the sign-in stands.
        if (!scopes.contains(contactsScope) || !scopes.contains(companiesScope))
            logger::instance()->warning(hubspotModule, QStringLiteral("Missing needed permission scopes, make sure both: "
                                                                  "contacts.read and companies.read is granted"));
    });
    if (sent)
        grant().note(QStringLiteral("Retreiving details for current oauth token"));
}

// The token goes only to the configured API host, over TLS.
bool hubspot::mayCarryToken(const QUrl& address) const
{
    if (address.scheme() == QLatin1String("https") && address.host() == m_apiUrl.host()
        && address.port(443) == m_apiUrl.port(443))
        return true;
    // Path and query are cut off because they can hold the access token or the number searched.
    logger::instance()->warning(hubspotModule, QStringLiteral("request not sent: not the API host"),
                                address.toString(QUrl::RemoveQuery | QUrl::RemovePath));
    return false;
}

QUrl hubspot::searchAddress(const QString& cleaned) const
{
    grant().note(QStringLiteral("LookupNumber"), cleaned);
    // The query is put together as text because its value is already encoded: "+49301234" goes out
    // as "q=%2B49301234", followed by one "&property=" item for each name.
    QString query = QStringLiteral("q=") + pathSegment(cleaned);
    for (const QString& property : contactProperties)
        query += QStringLiteral("&property=") + property;
    QUrl address(m_apiUrl.toString() + QStringLiteral("/contacts/v1/search/query"));
    address.setQuery(query, QUrl::StrictMode);
    return address;
}

void hubspot::readSearch(const QJsonObject& answer, const lookup& running)
{
    grant().note(QStringLiteral("Search result contain : %1 contacts, for query-parameter: [%2]")
                     .arg(utility::parseInt(answer.value(QStringLiteral("total"))))
                     .arg(answer.value(QStringLiteral("query")).toString()));
    // Shared because the company request's handler may need the contact long after this method has
    // returned.
    auto found = std::make_shared<contact>(contact{running, {}, {}, {}, {}, {}});
    const QJsonArray contacts = answer.value(QStringLiteral("contacts")).toArray();
    // Only the first contact is used, however many the answer holds. With none the fields stay
    // empty and the search completes as a miss.
    if (!contacts.isEmpty()) {
        const jsonRecord first(contacts.first().toObject(), this);
        const jsonRecord properties(first.object("properties"), this);
        found->contactId = first.text("vid").value_or(QString());
        found->firstName = propertyValue(properties, "firstname");
        found->lastName = propertyValue(properties, "lastname");
        found->companyId = propertyValue(properties, "associatedcompanyid");
        found->company = propertyValue(properties, "company");
        grant().note(QStringLiteral("contactId: %1, firstname: %2, lastname: %3")
                         .arg(found->contactId, found->firstName, found->lastName));
        grant().note(QStringLiteral("companyId: %1, company: %2").arg(found->companyId, found->company));
    }
    // Only a found contact's company is worth a request.
    if (found->found() && found->company.isEmpty() && !found->companyId.isEmpty())
        getCompanyDetails(found);
    else
        contactSearchCompleted(*found);
}

// A failed company request leaves the contact without its company.
void hubspot::getCompanyDetails(const std::shared_ptr<contact>& found)
{
    QUrl address(m_apiUrl.toString() + QStringLiteral("/crm/v3/objects/companies/") + pathSegment(found->companyId));
    address.setQuery(QStringLiteral("properties=domain&properties=name&properties=website"));
    // The handler's copy of the shared pointer keeps the contact alive until the reply is there.
    const auto read = [this, found](QNetworkReply&, const std::optional<QJsonObject>& answer) {
        // A failed request is read as an empty object, so the name comes out empty and the search
        // still completes.
        const QJsonObject company = answer.value_or(QJsonObject());
        const QJsonObject properties = company.value(QStringLiteral("properties")).toObject();
        found->company = properties.value(QStringLiteral("name")).toString();
        const QString id = utility::parseString(company.value(QStringLiteral("id")));
        grant().note(QStringLiteral("Found company with id: %1").arg(id));
        contactSearchCompleted(*found);
    };
    // The search must be completed on either path: by the handler once the request is sent, or
    // right here when it is not. Otherwise its caller would never get a result.
    const bool sent = sendAuthorizedGet(address, read);
    if (sent)
        grant().note(QStringLiteral("Retreiving details for company-id: %1").arg(found->companyId));
    else
        contactSearchCompleted(*found);
}

void hubspot::contactSearchCompleted(const contact& found)
{
    // Stays empty for a miss, and completeSearch then gets an empty page address along with it.
    std::optional<lookupCache::record> record;
    if (found.found())
        record = lookupCache::record{found.displayName(), recordUrl(found.contactId)};
    completeSearch(found.running, record, record ? record->url : QString());
}

// Empty until the account's id is known, and unless it is a page of the
// web application over TLS.
QString hubspot::recordUrl(const QString& contactId) const
{
    if (m_hubId.isEmpty() || contactId.isEmpty())
        return {};
    // Hub id "123" and contact id "51" give the web application's address followed by
    // "/contacts/123/record/0-1/51".
    const QString page = m_appUrl.toString() + QStringLiteral("/contacts/") + pathSegment(m_hubId)
                         + QStringLiteral("/record/0-1/") + pathSegment(contactId);
    // The address is joined as text, so it is parsed again and checked as a whole. If it fails,
    // the contact is still reported, only without a page.
    return isOwnPage(QUrl(page)) ? page : QString();
}

bool hubspot::isOwnPage(const QUrl& address) const
{
    return address.isValid() && address.scheme() == QLatin1String("https") && address.host() == m_appUrl.host()
           && address.port(443) == m_appUrl.port(443);
}

} // namespace zuv
