#pragma once

#include "integrations/oauthconnector.h"

#include <memory>

namespace zuv {

// The HubSpot connector: signs in to the user's HubSpot account (consent in
// the browser, the redirect to a local listener), keeps the access token
// fresh, looks a caller's number up among the contacts (with the contact's
// company), remembers the answers per number and reports a found contact;
// a trigger of the call-change rule opens the contact's page. Switching the
// section on signs in at once. The service's addresses are deployment
// values; the bearer token goes only to the API host, and only pages of the
// web application host are opened.
class hubspot : public zuv::oauthConnector
{
    Q_OBJECT

public:
    // context must outlive the connector.
    explicit hubspot(const zuv::integrationsContext& context, QObject* parent = nullptr);
    ~hubspot() override;

protected:
    zuvPref::oauthIntegration* sectionOf(zuvPref::user& account) const override;
    bool mayCarryToken(const QUrl& address) const override;
    QUrl searchAddress(const QString& cleaned) const override;
    void readSearch(const QJsonObject& answer, const lookup& running) override;
    void signedIn() override;
    void forgetAccount() override;

private:
    struct contact;

    void getCompanyDetails(const std::shared_ptr<contact>& found);
    void contactSearchCompleted(const contact& found);
    QString recordUrl(const QString& contactId) const;
    bool isOwnPage(const QUrl& address) const;

    QUrl m_apiUrl;
    QUrl m_appUrl;
    QString m_userId;
    QString m_hubId;
};

} // namespace zuv
