/*
 * Builds a JSON array from the contact centre's queue list at the moment of the call and answers
 * with it before invoke() returns. parameters() declares an object without properties, so invoke()
 * leaves its arguments unread. Nothing is kept between calls: the stored context is the only
 * state, and a later call walks the list again.
 */
#include "ai/tools/queuesstatustool.h"

#include "ai/tools/toolschema.h"
#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"

namespace zuv {

queuesStatusTool::queuesStatusTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("queues_status"), parent)
    , m_context(context)
{
}

QString queuesStatusTool::description() const
{
    return QStringLiteral(
        "Returns a live snapshot of every call queue the user can see. Takes no arguments. Returns a JSON array of "
        "queue objects with fields: `name`, `number`, `waiting` (callers currently in queue), `agentsAvailable` and "
        "`agentsTotal` (queue members), `avgWaitSec` (average wait in seconds), `longestWaitSec` (longest current "
        "wait in seconds), `completed` and `abandoned` (calls for the period), and `loggedIn` (whether the current "
        "user is joined to the queue). These are the queue's authoritative aggregated statistics — the SAME "
        "numbers the app's queue statistics show. For any 'how many calls were answered / completed / abandoned / "
        "are waiting' question, read `completed`/`abandoned`/`waiting` here; do NOT count call records by hand. Use "
        "this for queue load, volumes, wait times and staffing.");
}

QJsonObject queuesStatusTool::parameters() const
{
    return toolSchema::object({});
}

void queuesStatusTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    QJsonArray shown;
    // Without a contact centre the pointer stays null, the loop below ends before its first pass
    // and the call is answered with an empty array, not with a failure.
    const zuv::list* all = m_context.contactCentre ? m_context.contactCentre->queues() : nullptr;
    for (int row = 0; all && row < all->count(); ++row) {
        const auto* item = qobject_cast<const queue*>(all->itemAt(row));
        // The cast gives null for an empty row as well as for an object of another type, so this
        // test has to come before isHidden(). Skipped rows leave no gap: three rows with the
        // second hidden give an array of two.
        if (!item || item->isHidden())
            continue;
        // The keys are the ones description() promises the model, so both have to change together.
        // loggedIn is derived: true as soon as ownMember() is not null.
        shown.append(QJsonObject{{QStringLiteral("name"), item->name()},
                                 {QStringLiteral("number"), item->number()},
                                 {QStringLiteral("waiting"), item->waiting()},
                                 {QStringLiteral("agentsAvailable"), item->memberAvailable()},
                                 {QStringLiteral("agentsTotal"), item->memberTotal()},
                                 {QStringLiteral("avgWaitSec"), item->waitAvg()},
                                 {QStringLiteral("longestWaitSec"), item->longestWaitingSecs()},
                                 {QStringLiteral("completed"), item->completed()},
                                 {QStringLiteral("abandoned"), item->abandoned()},
                                 {QStringLiteral("loggedIn"), !item->ownMember().isNull()}});
    }
    finishWith(callId, shown);
}

} // namespace zuv
