#pragma once

#include "integrations/platformconnector.h"

namespace zuv {

// Lime CRM through the platform: the caller's number goes to the look-up in
// its international form, as the call shows it.
class lime : public zuv::platformConnector
{
    Q_OBJECT

public:
    // context must outlive the connector.
    explicit lime(const zuv::integrationsContext& context, QObject* parent = nullptr);

protected:
    zuvPref::platformIntegration* section() const override;
    QString queryNumber(const QString& reduced) const override;
    QString recordSite() const override;
};

} // namespace zuv
