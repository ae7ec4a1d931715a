#pragma once

#include "tests/support/fakeanswer.h"
#include "tests/fakecrm/crmrequest.h"
#include "tests/fakecrm/oauthpages.h"

struct crmContext;

// Pipedrive as the connector meets it: the consent page, the token endpoint
// (its reply names the company's API domain) and the person search there.
class pipedriveRoutes
{
public:
    explicit pipedriveRoutes(crmContext& context);

    fakeAnswer handle(const crmRequest& request) const;

private:
    fakeAnswer searchPersons(const crmRequest& request) const;

    crmContext& m_context;
    oauthPages m_oauth;
};
