#pragma once

#include "contactcentre/webchathistory.h"
#include "contactcentre/webchatlistitem.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The web chat items as the chat views hold them, typed so that qmllint
// checks what the views read; they come from the sessions manager only.
struct qmlWebchatListItem
{
    Q_GADGET
    QML_FOREIGN(zuv::webchatListItem)
    QML_ANONYMOUS
};

struct qmlWebchatSession
{
    Q_GADGET
    QML_FOREIGN(zuv::webchatSession)
    QML_NAMED_ELEMENT(ZUVWebchatSession)
    QML_UNCREATABLE("Cannot create type ZUVWebchatSession in QML")
};

struct qmlWebchatHistory
{
    Q_GADGET
    QML_FOREIGN(zuv::webchatHistory)
    QML_NAMED_ELEMENT(ZUVWebchatHistory)
    QML_UNCREATABLE("Cannot create type ZUVWebchatHistory in QML")
};

struct qmlWebchatMessage
{
    Q_GADGET
    QML_FOREIGN(zuv::webchatMessage)
    QML_NAMED_ELEMENT(ZUVWebchatMessage)
    QML_UNCREATABLE("Cannot create type ZUVWebchatMessage in QML")
};

} // namespace zuv
