#pragma once

#include "tests/support/fakeanswer.h"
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

    fakeAnswer handle(const crmRequest& request) const;

private:
    fakeAnswer tokenInfo(const QString& token) const;
    fakeAnswer searchContacts(const crmRequest& request) const;
    fakeAnswer company(const crmRequest& request, const QString& id) const;
    static fakeAnswer unauthorized();

    crmContext& m_context;
    oauthPages m_oauth;
};
