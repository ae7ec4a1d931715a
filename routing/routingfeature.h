#pragma once

#include "backend/featureservices.h"
#include "routing/automations.h"
#include "routing/callflowcontrol.h"
#include "routing/openinghours.h"
#include "routing/routingcontext.h"
#include "routing/soundfiles.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

class settings;

// The company's call routing: the call-flow switches, the sound files and
// the opening-hours routings with their selections (the context it derives
// from), and the managers of switches, automations, sound files and opening
// hours, all built from the shared services. QML reaches it as the
// singleton ZUVRouting of the module zuv.routing:
//
//     import zuv.routing
//     ListView { model: ZUVRouting.cfc }
//     onClicked: ZUVRouting.selectedCfc = listItem
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; engines never own it.
class routingFeature : public zuv::routingContext
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVRouting)
    QML_SINGLETON
    Q_PROPERTY(zuv::callFlowControl* callFlowControlManager READ callFlowControlManager CONSTANT)
    Q_PROPERTY(zuv::automations* automationsManager READ automationsManager CONSTANT)
    // The sound files' search, voices and text-to-speech.
    Q_PROPERTY(zuv::soundFiles* soundFilesManager READ soundFilesManager CONSTANT)
    Q_PROPERTY(zuv::openingHours* openingHoursManager READ openingHoursManager CONSTANT)

public:
    // See routingContext for what may be null.
    routingFeature(const featureServices& shared, const neighbours& around, QObject* parent = nullptr);
    ~routingFeature() override;

    // The instance every engine's ZUVRouting is; null: none. A feature that
    // goes takes itself out.
    static void setQmlInstance(routingFeature* feature);
    static routingFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::callFlowControl* callFlowControlManager() { return &m_callFlowControl; }
    zuv::automations* automationsManager() { return &m_automations; }
    zuv::soundFiles* soundFilesManager() { return &m_soundFilesManager; }
    zuv::openingHours* openingHoursManager() { return &m_openingHours; }

private:
    zuv::callFlowControl m_callFlowControl;
    zuv::automations m_automations;
    zuv::soundFiles m_soundFilesManager;
    zuv::openingHours m_openingHours;
};

} // namespace zuv
