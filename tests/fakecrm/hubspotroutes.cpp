/*
 * Plays HubSpot's OAuth, contact search, company and record page routes. handle() offers each
 * request to the OAuth routes first and tries its own only when they return nothing. Access tokens
 * are checked against the grants in the shared context, so one must have been granted there before
 * a search or company lookup succeeds; those two read it from the bearer header, while tokenInfo()
 * gets it from the path. Contacts and companies are both derived from the same shared people.
 */
#include "tests/fakecrm/hubspotroutes.h"

#include "tests/fakecrm/crmcontext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Only reported by tokenInfo(); no route in this class checks a scope.
const QStringList scopes{"crm.objects.contacts.read", "crm.objects.companies.read", "oauth"};

// Builds every known property, then keeps those that have a value and were asked for; an empty
// wanted list means all of them. Asking for "email" and "phone" of a person without an email
// returns just "phone", and unknown names are left out silently.
QJsonObject contactProperties(const crmRecords::person& entry, const QStringList& wanted)
{
    const QJsonObject all{{"firstname", entry.firstName},  {"lastname", entry.lastName},
                          {"company", entry.company},      {"associatedcompanyid", entry.companyId},
                          {"email", entry.email},          {"phone", entry.phone},
                          {"mobilephone", entry.mobile},   {"hs_calculated_phone_number", entry.phone},
                          {"hs_searchable_calculated_phone_number", entry.phone}};
    QJsonObject properties;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.value().toString().isEmpty() && (wanted.isEmpty() || wanted.contains(it.key())))
            properties[it.key()] = QJsonObject{{"value", it.value()}, {"versions", QJsonArray()}};
    }
    return properties;
}

} // namespace

hubspotRoutes::hubspotRoutes(crmContext& context)
    : m_context(context)
    , m_oauth(context, "hubspot")
{
}

fakeAnswer hubspotRoutes::handle(const crmRequest& request) const
{
    // An empty optional means that the OAuth routes did not take the request, so matching goes on
    // below.
    if (const std::optional<fakeAnswer> grant = m_oauth.route(request, "/oauth/v1/token"))
        return *grant;
    if (request.is("GET", "/oauth/v1/access-tokens/{token}"))
        return tokenInfo(request.raw().segment(4));
    if (request.is("GET", "/contacts/v1/search/query"))
        return searchContacts(request);
    if (request.is("GET", "/crm/v3/objects/companies/{id}"))
        return company(request, request.raw().segment(5));
    // The {hub} part may be anything, as it is not compared with hubId. The person's id is the
    // fifth segment, after "contacts", the hub, "record" and "0-1".
    if (request.is("GET", "/contacts/{hub}/record/0-1/{id}"))
        return oauthPages::recordPage(m_context, "HubSpot contact", request.raw().segment(5));
    return fakeAnswer::json(404, QJsonObject{{"status", "error"}, {"message", "no such resource"}});
}

fakeAnswer hubspotRoutes::unauthorized()
{
    return fakeAnswer::json(401, QJsonObject{{"status", "error"},
                                            {"message", "Authentication credentials not found or expired."},
                                            {"category", "INVALID_AUTHENTICATION"}});
}

fakeAnswer hubspotRoutes::tokenInfo(const QString& token) const
{
    // The token is the thing looked up here, not a credential in a header, so an invalid one gives
    // 404 instead of the 401 of the other routes.
    if (!m_context.grants.isValidAccess("hubspot", token))
        return fakeAnswer::json(404, QJsonObject{{"status", "error"}, {"message", "access token not found"}});
    // expires_in is the lifetime set for the grants, not the time this token has left:
    // lifetimeSeconds() is not told which token is meant.
    return fakeAnswer::json(200, QJsonObject{{"token", token},
                                            {"user", "demo@example.com"},
                                            {"hub_domain", "demo.example.com"},
                                            {"scopes", QJsonArray::fromStringList(scopes)},
                                            {"hub_id", hubId},
                                            {"app_id", 42},
                                            {"expires_in", m_context.grants.lifetimeSeconds()},
                                            {"user_id", userId},
                                            {"token_type", "access"}});
}

fakeAnswer hubspotRoutes::searchContacts(const crmRequest& request) const
{
    if (!m_context.grants.isValidAccess("hubspot", request.bearer()))
        return unauthorized();
    const QString q = request.query("q");
    QJsonArray contacts;
    for (const crmRecords::person& entry : m_context.records.byNumber(q)) {
        // Other kinds, such as leads, are skipped before counting: a number shared by one contact
        // and one lead gives a total of 1.
        if (entry.kind == "contact")
            contacts.append(QJsonObject{{"vid", entry.id.toInt()},
                                        {"properties", contactProperties(entry, request.queryAll("property"))}});
    }
    // Everything is sent at once, so has-more is false and offset equals the number of contacts
    // sent.
    return fakeAnswer::json(200, QJsonObject{{"query", q},
                                            {"offset", contacts.size()},
                                            {"has-more", false},
                                            {"total", contacts.size()},
                                            {"contacts", contacts}});
}

fakeAnswer hubspotRoutes::company(const crmRequest& request, const QString& id) const
{
    if (!m_context.grants.isValidAccess("hubspot", request.bearer()))
        return unauthorized();
    // Companies have no records of their own here; one exists as long as some person carries its
    // id, and that person supplies its name and domain.
    const std::optional<crmRecords::person> member = m_context.records.byCompanyId(id);
    if (!member)
        return fakeAnswer::json(404, QJsonObject{{"status", "error"},
                                                {"message", "Object not found. objectId are usually numeric."},
                                                {"category", "OBJECT_NOT_FOUND"}});
    const QString domain = member->email.section('@', 1);
    return fakeAnswer::json(200, QJsonObject{{"id", id},
                                            {"properties", QJsonObject{{"domain", domain},
                                                                       {"name", member->company},
                                                                       {"website", "https://" + domain},
                                                                       {"hs_object_id", id}}},
                                            {"archived", false}});
}
