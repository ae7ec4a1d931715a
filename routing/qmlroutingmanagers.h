#pragma once

#include "routing/automations.h"
#include "routing/callflowcontrol.h"
#include "routing/openinghours.h"
#include "routing/soundfiles.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The managers ZUVRouting holds, known to QML by their members only, so
// that qmllint checks every call a view makes on them.
struct qmlCallFlowControl
{
    Q_GADGET
    QML_FOREIGN(zuv::callFlowControl)
    QML_ANONYMOUS
};

struct qmlAutomations
{
    Q_GADGET
    QML_FOREIGN(zuv::automations)
    QML_ANONYMOUS
};

struct qmlSoundFiles
{
    Q_GADGET
    QML_FOREIGN(zuv::soundFiles)
    QML_ANONYMOUS
};

struct qmlOpeningHours
{
    Q_GADGET
    QML_FOREIGN(zuv::openingHours)
    QML_ANONYMOUS
};

} // namespace zuv
