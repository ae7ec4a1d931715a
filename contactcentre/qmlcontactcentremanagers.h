#pragma once

#include "contactcentre/allcallers.h"
#include "contactcentre/omnigroups.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchatsessions.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The managers ZUVContactCentre holds, known to QML by their members only,
// so that qmllint checks every call a view makes on them.
struct qmlQueues
{
    Q_GADGET
    QML_FOREIGN(zuv::queues)
    QML_ANONYMOUS
};

struct qmlAllCallers
{
    Q_GADGET
    QML_FOREIGN(zuv::allCallers)
    QML_ANONYMOUS
};

struct qmlOmnigroups
{
    Q_GADGET
    QML_FOREIGN(zuv::omnigroups)
    QML_ANONYMOUS
};

struct qmlWebchatSessions
{
    Q_GADGET
    QML_FOREIGN(zuv::webchatSessions)
    QML_ANONYMOUS
};

} // namespace zuv
