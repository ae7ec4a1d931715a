#pragma once

#include "integrations/dynamics365.h"
#include "integrations/freshdesk.h"
#include "integrations/helpdeskconnector.h"
#include "integrations/hubspot.h"
#include "integrations/integrations.h"
#include "integrations/lime.h"
#include "integrations/oauthconnector.h"
#include "integrations/pipedrive.h"
#include "integrations/platformconnector.h"
#include "integrations/salesforce.h"
#include "integrations/supportpal.h"
#include "integrations/zendesk.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The registry ZUVIntegrations is, and the connectors it holds, known to QML
// by their members, so that qmllint checks what views reach on them. The
// platform-kept connectors are named: their detail pages declare them.
struct qmlIntegrations
{
    Q_GADGET
    QML_FOREIGN(zuv::integrations)
    QML_ANONYMOUS
};

struct qmlPlatformConnector
{
    Q_GADGET
    QML_FOREIGN(zuv::platformConnector)
    QML_NAMED_ELEMENT(ZUVPlatformConnector)
    QML_UNCREATABLE("")
};

struct qmlDynamics365
{
    Q_GADGET
    QML_FOREIGN(zuv::dynamics365)
    QML_NAMED_ELEMENT(ZUVDynamics365)
    QML_UNCREATABLE("")
};

struct qmlLime
{
    Q_GADGET
    QML_FOREIGN(zuv::lime)
    QML_NAMED_ELEMENT(ZUVLime)
    QML_UNCREATABLE("")
};

struct qmlHelpdeskConnector
{
    Q_GADGET
    QML_FOREIGN(zuv::helpdeskConnector)
    QML_ANONYMOUS
};

struct qmlZendesk
{
    Q_GADGET
    QML_FOREIGN(zuv::zendesk)
    QML_ANONYMOUS
};

struct qmlSupportpal
{
    Q_GADGET
    QML_FOREIGN(zuv::supportpal)
    QML_ANONYMOUS
};

struct qmlFreshdesk
{
    Q_GADGET
    QML_FOREIGN(zuv::freshdesk)
    QML_ANONYMOUS
};

struct qmlSalesforce
{
    Q_GADGET
    QML_FOREIGN(zuv::salesforce)
    QML_ANONYMOUS
};

struct qmlOauthConnector
{
    Q_GADGET
    QML_FOREIGN(zuv::oauthConnector)
    QML_ANONYMOUS
};

struct qmlHubspot
{
    Q_GADGET
    QML_FOREIGN(zuv::hubspot)
    QML_ANONYMOUS
};

struct qmlPipedrive
{
    Q_GADGET
    QML_FOREIGN(zuv::pipedrive)
    QML_ANONYMOUS
};

} // namespace zuv
