#pragma once

#include "integrations/dynamics365.h"
#include "integrations/integrations.h"
#include "integrations/lime.h"
#include "integrations/platformconnector.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The connectors' registry, for its list rows and probe answers, and the
// platform-kept connectors whose saves the detail pages wait for, as types of
// the module com.integrations. The application owns them.
struct qmlIntegrations
{
    Q_GADGET
    QML_FOREIGN(zuv::integrations)
    QML_NAMED_ELEMENT(ZUVIntegrations)
    QML_UNCREATABLE("")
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

} // namespace zuv
