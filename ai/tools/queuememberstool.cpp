/*
 * Reports the agents of one queue with the figures the client holds at that moment. invoke
 * resolves the name through toolQueues, walks the queue's member list and answers in the same
 * call; it sends no request itself, so the answer is as fresh as that list.
 */
#include "ai/tools/queuememberstool.h"

#include "ai/tools/toolqueues.h"
#include "ai/tools/toolschema.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"

namespace zuv {

queueMembersTool::queueMembersTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("queue_members"), parent)
    , m_context(context)
{
}

QString queueMembersTool::description() const
{
    return QStringLiteral(
        "Returns the agents (members) of one queue with each agent's authoritative per-agent statistics — the SAME "
        "figures the app shows per member. Requires `queueName` (full name preferred). Returns a JSON object: "
        "`queue` (name), `completed` (total calls the queue answered for the period) and `members` (array of {name, "
        "callsTaken, avgCallLengthSec, paused}). Use this for 'who answered how many' or any per-agent breakdown — "
        "read `callsTaken` directly; do NOT count call records by hand.");
}

QJsonObject queueMembersTool::parameters() const
{
    return toolSchema::object(
        {{toolQueues::nameKey, toolQueues::nameProperty()}},
        {toolQueues::nameKey});
}

void queueMembersTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    // Passed on to the model as it stands when no queue is found.
    QString failure;
    const QSharedPointer<queue> found =
        toolQueues::named(m_context, trimmedText(arguments, toolQueues::nameKey), failure);
    if (!found) {
        Q_EMIT failed(callId, failure);
        return;
    }
    QJsonArray members;
    const zuv::list* agents = found->members();
    for (int row = 0; row < agents->count(); ++row) {
        // The list is generic, so each item is cast; one that is not a queueMember is left out, as
        // the cast gives null for it.
        const auto* agent = qobject_cast<const queueMember*>(agents->itemAt(row));
        if (!agent)
            continue;
        members.append(QJsonObject{{QStringLiteral("name"), agent->name()},
                                   {QStringLiteral("callsTaken"), agent->callsTaken()},
                                   {QStringLiteral("avgCallLengthSec"), agent->avgCallLength()},
                                   {QStringLiteral("paused"), agent->paused()}});
    }
    // `completed` is the queue's own figure and not a sum of the `callsTaken` values above. A
    // queue without agents still succeeds, with an empty `members` array.
    finishWith(callId, QJsonObject{{QStringLiteral("queue"), found->name()},
                                   {QStringLiteral("completed"), found->completed()},
                                   {QStringLiteral("members"), members}});
}

} // namespace zuv
