#pragma once

#include "media/player.h"
#include "media/recorder.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The media layer's items as QML's ZUVPlayer and ZUVRecorder of the module
// zuv.components, which this layer's items back.
struct qmlPlayer
{
    Q_GADGET
    QML_FOREIGN(zuv::player)
    QML_NAMED_ELEMENT(ZUVPlayer)
};

struct qmlRecorder
{
    Q_GADGET
    QML_FOREIGN(zuv::recorder)
    QML_NAMED_ELEMENT(ZUVRecorder)
};

} // namespace zuv
