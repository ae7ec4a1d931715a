#pragma once

#include "calls/calls.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The calls manager ZUVCalls holds, named so that a view can declare a
// property of its type and qmllint checks every call made on it.
struct qmlCallsManager
{
    Q_GADGET
    QML_FOREIGN(zuv::calls)
    QML_NAMED_ELEMENT(ZUVCallsManager)
    QML_UNCREATABLE("")
};

} // namespace zuv
