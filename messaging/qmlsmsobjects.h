#pragma once

#include "messaging/messagetemplate.h"
#include "messaging/smsdestination.h"
#include "messaging/smsmessage.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The sent SMS, its recipients and the message templates as types of the
// module zuv.messaging, so that the SMS views declare what they hold and qmllint
// checks every member they reach. They come from their managers only.
struct qmlSmsMessage
{
    Q_GADGET
    QML_FOREIGN(zuv::smsMessage)
    QML_NAMED_ELEMENT(ZUVSmsMessage)
    QML_UNCREATABLE("Cannot create type ZUVSmsMessage in QML")
};

struct qmlSmsDestination
{
    Q_GADGET
    QML_FOREIGN(zuv::smsDestination)
    QML_NAMED_ELEMENT(ZUVSmsDestination)
    QML_UNCREATABLE("Cannot create type ZUVSmsDestination in QML")
};

struct qmlMessageTemplate
{
    Q_GADGET
    QML_FOREIGN(zuv::messageTemplate)
    QML_NAMED_ELEMENT(ZUVMessageTemplate)
    QML_UNCREATABLE("Cannot create type ZUVMessageTemplate in QML")
};

} // namespace zuv
