#pragma once

#include "integrations/platformconnector.h"

namespace zuv {

// Microsoft Dynamics 365 through the platform: the caller's number goes to
// the look-up in its national form, without the country code.
class dynamics365 : public zuv::platformConnector
{
    Q_OBJECT

public:
    // context must outlive the connector.
    explicit dynamics365(const zuv::integrationsContext& context, QObject* parent = nullptr);

protected:
    zuvPref::platformIntegration* section() const override;
    QString queryNumber(const QString& reduced) const override;
    QString recordSite() const override;
};

} // namespace zuv
