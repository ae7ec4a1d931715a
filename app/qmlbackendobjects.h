#pragma once

#include "backend/networkrequest.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// A sent request as the type ZUVNetworkRequest of the module zuv.objects, so
// that a view can await the request a manager hands back (its finished and
// errorOccurred). Views never create one.
struct qmlNetworkRequest
{
    Q_GADGET
    QML_FOREIGN(zuv::networkRequest)
    QML_NAMED_ELEMENT(ZUVNetworkRequest)
    QML_UNCREATABLE("")
};

} // namespace zuv
