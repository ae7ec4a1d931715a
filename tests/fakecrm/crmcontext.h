#pragma once

#include "tests/fakecrm/crmrecords.h"
#include "tests/fakecrm/oauthgrants.h"

#include <QHash>
#include <QString>

// What the fake services share: the people, the OAuth state and where each
// family is reached.
struct crmContext
{
    crmRecords records;
    oauthGrants grants;
    // family -> "https://127.0.0.1:<port>"
    QHash<QString, QString> baseUrls;
    // When set, Pipedrive's api_domain and Salesforce's instance_url name it
    // instead of the fake's own address (a hostile reply for the connectors' tests).
    QString apiDomainOverride;

    QString baseUrl(const QString& family) const { return baseUrls.value(family); }
    QString apiDomain(const QString& family) const
    {
        return apiDomainOverride.isEmpty() ? baseUrl(family) : apiDomainOverride;
    }
};
