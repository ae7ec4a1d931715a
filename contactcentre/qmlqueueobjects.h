#pragma once

#include "contactcentre/queue.h"
#include "contactcentre/queuecaller.h"
#include "contactcentre/queuemember.h"

// qqml.h: Qt 6.4's QML_FOREIGN needs more than qqmlregistration.h declares.
#include <QtQml/qqml.h>

namespace zuv {

// The queue item as the type ZUVQueue of the module zuv.contactcentre, which the
// queue views import for its member orders. Queues come from the queues
// manager only.
struct qmlQueue
{
    Q_GADGET
    QML_FOREIGN(zuv::queue)
    QML_NAMED_ELEMENT(ZUVQueue)
    QML_UNCREATABLE("Cannot create type ZUVQueue in QML")
};

// A waiting caller and an agent, typed for the queue views' rows.
struct qmlQueueCaller
{
    Q_GADGET
    QML_FOREIGN(zuv::queueCaller)
    QML_NAMED_ELEMENT(ZUVQueueCaller)
    QML_UNCREATABLE("Cannot create type ZUVQueueCaller in QML")
};

struct qmlQueueMember
{
    Q_GADGET
    QML_FOREIGN(zuv::queueMember)
    QML_NAMED_ELEMENT(ZUVQueueMember)
    QML_UNCREATABLE("Cannot create type ZUVQueueMember in QML")
};

} // namespace zuv
