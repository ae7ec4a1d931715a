#pragma once

#include "backend/featureservices.h"
#include "integrations/integrations.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// The integrations feature: the connectors' registry, built from the shared
// services with the desktop's browser. QML reaches it as the singleton
// ZUVIntegrations of the module zuv.integrations:
//
//     import zuv.integrations
//     Switch { onToggled: ZUVIntegrations.switchConnector(listRow, checked) }
//     enabled: !ZUVIntegrations.blocked
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; each engine gets that
// one instance and never owns it. Without one, ZUVIntegrations reads as
// null.
class integrationsFeature : public zuv::integrations
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVIntegrations)
    QML_SINGLETON

public:
    explicit integrationsFeature(const featureServices& shared, QObject* parent = nullptr);

    // The instance every engine's ZUVIntegrations is; null: none. A feature
    // that goes takes itself out.
    static void setQmlInstance(integrationsFeature* feature);
    static integrationsFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

} // namespace zuv
