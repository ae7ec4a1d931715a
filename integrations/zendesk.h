#pragma once

#include "integrations/helpdeskconnector.h"

namespace zuv {

// Looks callers up among the users of the company's Zendesk account, with
// the agent's e-mail address and API token.
class zendesk : public zuv::helpdeskConnector
{
    Q_OBJECT

public:
    // context must outlive the connector.
    explicit zendesk(const zuv::integrationsContext& context, QObject* parent = nullptr);

Q_SIGNALS:
    void zendeskInfoFound(const QString& number, const QString& name, const QString& url, bool autoOpen);
    void zendeskAuthorizationFinished(bool success);

protected:
    zuvPref::localIntegration* section() const override;
    std::optional<account> searchAccount() const override;
    QUrlQuery searchQuery(const QString& number) const override;
    std::optional<answer> read(const QJsonObject& reply) const override;
    void announceFound(const QString& number, const QString& name, const QString& url, bool autoOpen) override;
    void announceAuthorization(bool success) override;

private:
    zuvPref::zendeskIntegration* settings() const;
};

} // namespace zuv
