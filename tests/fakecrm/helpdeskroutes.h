#pragma once

#include "tests/support/fakeanswer.h"
#include "tests/fakecrm/crmrequest.h"

struct crmContext;

// One of the helpdesks ("supportpal", "freshdesk", "zendesk") as its
// connector meets it: a user search with Basic authentication and the
// person's page. The credentials it takes are "user:password" as the
// Authorization header carries them (Base64-decoded).
class helpdeskRoutes
{
public:
    helpdeskRoutes(crmContext& context, const QString& family);

    // The credentials each helpdesk takes until a test sets others.
    static QString defaultCredentials(const QString& family);

    fakeAnswer handle(const crmRequest& request) const;
    void setCredentials(const QString& credentials) { m_credentials = credentials; }
    QString credentials() const { return m_credentials; }

private:
    fakeAnswer supportpal(const crmRequest& request) const;
    fakeAnswer freshdesk(const crmRequest& request) const;
    fakeAnswer zendesk(const crmRequest& request) const;
    fakeAnswer unauthorized() const;

    crmContext& m_context;
    QString m_family;
    QString m_credentials;
};
