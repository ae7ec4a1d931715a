#pragma once

#include "calls/calls.h"
#include "calls/callscontext.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

// The calls feature: the call list with its views, the phone devices and
// caller-ID numbers and their selections (the context it derives from), and
// the calls manager that fills them. QML reaches it as the singleton
// ZUVCalls of the module zuv.calls:
//
//     import zuv.calls
//     ListView { model: ZUVCalls.calls }
//     onClicked: ZUVCalls.callsManager.call(number)
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; engines never own it.
class callsFeature : public zuv::callsContext
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVCalls)
    QML_SINGLETON
    // Dialling, answering, the merge partners, the end notices.
    Q_PROPERTY(zuv::calls* callsManager READ callsManager CONSTANT)

public:
    // See callsContext for what may be null.
    callsFeature(const featureServices& shared, const neighbours& around, QObject* parent = nullptr);
    ~callsFeature() override;

    // The instance every engine's ZUVCalls is; null: none. A feature that
    // goes takes itself out.
    static void setQmlInstance(callsFeature* feature);
    static callsFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::calls* callsManager() { return &m_callsManager; }

private:
    zuv::calls m_callsManager;
};

} // namespace zuv
