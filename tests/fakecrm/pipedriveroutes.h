#pragma once

#include "tests/fakecrm/crmanswer.h"
#include "tests/fakecrm/crmrequest.h"
#include "tests/fakecrm/oauthpages.h"

struct crmContext;

// Pipedrive as the connector meets it: the consent page, the token endpoint
// (its reply names the company's API domain) and the person search there.
class pipedriveRoutes
{
public:
    explicit pipedriveRoutes(crmContext& context);

    crmAnswer handle(const crmRequest& request) const;

private:
    crmAnswer searchPersons(const crmRequest& request) const;

    crmContext& m_context;
    oauthPages m_oauth;
};
