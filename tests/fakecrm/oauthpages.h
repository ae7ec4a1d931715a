#pragma once

#include "tests/support/fakeanswer.h"
#include "tests/fakecrm/crmrequest.h"

#include <QJsonObject>

#include <optional>

struct crmContext;

// The parts of the authorization-code flow that HubSpot and Pipedrive share:
// the consent page, its "Allow", the token endpoint, and the pages that
// record addresses open in a browser.
class oauthPages
{
public:
    oauthPages(crmContext& context, const QString& family);

    // The consent page, its "Allow" and the token endpoint at tokenPath;
    // nothing for other requests.
    std::optional<fakeAnswer> route(const crmRequest& request, const QString& tokenPath,
                                    const QJsonObject& extra = {}) const;
    // GET authorize: a code at once with auto-approval, else a page with "Allow"
    // (a link to allowPath with the same query); an error page for an unknown client.
    fakeAnswer consent(const crmRequest& request, const QString& allowPath) const;
    // GET allow: the redirect with the code and the request's state.
    fakeAnswer allow(const crmRequest& request) const;
    // POST token: the authorization_code and refresh_token grants; extra
    // fields go into every token reply.
    fakeAnswer token(const crmRequest& request, const QJsonObject& extra = {}) const;
    // The client a token request presents: in the form body, or as Basic credentials.
    static QPair<QString, QString> presentedClient(const crmRequest& request);

    // A record's page for the browser; 404 when the id is unknown.
    static fakeAnswer recordPage(const crmContext& context, const QString& service, const QString& id);
    // An HTML page with a title and a paragraph (both escaped).
    static fakeAnswer page(int status, const QString& title, const QString& text, const QString& link = {},
                          const QString& linkText = {});
    static fakeAnswer oauthError(int status, const QString& error, const QString& description);

private:
    QString refusal(const crmRequest& request) const;

    crmContext& m_context;
    QString m_family;
};
