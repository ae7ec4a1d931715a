/*
 * Answers the requests of one helpdesk, chosen by the family name given at construction. handle()
 * picks a route by method and path: searches go to the family's own method, which checks the Basic
 * credentials before it looks up people by number, and record pages are built without a credential
 * check in this class. Whatever matches no route gets a shared 404. The context is held by
 * reference and must outlive the object, while the credentials are a copy of its own that
 * setCredentials() can replace between requests.
 */
#include "tests/fakecrm/helpdeskroutes.h"

#include "tests/fakecrm/crmcontext.h"
#include "tests/fakecrm/oauthpages.h"
#include "tests/fakeplatform/routetable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

helpdeskRoutes::helpdeskRoutes(crmContext& context, const QString& family)
    : m_context(context)
    , m_family(family)
    , m_credentials(defaultCredentials(family))
{
}

// Any family other than the first two gets the Zendesk value, so a further helpdesk needs a branch
// of its own. The first two carry their key as the user name with "x" as a filler password.
QString helpdeskRoutes::defaultCredentials(const QString& family)
{
    if (family == "supportpal")
        return QStringLiteral("supportpal-token:x");
    if (family == "freshdesk")
        return QStringLiteral("freshdesk-key:x");
    return QStringLiteral("agent@example.com/token:zendesk-token");
}

fakeAnswer helpdeskRoutes::handle(const crmRequest& request) const
{
    const QString path = request.raw().path;
    const bool get = request.raw().method == "GET";
    const auto page = [this](const QString& service, const QString& id) {
        return oauthPages::recordPage(m_context, service, id);
    };
    if (get && m_family == "supportpal") {
        if (path == "/api/user/user")
            return supportpal(request);
        // segment() counts from 1 after the leading slash: in "/admin/user/manage/7/ticket"
        // segment 4 is "7". The number has to move with the pattern when a path changes.
        if (routeTable::matches("/admin/user/manage/{id}/ticket", path))
            return page("SupportPal user", request.raw().segment(4));
    } else if (get && m_family == "freshdesk") {
        if (path == "/api/v2/search/contacts")
            return freshdesk(request);
        if (routeTable::matches("/a/contacts/{id}", path))
            return page("Freshdesk contact", request.raw().segment(3));
    } else if (get && m_family == "zendesk") {
        if (path == "/api/v2/search.json")
            return zendesk(request);
        if (routeTable::matches("/agent/users/{id}/tickets", path))
            return page("Zendesk user", request.raw().segment(3));
    }
    // Reached by methods other than GET, by unknown families and by paths that the family's branch
    // does not know, since those branches fall through without returning.
    return fakeAnswer::json(404, QJsonObject{{"error", "InvalidEndpoint"}, {"description", "Not found"}});
}

// Each service words it its own way; all three carry "error", which the
// connectors read as refused credentials.
fakeAnswer helpdeskRoutes::unauthorized() const
{
    if (m_family == "freshdesk")
        return fakeAnswer::json(401, QJsonObject{{"code", "invalid_credentials"},
                                                {"message", "You have to be logged in to perform this action."},
                                                {"error", "invalid_credentials"}});
    if (m_family == "zendesk")
        return fakeAnswer::json(401, QJsonObject{{"error", "Couldn't authenticate you"}});
    return fakeAnswer::json(401, QJsonObject{{"status", "error"}, {"message", "Unauthenticated."},
                                            {"error", "Unauthenticated."}});
}

fakeAnswer helpdeskRoutes::supportpal(const crmRequest& request) const
{
    // The whole "user:password" text has to match, and this comes before the parameters are read,
    // so wrong credentials give 401 whatever was searched for.
    if (request.basicCredentials() != m_credentials)
        return unauthorized();
    QJsonArray data;
    for (const crmRecords::person& entry : m_context.records.byNumber(request.query("phone"))) {
        // A person without a company gets an explicit JSON null here, so the key is present either
        // way. Both branches are wrapped in QJsonValue to give the conditional one type.
        const QJsonValue organisation = entry.company.isEmpty()
                                            ? QJsonValue()
                                            : QJsonValue(QJsonObject{{"id", entry.companyId.toInt()},
                                                                     {"name", entry.company}});
        // Records keep ids as text, while the answer carries numbers; toInt() turns text that is
        // not a number into 0.
        data.append(QJsonObject{{"id", entry.id.toInt()},
                                {"firstname", entry.firstName},
                                {"lastname", entry.lastName},
                                {"formatted_name", entry.name()},
                                {"email", entry.email},
                                {"organisation", organisation}});
    }
    // Finding nobody is still a success, with count 0 and an empty data array.
    return fakeAnswer::json(200, QJsonObject{{"status", "success"}, {"message", QJsonValue()},
                                            {"count", data.size()}, {"data", data}});
}

fakeAnswer helpdeskRoutes::freshdesk(const crmRequest& request) const
{
    if (request.basicCredentials() != m_credentials)
        return unauthorized();
    const QString query = request.query("query");
    // The query must arrive wrapped in double quotes. The length check is needed because a lone
    // quote character both starts and ends with one.
    if (query.size() < 2 || !query.startsWith('"') || !query.endsWith('"'))
        return fakeAnswer::json(400, QJsonObject{{"description", "Validation failed"},
                                                {"errors", QJsonArray{QJsonObject{
                                                               {"field", "query"},
                                                               {"message", "Given query is not in the correct format"},
                                                               {"code", "invalid_value"}}}}});
    // "phone:'<number>' OR mobile:'<number>' ...": any quoted number may match.
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    // Collects people across all quoted numbers, in the order they are first found. Field names
    // before the colons are not looked at, so phone:'100' and mobile:'100' run the same lookup.
    QList<crmRecords::person> found;
    for (const QRegularExpressionMatch& match : quoted.globalMatch(query)) {
        for (const crmRecords::person& entry : m_context.records.byNumber(match.captured(1))) {
            // The same person can turn up for several numbers. With "phone:'100' OR mobile:'100'"
            // a person with id 5 is found twice but added once, so total is 1.
            const bool known = std::any_of(found.cbegin(), found.cend(),
                                           [&entry](const crmRecords::person& other) { return other.id == entry.id; });
            if (!known)
                found.append(entry);
        }
    }
    QJsonArray results;
    for (const crmRecords::person& entry : found)
        results.append(QJsonObject{{"id", entry.id.toLongLong()}, {"name", entry.name()}, {"email", entry.email},
                                   {"phone", entry.phone}, {"mobile", entry.mobile}, {"active", true}});
    return fakeAnswer::json(200, QJsonObject{{"results", results}, {"total", results.size()}});
}

fakeAnswer helpdeskRoutes::zendesk(const crmRequest& request) const
{
    if (request.basicCredentials() != m_credentials)
        return unauthorized();
    QJsonArray results;
    // The query text goes to the number lookup as it is, with no search syntax taken apart as in
    // freshdesk().
    for (const crmRecords::person& entry : m_context.records.byNumber(request.query("query")))
        results.append(QJsonObject{{"id", entry.id.toLongLong()},
                                   {"url", m_context.baseUrl("zendesk") + "/api/v2/users/" + entry.id + ".json"},
                                   {"name", entry.name()},
                                   {"email", entry.email},
                                   {"phone", entry.phone},
                                   {"role", "end-user"},
                                   {"result_type", "user"}});
    // All matches go out in one answer, so both page links are null and count is the full number
    // of results.
    return fakeAnswer::json(200, QJsonObject{{"results", results}, {"facets", QJsonValue()}, {"next_page", QJsonValue()},
                                            {"previous_page", QJsonValue()}, {"count", results.size()}});
}
