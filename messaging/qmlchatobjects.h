#pragma once

#include "messaging/chat.h"
#include "messaging/chatmessage.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The chat room and message as the types ZUVChat and ZUVChatMessage of the
// module zuv.messaging, so that the chat views declare what they hold and
// qmllint checks every member they reach. Rooms and messages come from the
// chats manager only.
struct qmlChat
{
    Q_GADGET
    QML_FOREIGN(zuv::chat)
    QML_NAMED_ELEMENT(ZUVChat)
    QML_UNCREATABLE("Cannot create type ZUVChat in QML")
};

// The message's base, so that its members are known where a message is.
struct qmlChatMessageBase
{
    Q_GADGET
    QML_FOREIGN(zuv::chatMessageBase)
    QML_ANONYMOUS
};

struct qmlChatMessage
{
    Q_GADGET
    QML_FOREIGN(zuv::chatMessage)
    QML_NAMED_ELEMENT(ZUVChatMessage)
    QML_UNCREATABLE("Cannot create type ZUVChatMessage in QML")
};

} // namespace zuv
