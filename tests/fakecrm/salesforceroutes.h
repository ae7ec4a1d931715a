#pragma once

#include "tests/support/fakeanswer.h"
#include "tests/fakecrm/crmrequest.h"

struct crmContext;

// Salesforce as the connector meets it: the device flow and the refresh on
// "/services/oauth2/token", the connect page, the SOSL search and the
// Contact, Lead and Account records.
class salesforceRoutes
{
public:
    static constexpr auto apiPath = "/services/data/v53.0";

    explicit salesforceRoutes(crmContext& context);

    fakeAnswer handle(const crmRequest& request) const;
    // The record id Salesforce shows for a record of the table: a key prefix
    // of its type ("003" Contact, "00Q" Lead, "001" Account) and the id.
    static QString salesforceId(const QString& type, const QString& id);

private:
    fakeAnswer token(const crmRequest& request) const;
    fakeAnswer connect(const crmRequest& request, bool allow) const;
    fakeAnswer search(const crmRequest& request) const;
    fakeAnswer record(const QString& type, const QString& salesforceId) const;
    QJsonObject tokenReply(const QString& access) const;

    crmContext& m_context;
};
