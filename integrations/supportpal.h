#pragma once

#include "integrations/helpdeskconnector.h"

namespace zuv {

// Looks callers up among the users of the company's SupportPal
// installation, with an API token; national numbers are searched in the
// international form of the user's country code.
class supportpal : public zuv::helpdeskConnector
{
    Q_OBJECT

public:
    // context must outlive the connector.
    explicit supportpal(const zuv::integrationsContext& context, QObject* parent = nullptr);

Q_SIGNALS:
    void supportpalInfoFound(const QString& number, const QString& name, const QString& url, bool autoOpen);
    void supportpalAuthorizationFinished(bool success);

protected:
    zuvPref::localIntegration* section() const override;
    std::optional<account> searchAccount() const override;
    QUrlQuery searchQuery(const QString& number) const override;
    std::optional<answer> read(const QJsonObject& reply) const override;
    void announceFound(const QString& number, const QString& name, const QString& url, bool autoOpen) override;
    void announceAuthorization(bool success) override;

private:
    zuvPref::supportpalIntegration* settings() const;
};

} // namespace zuv
