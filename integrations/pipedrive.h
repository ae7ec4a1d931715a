#pragma once

#include "integrations/oauthconnector.h"

namespace zuvPref {
class pipedriveIntegration;
} // namespace zuvPref

namespace zuv {

// The Pipedrive connector: signs in to the user's Pipedrive company (consent
// in the browser, the redirect through the platform's relay to a local
// listener), keeps the access token fresh, looks a caller's number up among
// the company's persons on the API address the token reply names, remembers
// the answers per number and reports a found person; a trigger of the
// call-change rule opens the person's page. Switching the section on signs
// nobody in: the views and the next login call authorize. The bearer token
// and the pages opened stay on https hosts under the configured Pipedrive
// domain.
class pipedrive : public zuv::oauthConnector
{
    Q_OBJECT

public:
    // context must outlive the connector.
    explicit pipedrive(const zuv::integrationsContext& context, QObject* parent = nullptr);
    ~pipedrive() override;

protected:
    zuvPref::oauthIntegration* sectionOf(zuvPref::user& account) const override;
    bool mayCarryToken(const QUrl& address) const override;
    QUrl searchAddress(const QString& cleaned) const override;
    void readSearch(const QJsonObject& answer, const lookup& running) override;
    bool readyToSearch() const override;
    void forgetAccount() override;

private:
    zuvPref::pipedriveIntegration* settings() const;
    void takeTokenReply(const QVariantMap& values);
    QString apiAddress(const QString& path) const;
    // An https address on a host under the configured Pipedrive domain.
    static bool isPipedriveAddress(const QUrl& address);
};

} // namespace zuv
