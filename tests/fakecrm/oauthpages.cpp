/*
 * Serves the browser and token steps of the authorization-code flow for one service family, with
 * the grants kept in the shared crmContext. route sends a request to consent, allow or token and
 * leaves others to the caller. consent shows a link that carries the same query to allow, which
 * issues the code and redirects to the client; token then trades that code, or a refresh token,
 * through the context's grants. The static helpers build pages and error replies that other
 * services can use without an object.
 */
#include "tests/fakecrm/oauthpages.h"

#include "tests/fakecrm/crmcontext.h"

#include <QUrl>
#include <QUrlQuery>

oauthPages::oauthPages(crmContext& context, const QString& family)
    : m_context(context)
    , m_family(family)
{
}

std::optional<fakeAnswer> oauthPages::route(const crmRequest& request, const QString& tokenPath,
                                            const QJsonObject& extra) const
{
    if (request.is("GET", "/oauth/authorize"))
        return consent(request, "/oauth/authorize/allow");
    if (request.is("GET", "/oauth/authorize/allow"))
        return allow(request);
    if (request.is("POST", tokenPath))
        return token(request, extra);
    return std::nullopt;
}

// Returns the text for the error page, or an empty string when the request may go on. Callers
// answer a problem with a page of status 400 and do not redirect.
QString oauthPages::refusal(const crmRequest& request) const
{
    if (!m_context.grants.knowsClient(m_family, request.query("client_id")))
        return QStringLiteral("Unknown client_id: no application of this service has it.");
    // StrictMode makes a malformed address invalid, where the default mode would try to repair it.
    // A missing one is invalid too.
    const QUrl redirect(request.query("redirect_uri"), QUrl::StrictMode);
    if (!redirect.isValid() || (redirect.scheme() != "http" && redirect.scheme() != "https"))
        return QStringLiteral("redirect_uri is missing or not an http(s) address.");
    if (request.query("response_type") != "code")
        return QStringLiteral("response_type must be code.");
    if (!request.query("code_challenge").isEmpty() && request.query("code_challenge_method") != "S256")
        return QStringLiteral("code_challenge_method must be S256.");
    return QString();
}

fakeAnswer oauthPages::consent(const crmRequest& request, const QString& allowPath) const
{
    const QString problem = refusal(request);
    if (!problem.isEmpty())
        return page(400, "Authorization failed", problem);
    if (m_context.grants.autoApprove())
        return allow(request);
    // The link repeats the raw query, still encoded as it came, so that allow sees the same
    // client, redirect address, state and challenge.
    return page(200, "Allow access?",
                QStringLiteral("The application %1 asks to read your contacts (scope: %2).")
                    .arg(request.query("client_id"), request.query("scope")),
                allowPath + '?' + request.raw().query, "Allow");
}

fakeAnswer oauthPages::allow(const crmRequest& request) const
{
    // Checked again because this address can be opened directly, without the consent page before
    // it.
    const QString problem = refusal(request);
    if (!problem.isEmpty())
        return page(400, "Authorization failed", problem);
    QUrl target(request.query("redirect_uri"));
    // Starts from the query that redirect_uri already has, so that its own items survive: "?x=1"
    // becomes "?x=1&code=...".
    QUrlQuery query(target);
    // QUrlQuery expects encoded values, so the code and the state are encoded first:
    // hubspot/code-1 travels as hubspot%2Fcode-1, and a "+" in the state does not turn into a
    // space at the client. The code is bound to redirect_uri as text, which the token request must
    // repeat exactly.
    query.addQueryItem("code", QString::fromLatin1(QUrl::toPercentEncoding(
                                   m_context.grants.issueCode(m_family, request.query("client_id"),
                                                              request.query("redirect_uri"),
                                                              request.query("code_challenge")))));
    // The state as it came, so that the client's own check can compare it.
    if (!request.query("state").isNull())
        query.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(request.query("state"))));
    target.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return fakeAnswer::redirect(target.toEncoded());
}

// A client_id in the body wins over Basic credentials. Only the first colon separates, so
// "app:a:b" gives the id "app" and the secret "a:b".
QPair<QString, QString> oauthPages::presentedClient(const crmRequest& request)
{
    const QString basic = request.basicCredentials();
    if (!basic.isEmpty() && request.param("client_id").isEmpty())
        return {basic.section(':', 0, 0), basic.section(':', 1)};
    return {request.param("client_id"), request.param("client_secret")};
}

fakeAnswer oauthPages::token(const crmRequest& request, const QJsonObject& extra) const
{
    const auto [id, secret] = presentedClient(request);
    const QString grantType = request.param("grant_type");
    oauthGrants::outcome result;
    if (grantType == "authorization_code")
        result = m_context.grants.exchangeCode(m_family, request.param("code"), {id, secret},
                                               request.param("redirect_uri"), request.param("code_verifier"));
    else if (grantType == "refresh_token")
        result = m_context.grants.refresh(m_family, request.param("refresh_token"), {id, secret});
    else
        result = {"unsupported_grant_type", "grant_type must be authorization_code or refresh_token", {}};
    // A wrong client gets 401, the other errors 400.
    if (!result.error.isEmpty())
        return oauthError(result.error == "invalid_client" ? 401 : 400, result.error, result.description);
    // The extra fields go in first, so the token fields set below replace an extra one of the same
    // name.
    QJsonObject reply = extra;
    reply["access_token"] = result.granted.access;
    reply["refresh_token"] = result.granted.refresh;
    reply["expires_in"] = result.granted.expiresIn;
    reply["token_type"] = "bearer";
    return fakeAnswer::json(200, reply);
}

// Asks for no token, since a browser opens this address without one.
fakeAnswer oauthPages::recordPage(const crmContext& context, const QString& service, const QString& id)
{
    const std::optional<crmRecords::person> found = context.records.byId(id);
    if (!found)
        return page(404, service, "No record " + id + ".");
    return page(200, found->name(),
                QStringLiteral("%1 record %2: %3, %4, %5").arg(service, id, found->company, found->phone, found->email));
}

fakeAnswer oauthPages::page(int status, const QString& title, const QString& text, const QString& link,
                           const QString& linkText)
{
    // arg with both texts fills the places in one pass, so a "%2" inside the title is not taken
    // for a placeholder.
    QString body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                  "<body><h1>%1</h1><p>%2</p>")
                       .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    // The one-pass arg matters here as well: an encoded link can contain "%2F", whose "%2" a
    // chained arg would replace with the link text. Escaping turns the "&" between query items
    // into "&amp;", which the browser turns back.
    if (!link.isEmpty())
        body += QStringLiteral("<p><a id=\"allow\" href=\"%1\">%2</a></p>").arg(link.toHtmlEscaped(), linkText);
    return fakeAnswer::html(status, body + "</body></html>");
}

fakeAnswer oauthPages::oauthError(int status, const QString& error, const QString& description)
{
    return fakeAnswer::json(status, QJsonObject{{"error", error}, {"error_description", description}});
}
