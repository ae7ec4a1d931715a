/*
 * Answers the requests of a fake Salesforce: the device login, the number search and the record
 * lookups. token starts a device login and is then polled, while connect lets the user approve the
 * code in a browser; the two meet only in the grants of the shared context. With the token a
 * client searches by number, gets typed record ids, and fetches each record, and a contact's
 * account, by id. Ids are converted both ways between the short ones of the record table and the
 * prefixed, padded ones sent to clients.
 */
#include "tests/fakecrm/salesforceroutes.h"

#include "tests/fakecrm/crmcontext.h"
#include "tests/fakecrm/oauthpages.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Read in both directions, by salesforceId and tableIdOf. The prefixes must differ, since they
// alone tell the type of an id.
const QHash<QString, QString> keyPrefixes{{"Contact", "003"}, {"Lead", "00Q"}, {"Account", "001"}};

// Salesforce answers its REST errors as an array of {message, errorCode}.
fakeAnswer restError(int status, const QString& code, const QString& message)
{
    return fakeAnswer::json(status, QJsonDocument(QJsonArray{QJsonObject{{"message", message}, {"errorCode", code}}}));
}

// Undoes salesforceId: the prefix goes, then the zeros of the padding. Table ids must therefore
// not begin with 0, as that zero would be lost too. An unknown type or the prefix of another type
// gives an empty string.
QString tableIdOf(const QString& type, const QString& salesforceId)
{
    const QString prefix = keyPrefixes.value(type);
    if (prefix.isEmpty() || !salesforceId.startsWith(prefix))
        return QString();
    QString id = salesforceId.mid(prefix.size());
    while (id.startsWith('0'))
        id.remove(0, 1);
    return id;
}

QJsonObject attributes(const QString& type, const QString& id)
{
    return QJsonObject{{"type", type},
                       {"url", QStringLiteral("%1/sobjects/%2/%3").arg(salesforceRoutes::apiPath, type, id)}};
}

} // namespace

salesforceRoutes::salesforceRoutes(crmContext& context)
    : m_context(context)
{
}

// Pads to 15 characters behind the prefix: contact 17 becomes "003", thirteen zeros and "17", 18
// characters in all. A longer id is not cut.
QString salesforceRoutes::salesforceId(const QString& type, const QString& id)
{
    return keyPrefixes.value(type) + id.rightJustified(15, '0');
}

fakeAnswer salesforceRoutes::handle(const crmRequest& request) const
{
    const QString path = request.raw().path;
    if (request.is("POST", "/services/oauth2/token"))
        return token(request);
    if (request.is("GET", "/setup/connect"))
        return connect(request, false);
    if (request.is("GET", "/setup/connect/allow"))
        return connect(request, true);
    // The prefix of the id decides, not the {type} in the address, which only shows in the title.
    // At most one of the two tableIdOf calls gives text, so joining them picks the one that fits.
    if (request.is("GET", "/lightning/r/{type}/{id}/view"))
        return oauthPages::recordPage(m_context, "Salesforce " + request.raw().segment(3),
                                      tableIdOf("Contact", request.raw().segment(4))
                                          + tableIdOf("Lead", request.raw().segment(4)));
    // Guards the GET requests below apiPath before they are told apart, so an unknown resource
    // gets 401 without a valid token and 404 with one. The added "/" keeps out a path that merely
    // begins with the same text.
    const bool data = request.raw().method == "GET" && path.startsWith(QLatin1String(apiPath) + '/');
    if (data && !m_context.grants.isValidAccess("salesforce", request.bearer()))
        return restError(401, "INVALID_SESSION_ID", "Session expired or invalid");
    if (request.is("GET", QLatin1String(apiPath) + "/search/"))
        return search(request);
    // The segment numbers count the parts of apiPath as well: it takes up segments 1 to 3 and
    // "sobjects" is 4. An apiPath with more or fewer parts needs other numbers here.
    if (request.is("GET", QLatin1String(apiPath) + "/sobjects/{type}/{id}"))
        return record(request.raw().segment(5), request.raw().segment(6));
    return restError(404, "NOT_FOUND", "The requested resource does not exist");
}

// Gives no expires_in, so a client finds out about the expiry from the 401 INVALID_SESSION_ID of a
// data request. issued_at is a string of milliseconds, not a number.
QJsonObject salesforceRoutes::tokenReply(const QString& access) const
{
    const QString instance = m_context.apiDomain("salesforce");
    return QJsonObject{{"access_token", access},
                       {"signature", "c2lnbmF0dXJl"},
                       {"scope", "refresh_token api"},
                       {"instance_url", instance},
                       {"id", m_context.baseUrl("salesforce") + "/id/00D000000000001/005000000000001"},
                       {"token_type", "Bearer"},
                       {"issued_at", QString::number(QDateTime::currentMSecsSinceEpoch())}};
}

fakeAnswer salesforceRoutes::token(const crmRequest& request) const
{
    oauthGrants& grants = m_context.grants;
    const oauthGrants::client presented{request.param("client_id"), request.param("client_secret")};
    // The start of a device login is known by response_type and has no grant_type, so it must be
    // handled before the grants below. It checks only the client id; the secret is checked at each
    // poll.
    if (request.param("response_type") == "device_code") {
        if (!grants.knowsClient("salesforce", presented.id))
            return oauthPages::oauthError(400, "invalid_client_id", "client identifier invalid");
        const oauthGrants::deviceGrant grant = grants.startDevice(presented.id);
        // The interval is only announced: pollDevice counts the polls and does not measure the
        // time between them.
        return fakeAnswer::json(200, QJsonObject{{"device_code", grant.deviceCode},
                                                {"user_code", grant.userCode},
                                                {"verification_uri", m_context.baseUrl("salesforce") + "/setup/connect"},
                                                {"interval", 5}});
    }
    const QString grantType = request.param("grant_type");
    oauthGrants::outcome result;
    if (grantType == "device")
        result = grants.pollDevice(request.param("code"), presented);
    else if (grantType == "refresh_token")
        result = grants.refresh("salesforce", request.param("refresh_token"), presented);
    else
        result = {"unsupported_grant_type", "grant type not supported", {}};
    // Answers 400 for a wrong client too, where oauthPages::token answers 401.
    if (!result.error.isEmpty())
        return oauthPages::oauthError(400, result.error, result.description);
    // mint keeps the refresh token on a refresh, so the one from the device login stays good and
    // the client must hold on to it.
    QJsonObject reply = tokenReply(result.granted.access);
    // A refresh answers no new refresh token.
    if (grantType == "device")
        reply["refresh_token"] = result.granted.refresh;
    return fakeAnswer::json(200, reply);
}

// Approval only marks the device entry; the tokens go out with a later poll. With auto-approval
// the first page already approves, and "Allow" is not needed.
fakeAnswer salesforceRoutes::connect(const crmRequest& request, bool allow) const
{
    const QString userCode = request.query("user_code");
    if (allow || m_context.grants.autoApprove()) {
        if (!m_context.grants.approveUserCode(userCode))
            return oauthPages::page(400, "Connect", "Unknown code " + userCode + ".");
        return oauthPages::page(200, "Connected", "You may close this page and return to the application.");
    }
    // The raw query carries user_code on to the "Allow" address.
    return oauthPages::page(200, "Connect an app", "Allow access with the code " + userCode + "?",
                            "/setup/connect/allow?" + request.raw().query, "Allow");
}

fakeAnswer salesforceRoutes::search(const crmRequest& request) const
{
    // Takes the text between the braces, up to the first "}": "FIND {030123} IN PHONE FIELDS"
    // searches for "030123". What follows the braces is accepted but not read, so it does not
    // narrow the result.
    static const QRegularExpression sosl(QStringLiteral(R"(^FIND \{([^}]*)\}(.*)$)"));
    const QRegularExpressionMatch match = sosl.match(request.query("q"));
    if (!match.hasMatch())
        return restError(400, "MALFORMED_SEARCH", "No search term found. The search term must be enclosed in braces.");
    QJsonArray found;
    for (const crmRecords::person& entry : m_context.records.byNumber(match.captured(1))) {
        const QString type = entry.kind == "lead" ? "Lead" : "Contact";
        const QString id = salesforceId(type, entry.id);
        // A hit holds no more than its type and id; names and numbers come from a request to
        // record.
        found.append(QJsonObject{{"attributes", attributes(type, id)}, {"Id", id}});
    }
    return fakeAnswer::json(200, QJsonObject{{"searchRecords", found}});
}

fakeAnswer salesforceRoutes::record(const QString& type, const QString& id) const
{
    const QString tableId = tableIdOf(type, id);
    // Accounts have no records of their own: an account is found through a person who belongs to
    // the company, and only the company's name is used from that entry.
    const std::optional<crmRecords::person> entry =
        type == "Account" ? m_context.records.byCompanyId(tableId) : m_context.records.byId(tableId);
    // Contacts and leads share one set of table ids, so the kind must fit as well: if person 17 is
    // a contact, the Lead id made from 17 finds the entry but gets 404. entry is tested first
    // because it may be empty.
    const bool kindFits = entry && (type == "Account" || entry->kind == type.toLower());
    if (!kindFits)
        return restError(404, "NOT_FOUND", "The requested resource does not exist");
    if (type == "Account")
        return fakeAnswer::json(200, QJsonObject{{"attributes", attributes(type, id)}, {"Id", id}, {"Name", entry->company}});
    QJsonObject object{{"attributes", attributes(type, id)}, {"Id", id},
                       {"Name", entry->name()},              {"FirstName", entry->firstName},
                       {"LastName", entry->lastName},        {"Phone", entry->phone},
                       {"MobilePhone", entry->mobile},       {"Email", entry->email}};
    // A lead carries the company's name itself. A contact refers to an account by id, which the
    // client can fetch here in turn, or has a JSON null when it has no company.
    if (type == "Lead")
        object["Company"] = entry->company;
    else
        object["AccountId"] = entry->companyId.isEmpty() ? QJsonValue() : QJsonValue(salesforceId("Account", entry->companyId));
    return fakeAnswer::json(200, object);
}
