/*
 * Fetches the latest call records of the selected queues and shapes them for the model. invoke
 * turns the optional name into queue ids, bounds the limit and sends one request. records runs on
 * the reply, names each record's queue from the client's list and hands the pair of transcript id
 * and queue id to the context's queueTranscripts.
 */
#include "ai/tools/queueshistorytool.h"

#include "ai/tools/queuetranscripts.h"
#include "ai/tools/toolqueues.h"
#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuehistory.h"

#include <QJsonDocument>

#include <algorithm>

namespace zuv {

namespace {

const QString limitKey = QStringLiteral("limit");
// The description repeats both figures and the schema text repeats the default, so a change here
// must be made there too.
constexpr int defaultLimit = 40;
constexpr int maxLimit = 100;

// An invalid date gives an empty string, so the record keeps its `date` key.
QString isoDate(const QDateTime& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

queuesHistoryTool::queuesHistoryTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("queues_history"), parent)
    , m_context(context)
{
}

QString queuesHistoryTool::description() const
{
    return QStringLiteral(
        "Fetches call records (CDR) for the QUEUES — calls that went through a queue, NOT the current user's own "
        "calls (use calls_history for those). Optional `queueName` filters to one queue (substring match); omit it "
        "for all visible queues. Optional `limit` (default 40, max 100). Returns a JSON array of objects with: "
        "`date`, `queue` (name), `srcNumber`, `dstNumber`, `disposition`, `answeredBy`, `waitSec`, `talkSec`, and "
        "`transcriptionId`/`transcriptionStatus` (non-empty when the queue call was transcribed — fetch the "
        "transcript with transcription_get). Use this to inspect or list individual queue calls and to reach their "
        "transcripts. Do NOT use it to count totals (e.g. how many were answered today) — it returns only the most "
        "recent `limit` records and may not cover a whole day; for counts and volumes use queues_status instead.");
}

QJsonObject queuesHistoryTool::parameters() const
{
    // No list of required names is passed, as both arguments may be left out.
    return toolSchema::object(
        {{toolQueues::nameKey, toolSchema::property(QStringLiteral("string"),
                                             QStringLiteral("Optional queue name (substring) to filter by."))},
         {limitKey, toolSchema::property(QStringLiteral("integer"),
                                         QStringLiteral("Maximum number of records (default 40)."))}});
}

// The ids of the queues the name selects: the queue of exactly that name
// when there is one, else every queue whose name or number contains it;
// every queue for an empty name.
QStringList queuesHistoryTool::selectedIds(const QString& name) const
{
    // Kept apart so that exact matches win: with queues "Sales" and "Sales North", "sales" gives
    // only the first, while "sal" gives both. Queues whose names differ only in case are all exact
    // and all returned.
    QStringList exact;
    QStringList partial;
    const zuv::list* all = m_context.contactCentre ? m_context.contactCentre->queues() : nullptr;
    for (int row = 0; all && row < all->count(); ++row) {
        const auto* item = qobject_cast<const queue*>(all->itemAt(row));
        if (!item)
            continue;
        if (name.isEmpty())
            partial << item->id();
        else if (item->name().compare(name, Qt::CaseInsensitive) == 0)
            exact << item->id();
        else if (item->matchesSearch(name))
            partial << item->id();
    }
    return exact.isEmpty() ? partial : exact;
}

void queuesHistoryTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString name = trimmedText(arguments, toolQueues::nameKey);
    int limit = integer(arguments, limitKey, defaultLimit);
    // Zero and negative values fall back to the default and large ones are cut: 0 and -5 give 40,
    // 25 stays 25, 500 gives 100.
    limit = limit <= 0 ? defaultLimit : std::min(limit, maxLimit);
    const QStringList ids = selectedIds(name);
    // Without a name, no ids means there are no queues to show, which is a valid empty answer;
    // with a name it is a mismatch the model is told of. Returning here also keeps a request
    // without a `queues[]` filter from being sent.
    if (ids.isEmpty()) {
        if (name.isEmpty())
            finishWith(callId, QJsonArray());
        else
            Q_EMIT failed(callId, QStringLiteral("No queue matches '%1'").arg(name));
        return;
    }
    apiUrl::queryItems query{{QStringLiteral("limit"), QString::number(limit)},
                             {QStringLiteral("limit_from"), QStringLiteral("0")},
                             {QStringLiteral("order"), QStringLiteral("DESC")}};
    // The key is repeated for each id, so three queues add three items to the query.
    for (const QString& id : ids)
        query.append({QStringLiteral("queues[]"), id});
    answerRequest(callId, m_context.rest, QNetworkAccessManager::GetOperation,
                  {QStringLiteral("queue"), QStringLiteral("cdr")}, query,
                  QStringLiteral("Failed to fetch queue history"),
                  [this](networkRequest& reply) { return records(reply); });
}

QJsonValue queuesHistoryTool::records(networkRequest& reply) const
{
    // Looked up again when the reply arrives, as the queue list may have changed since the ids
    // were chosen; a record whose queue is not found stays in the answer with an empty `queue`.
    const zuv::list* all = m_context.contactCentre ? m_context.contactCentre->queues() : nullptr;
    QJsonArray result;
    const QJsonArray cdr = QJsonDocument::fromJson(reply.readAll()).object().value(QStringLiteral("cdr")).toArray();
    for (const QJsonValue& element : cdr) {
        queueHistory row;
        row.parseFromJSON(element.toObject());
        const auto* owner = all ? qobject_cast<const queue*>(all->getById(row.queueId()).data()) : nullptr;
        // Done before the answer goes out, so the pair is already handed over when the model asks
        // for one of these transcripts. Without queueTranscripts the records are listed all the
        // same.
        if (m_context.queueTranscripts)
            m_context.queueTranscripts->remember(row.transcriptionId(), row.queueId());
        result.append(QJsonObject{{QStringLiteral("date"), isoDate(row.callDate())},
                                  {QStringLiteral("queue"), owner ? owner->name() : QString()},
                                  {QStringLiteral("srcNumber"), row.srcNumber()},
                                  {QStringLiteral("dstNumber"), row.dstNumber()},
                                  {QStringLiteral("disposition"), row.disposition()},
                                  {QStringLiteral("answeredBy"), row.answeredBy()},
                                  {QStringLiteral("waitSec"), row.waitTime()},
                                  {QStringLiteral("talkSec"), row.talkTime()},
                                  {QStringLiteral("transcriptionId"), row.transcriptionId()},
                                  {QStringLiteral("transcriptionStatus"), row.transcriptionStatus()}});
    }
    return result;
}

} // namespace zuv
