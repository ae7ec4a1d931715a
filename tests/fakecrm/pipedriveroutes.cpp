/*
 * Answers the requests of a fake Pipedrive: the OAuth steps, the person search and the person
 * page. handle offers each request to the shared oauthPages first and then tries its own paths.
 * The search accepts access tokens that those pages issued for the family "pipedrive", and
 * personItem turns each record it finds into the JSON of a search hit.
 */
#include "tests/fakecrm/pipedriveroutes.h"

#include "tests/fakecrm/crmcontext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject personItem(const crmRecords::person& entry)
{
    QJsonArray phones;
    // The phone comes before the mobile number, and an empty one is left out, so a person without
    // numbers gets an empty array.
    for (const QString& number : {entry.phone, entry.mobile}) {
        if (!number.isEmpty())
            phones.append(number);
    }
    // A person without a company gets a JSON null, so the key is present in both cases.
    const QJsonValue organization =
        entry.company.isEmpty()
            ? QJsonValue()
            : QJsonValue(QJsonObject{{"id", entry.companyId.toInt()}, {"name", entry.company}, {"address", QJsonValue()}});
    return QJsonObject{{"result_score", 1.0},
                       {"item", QJsonObject{{"id", entry.id.toInt()},
                                            {"type", "person"},
                                            {"name", entry.name()},
                                            {"phones", phones},
                                            {"emails", QJsonArray{entry.email}},
                                            {"visible_to", 3},
                                            {"owner", QJsonObject{{"id", 1}}},
                                            {"organization", organization},
                                            {"custom_fields", QJsonArray()},
                                            {"notes", QJsonArray()}}}};
}

// The HTTP status is repeated in the body as errorCode, so the two cannot differ.
fakeAnswer failure(int status, const QString& error)
{
    return fakeAnswer::json(status, QJsonObject{{"success", false}, {"error", error}, {"errorCode", status}});
}

} // namespace

pipedriveRoutes::pipedriveRoutes(crmContext& context)
    : m_context(context)
    , m_oauth(context, "pipedrive")
{
}

fakeAnswer pipedriveRoutes::handle(const crmRequest& request) const
{
    // Sent with each token reply; the client learns from api_domain where to send its searches.
    const QJsonObject extra{{"scope", "contacts:read"}, {"api_domain", m_context.apiDomain("pipedrive")}};
    if (const std::optional<fakeAnswer> grant = m_oauth.route(request, "/oauth/token", extra))
        return *grant;
    if (request.is("GET", "/api/v1/persons/search"))
        return searchPersons(request);
    // Segments count from 1: in /person/17, segment 2 is "17".
    if (request.is("GET", "/person/{id}"))
        return oauthPages::recordPage(m_context, "Pipedrive person", request.raw().segment(2));
    return failure(404, "Unknown method .");
}

fakeAnswer pipedriveRoutes::searchPersons(const crmRequest& request) const
{
    // Checked before the term, so a request with a bad token gets 401 even when its term is too
    // short.
    if (!m_context.grants.isValidAccess("pipedrive", request.bearer()))
        return failure(401, "unauthorized access");
    const QString term = request.query("term");
    // Spaces at the ends do not count: " 5 " has one character left and is refused. The search
    // below still gets the term as it came.
    if (term.trimmed().size() < 2)
        return failure(400, "Validation failed: term: Parameter 'term' must be at least 2 characters long");
    QJsonArray items;
    // Only the literal "true" asks for an exact match; a missing parameter or "1" leaves the
    // search inexact.
    const bool exact = request.query("exact_match") == "true";
    for (const crmRecords::person& entry : m_context.records.byNumber(term, !exact))
        items.append(personItem(entry));
    // The hits all go into one page. The paging values are fixed and the request's own are not
    // read, so a client has no next page to ask for.
    return fakeAnswer::json(200, QJsonObject{{"success", true},
                                            {"data", QJsonObject{{"items", items}}},
                                            {"additional_data", QJsonObject{{"pagination", QJsonObject{
                                                                                {"start", 0},
                                                                                {"limit", 100},
                                                                                {"more_items_in_collection", false}}}}}});
}
