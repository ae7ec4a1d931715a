/*
 * Fetches the user's own call history from the platform and reshapes it for the model. invoke
 * settles the filter and the limit before it sends anything, and a bad filter fails the call while
 * a bad limit falls back to the default. The base class sends the request and calls rowsOf with
 * the body once the reply arrives. Each record passes through the application's own history row
 * type, so the model gets that type's reading of the fields and not the raw record.
 */
#include "ai/tools/callshistorytool.h"

#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "calls/callhistory.h"
#include "messaging/messagingcontext.h"

#include <QJsonDocument>

namespace zuv {

namespace {

constexpr int defaultLimit = 40;
constexpr int mostCalls = 100;
// The first entry is the default filter, so "all" has to stay in front. The failure text lists the
// entries in this order.
const QStringList filters{QStringLiteral("all"), QStringLiteral("missed"), QStringLiteral("incoming"),
                          QStringLiteral("outgoing"), QStringLiteral("internal")};

} // namespace

callsHistoryTool::callsHistoryTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("calls_history"), parent)
    , m_context(context)
{
}

QString callsHistoryTool::description() const
{
    return QStringLiteral(
        "Fetches the CURRENT USER'S OWN recent calls (personal call history / CDR — NOT calls handled by a queue; use "
        "queues_history for those). Fetches from the server, so it returns the requested count regardless of what "
        "the UI has loaded. Optional `limit` (default 40, max 100) and `show` (one of "
        "all/missed/incoming/outgoing/internal, default all). Returns a JSON array, newest first, of objects with: "
        "`date` (ISO 8601), `direction`, `disposition` (call outcome), `remoteName`, `remoteNumber`, `durationSec`, "
        "`section`, and `transcriptionId`/`transcriptionStatus` (non-empty when a transcript exists — fetch it with "
        "transcription_get). Use this to answer about or summarize the user's recent/missed calls.");
}

QJsonObject callsHistoryTool::parameters() const
{
    return toolSchema::object(
        {{QStringLiteral("limit"),
          toolSchema::property(QStringLiteral("integer"),
                               QStringLiteral("Maximum number of records to return (default 40, max 100)."))},
         {QStringLiteral("show"),
          toolSchema::property(QStringLiteral("string"),
                               QStringLiteral("Filter: all, missed, incoming, outgoing or internal (default all)."))}});
}

int callsHistoryTool::limit(const QJsonObject& arguments)
{
    // A missing limit, or one that is not a JSON number, such as "20" in quotes, reads as 40.
    const double asked = arguments.value(QStringLiteral("limit")).toDouble(defaultLimit);
    // Fractions and values below one count as mistakes and give the default, while a whole number
    // that is too large is cut to the maximum: 2.5 and 0 give 40, 250 gives 100, 60 stays 60.
    if (asked != double(qint64(asked)) || asked < 1)
        return defaultLimit;
    return asked > mostCalls ? mostCalls : int(asked);
}

void callsHistoryTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    QString show = trimmedText(arguments, QStringLiteral("show")).toLower();
    // A value that is not a string reads as empty too, so a filter of 5 means "all" and does not
    // fail.
    if (show.isEmpty())
        show = filters.first();
    if (!filters.contains(show)) {
        Q_EMIT failed(callId, QStringLiteral("Argument 'show' must be one of: ") + filters.join(QStringLiteral(", ")));
        return;
    }
    // The answer comes later, from the reply. The builder may use this tool then, because the base
    // class ties the connection to the tool's lifetime.
    answerRequest(callId, m_context.rest, QNetworkAccessManager::GetOperation,
                  {QStringLiteral("user"), QStringLiteral("call"), QStringLiteral("history")},
                  {{QStringLiteral("limit"), QString::number(limit(arguments))},
                   {QStringLiteral("order"), QStringLiteral("DESC")},
                   {QStringLiteral("limit_from"), QStringLiteral("0")},
                   {QStringLiteral("show"), show}},
                  QStringLiteral("Failed to fetch call history"),
                  [this](networkRequest& reply) { return rowsOf(reply.readAll()); });
}

QJsonArray callsHistoryTool::rowsOf(const QByteArray& reply) const
{
    // Looked up when the reply is read, not when the request was sent; null without a messaging
    // context.
    const callsContext* rows = m_context.messaging ? m_context.messaging->callsContext() : nullptr;
    QJsonArray calls;
    // A body that is not JSON, or has no "calls" array, yields no records, so the model gets "[]".
    // The order is the server's, asked for as DESC above, and nothing is sorted here.
    for (const QJsonValue& record : QJsonDocument::fromJson(reply).object().value(QStringLiteral("calls")).toArray()) {
        if (!record.isObject())
            continue;
        // A new row for each record, so that no field of one call carries over into the next.
        callHistory row(rows, true);
        row.parseFromJSON(record.toObject());
        calls.append(QJsonObject{{QStringLiteral("date"), row.callDate().toString(Qt::ISODate)},
                                 {QStringLiteral("direction"), row.direction()},
                                 {QStringLiteral("disposition"), row.disposition()},
                                 {QStringLiteral("remoteName"), row.remoteName()},
                                 {QStringLiteral("remoteNumber"), row.remoteNumber()},
                                 {QStringLiteral("durationSec"), row.billsec()},
                                 {QStringLiteral("section"), row.sectionName()},
                                 {QStringLiteral("transcriptionId"), row.transcriptionId()},
                                 {QStringLiteral("transcriptionStatus"), row.transcriptionStatus()}});
    }
    return calls;
}

} // namespace zuv
