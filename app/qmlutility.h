#pragma once

#include "base/utility.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The utility functions as QML's singleton ZUVUtility (module zuv.utility).
struct qmlUtility
{
    Q_GADGET
    QML_FOREIGN(zuv::utility)
    QML_NAMED_ELEMENT(ZUVUtility)
    QML_SINGLETON
};

} // namespace zuv
