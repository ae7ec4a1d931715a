#pragma once

#include "ai/tools/assistanttoolcontext.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class queue;

// The queue a model names, looked up as the queue views' search finds it:
// the first queue of that name, ignoring case, else the first whose name
// or number contains the text; hidden queues included.
class toolQueues
{
public:
    // The argument that names the queue.
    static inline const QString nameKey = QStringLiteral("queueName");
    // Its schema.
    static QJsonObject nameProperty();

    // The queue for the trimmed name; null with failure set to what the
    // model is told when the name is empty or matches no queue.
    static QSharedPointer<zuv::queue> named(const assistantToolContext& context, const QString& name,
                                            QString& failure);
};

} // namespace zuv
