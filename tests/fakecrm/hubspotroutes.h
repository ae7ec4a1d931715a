#pragma once

#include "tests/fakecrm/crmanswer.h"
#include "tests/fakecrm/crmrequest.h"
#include "tests/fakecrm/oauthpages.h"

struct crmContext;

// HubSpot as the connector meets it: the consent page, the token endpoint,
// the token's account data, the contact search and the company record.
class hubspotRoutes
{
public:
    static constexpr int hubId = 1234567;
    static constexpr int userId = 7654321;

    explicit hubspotRoutes(crmContext& context);

    crmAnswer handle(const crmRequest& request) const;

private:
    crmAnswer tokenInfo(const QString& token) const;
    crmAnswer searchContacts(const crmRequest& request) const;
    crmAnswer company(const crmRequest& request, const QString& id) const;
    static crmAnswer unauthorized();

    crmContext& m_context;
    oauthPages m_oauth;
};
