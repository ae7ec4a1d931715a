/*
 * Turns a queue name from the model into the queue itself, or into a failure text ready for the
 * answer.
 */
#include "ai/tools/toolqueues.h"

#include "ai/tools/toolschema.h"
#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"

namespace zuv {

QJsonObject toolQueues::nameProperty()
{
    return toolSchema::property(QStringLiteral("string"), QStringLiteral("Name of the queue (full name preferred)."));
}

QSharedPointer<queue> toolQueues::named(const assistantToolContext& context, const QString& name, QString& failure)
{
    if (name.isEmpty()) {
        failure = QStringLiteral("Missing required argument '%1'").arg(nameKey);
        return {};
    }
    // Without a contact centre the result is null and reads as an unmatched name. On success,
    // failure is left untouched.
    QSharedPointer<queue> found =
        context.contactCentre ? context.contactCentre->queuesManager()->findQueue(name) : QSharedPointer<queue>();
    if (!found)
        failure = QStringLiteral("No queue matches '%1'").arg(name);
    return found;
}

} // namespace zuv
