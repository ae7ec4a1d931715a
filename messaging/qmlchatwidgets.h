#pragma once

#include "messaging/emojimodel.h"
#include "messaging/linkpreview.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The emoji categories of the chat's picker as the type EmojiModel of the
// module zuv.messaging; the main window makes the one instance the chat views share.
struct qmlEmojiModel
{
    Q_GADGET
    QML_FOREIGN(zuv::emojiModel)
    QML_NAMED_ELEMENT(EmojiModel)
};

// A web link's preview, made by each preview bubble.
struct qmlLinkPreview
{
    Q_GADGET
    QML_FOREIGN(zuv::linkPreview)
    QML_NAMED_ELEMENT(LinkPreview)
};

} // namespace zuv
