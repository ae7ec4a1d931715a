#pragma once

#include "messaging/recording.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The call recording as the type ZUVRecording of the module zuv.messaging,
// so that the recording views declare what they hold and qmllint checks
// every member they reach. Recordings come from the recordings manager only.
struct qmlRecording
{
    Q_GADGET
    QML_FOREIGN(zuv::recording)
    QML_NAMED_ELEMENT(ZUVRecording)
    QML_UNCREATABLE("Cannot create type ZUVRecording in QML")
};

} // namespace zuv
