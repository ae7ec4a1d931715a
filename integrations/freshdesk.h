#pragma once

#include "integrations/helpdeskconnector.h"

namespace zuv {

// Looks callers up among the contacts of the company's Freshdesk account,
// with an API key, by phone and mobile number in the international and
// the national form of the user's country code.
class freshdesk : public zuv::helpdeskConnector
{
    Q_OBJECT

public:
    // context must outlive the connector.
    explicit freshdesk(const zuv::integrationsContext& context, QObject* parent = nullptr);

Q_SIGNALS:
    void freshdeskInfoFound(const QString& number, const QString& name, const QString& url, bool autoOpen);
    void freshdeskAuthorizationFinished(bool success);

protected:
    zuvPref::localIntegration* section() const override;
    std::optional<account> searchAccount() const override;
    QUrlQuery searchQuery(const QString& number) const override;
    std::optional<answer> read(const QJsonObject& reply) const override;
    void announceFound(const QString& number, const QString& name, const QString& url, bool autoOpen) override;
    void announceAuthorization(bool success) override;

private:
    zuvPref::freshdeskIntegration* settings() const;
    // The number in the international and the national form of the user's
    // country; a number of another country as it stands.
    QStringList numberForms(const QString& number) const;
};

} // namespace zuv
