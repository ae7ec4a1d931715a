#pragma once

#include "ai/ai.h"
#include "ai/airoom.h"
#include "ai/assistant.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The engine's front object, which views name and call but never make.
struct qmlAi
{
    Q_GADGET
    QML_FOREIGN(zuv::ai)
    QML_NAMED_ELEMENT(ZUVAiEngine)
    QML_UNCREATABLE("Cannot create type ZUVAiEngine in QML")
};

// The assistant panel's module.
struct qmlAssistant
{
    Q_GADGET
    QML_FOREIGN(zuv::assistant)
    QML_NAMED_ELEMENT(ZUVAssistant)
    QML_UNCREATABLE("Cannot create type ZUVAssistant in QML")
};

// The pinned AI room's sender and counter.
struct qmlAiRoom
{
    Q_GADGET
    QML_FOREIGN(zuv::aiRoom)
    QML_NAMED_ELEMENT(ZUVAiRoom)
    QML_UNCREATABLE("Cannot create type ZUVAiRoom in QML")
};

} // namespace zuv
