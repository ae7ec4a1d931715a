#pragma once

#include "messaging/voicemail.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The voicemail item as the type ZUVVoicemail of the module zuv.messaging,
// so that the voicemail views declare what they hold and qmllint checks
// every member they reach. Items come from the voicemails manager only.
struct qmlVoicemail
{
    Q_GADGET
    QML_FOREIGN(zuv::voicemail)
    QML_NAMED_ELEMENT(ZUVVoicemail)
    QML_UNCREATABLE("Cannot create type ZUVVoicemail in QML")
};

} // namespace zuv
