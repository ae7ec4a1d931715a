/*
 * Reports the transcripts held by the messaging context as a JSON array, built and passed to
 * finishWith before invoke returns. A missing messaging context gives an empty array, not a
 * failure, so the model cannot tell it from an empty list.
 */
#include "ai/tools/transcriptionslisttool.h"

#include "ai/tools/toolschema.h"
#include "base/list.h"
#include "calls/transcription.h"
#include "messaging/messagingcontext.h"

namespace zuv {

transcriptionsListTool::transcriptionsListTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("transcriptions_list"), parent)
    , m_context(context)
{
}

QString transcriptionsListTool::description() const
{
    return QStringLiteral(
        "Returns ONLY the transcripts already opened/cached in the UI (often just a handful) — it is NOT a list of "
        "recent transcripts and must not be used to find or summarize 'the latest N transcripts'. For that, use "
        "queues_history or calls_history with limit N, then transcription_get on the records that have a "
        "transcriptionId. Takes no arguments. Returns a JSON array of objects with `transcriptionId`, `fromQueue` and "
        "`summary`.");
}

QJsonObject transcriptionsListTool::parameters() const
{
    // Even without members this is a complete object schema: properties is empty and
    // additionalProperties is false, so it admits no argument.
    return toolSchema::object({});
}

void transcriptionsListTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    QJsonArray transcripts;
    // The null list is handled by the loop condition, which tests cached before it calls count.
    const list* cached = m_context.messaging ? m_context.messaging->transcriptions() : nullptr;
    for (int row = 0; cached && row < cached->count(); ++row) {
        const auto* transcript = qobject_cast<const transcription*>(cached->itemAt(row));
        // Skipping an item of another class can leave the array shorter than the list, so
        // positions in the two need not agree.
        if (!transcript)
            continue;
        // The short summary is preferred and the long one stands in when it is empty; if both are
        // empty, summary is sent as empty text.
        const QString shortSummary = transcript->shortSummary().summary();
        transcripts.append(QJsonObject{
            {QStringLiteral("transcriptionId"), transcript->id()},
            {QStringLiteral("fromQueue"), transcript->hasQueueId()},
            {QStringLiteral("summary"),
             shortSummary.isEmpty() ? transcript->longSummary().summary() : shortSummary}});
    }
    finishWith(callId, transcripts);
}

} // namespace zuv
