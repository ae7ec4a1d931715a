#pragma once

#include "settings/oauthintegration.h"

namespace zuvPref {

// Settings of the Pipedrive connector, kept under the record's key
// "pipedriveIntegration". Switching it off forgets its sign-in.
class pipedriveIntegration : public oauthIntegration
{
    Q_OBJECT
    // The connector's on switch; switching it off also empties refreshToken
    // and apiDomain. (Calls through a zuv::listItem pointer reach the list
    // item's plain setter instead.)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY dataChanged)
    // Company API address that Pipedrive's token reply names.
    Q_PROPERTY(QString apiDomain READ apiDomain WRITE setApiDomain NOTIFY dataChanged)

public:
    pipedriveIntegration();

    void setEnabled(bool on);
    QString apiDomain() const { return m_apiDomain; }
    void setApiDomain(const QString& value);

private:
    QString m_apiDomain;
};

} // namespace zuvPref
