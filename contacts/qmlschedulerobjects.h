#pragma once

#include "contacts/scheduler.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The planned-presence scheduler as the type ZUVScheduler of the module
// zuv.contacts, which the calendar views import for its view modes. The
// directory feature holds the one scheduler.
struct qmlScheduler
{
    Q_GADGET
    QML_FOREIGN(zuv::scheduler)
    QML_NAMED_ELEMENT(ZUVScheduler)
    QML_UNCREATABLE("Cannot create type Scheduler in QML")
};

} // namespace zuv
