/*
 * Answers a request for one call transcript in two stages: it first establishes that the id
 * belongs to the user, then downloads the transcript and reduces it to JSON. When isLoaded
 * recognises the id from what the client already holds, invoke goes straight to fetch; otherwise
 * findThenFetch asks the platform for recent calls and runs fetch from the reply handler. The
 * callId is carried through the callbacks, so that a late answer or failure still names the
 * invocation it belongs to.
 */
#include "ai/tools/transcriptiongettool.h"

#include "ai/tools/queuetranscripts.h"
#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "base/list.h"
#include "calls/callhistory.h"
#include "calls/transcription.h"
#include "calls/transcriptionmessage.h"
#include "contactcentre/contactcentrefeature.h"
#include "contacts/directoryrequest.h"
#include "messaging/messagingcontext.h"

#include <QJsonDocument>

namespace zuv {

namespace {

const QString idKey = QStringLiteral("transcriptionId");
const QString fetchFailure = QStringLiteral("Failed to fetch transcript");
// Bounds the messages in one answer; the earliest in list order are the ones kept.
constexpr int mostSegments = 150;
// The user's recent calls an id is looked for in, as many as calls_history gives.
constexpr int recentCalls = 100;

} // namespace

transcriptionGetTool::transcriptionGetTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("transcription_get"), parent)
    , m_context(context)
{
}

QString transcriptionGetTool::description() const
{
    return QStringLiteral(
        "Fetches the full transcription of a call from the server. Requires a `transcriptionId` argument — obtain it "
        "from the `transcriptionId` field returned by the calls_history tool (non-empty when a call has a "
        "transcript). Returns a JSON object with `shortSummary`, `longSummary`, `fromQueue` (true for queue calls) "
        "and `messages` (an array of {speaker, text} in spoken order). Use this to answer what was said in a "
        "specific call or to summarize it. Pass `summaryOnly`:true to get only the summaries without the messages — "
        "much cheaper, use it when aggregating or summarizing many calls. When aggregating, request several "
        "transcription_get calls in the SAME turn (in parallel) rather than one per turn, so you don't exhaust the "
        "tool-iteration budget.");
}

QJsonObject transcriptionGetTool::parameters() const
{
    return toolSchema::object(
        {{idKey, toolSchema::property(QStringLiteral("string"), QStringLiteral("Identifier of the transcription to "
                                                                               "fetch."))},
         {QStringLiteral("summaryOnly"),
          toolSchema::property(QStringLiteral("boolean"), QStringLiteral("When true, return only the summaries (omit "
                                                                         "the full messages) — cheaper, for "
                                                                         "aggregating many calls."))}},
        {idKey});
}

void transcriptionGetTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString transcriptId = text(arguments, idKey);
    if (transcriptId.isEmpty()) {
        failMissing(callId, idKey);
        return;
    }
    // An absent or non-boolean value reads as false, so the string "true" still returns the
    // messages.
    const bool summaryOnly = arguments.value(QStringLiteral("summaryOnly")).toBool(false);
    // An id the client knows saves the extra history request; one it does not know is not refused
    // yet, as the local lists may hold only part of the user's calls.
    if (isLoaded(transcriptId))
        fetch(callId, transcriptId, summaryOnly);
    else
        findThenFetch(callId, transcriptId, summaryOnly);
}

bool transcriptionGetTool::isLoaded(const QString& transcriptId) const
{
    // This check comes before the messaging test because it does not need messaging, so a queue
    // call is accepted even when that context is null.
    if (isOwnQueueCall(transcriptId))
        return true;
    if (!m_context.messaging)
        return false;
    if (m_context.messaging->transcriptions()->getById(transcriptId))
        return true;
    // Just the rows already in the list are compared; a call that is not among them is left to
    // findThenFetch.
    const list* history = m_context.messaging->callHistory();
    for (const QSharedPointer<listItem>& item : history->items()) {
        const auto* row = qobject_cast<const callHistory*>(item.data());
        // A row of another class casts to null and is passed over.
        if (row && row->transcriptionId() == transcriptId)
            return true;
    }
    return false;
}

bool transcriptionGetTool::isOwnQueueCall(const QString& transcriptId) const
{
    if (!m_context.queueTranscripts || !m_context.contactCentre)
        return false;
    // The queue is looked up again for each request, so an id handed out earlier stops counting
    // here once its queue is no longer in the contact centre's list.
    const QString queueId = m_context.queueTranscripts->queueOf(transcriptId);
    return !queueId.isEmpty() && m_context.contactCentre->queues()->getById(queueId);
}

void transcriptionGetTool::findThenFetch(const QString& callId, const QString& transcriptId, bool summaryOnly)
{
    // The query asks for at most 100 calls from offset 0 in descending order. A transcript whose
    // call lies outside that window is refused as unknown, even if it exists on the platform.
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest, wireName(), QNetworkAccessManager::GetOperation,
        {QStringLiteral("user"), QStringLiteral("call"), QStringLiteral("history")}, {},
        [this, callId, transcriptId, summaryOnly](networkRequest& reply) {
            // A body that is not the expected JSON ends up as an empty array, because each Qt
            // accessor falls back to an empty value; the call then fails as an unknown id.
            const QJsonArray calls =
                QJsonDocument::fromJson(reply.readAll()).object().value(QStringLiteral("calls")).toArray();
            for (const QJsonValue& call : calls) {
                // Going through QVariant lets a numeric id match as well: 42 becomes "42", where
                // toString on the JSON value itself would give an empty string. A call without an
                // id gives empty text, which cannot match because invoke has already refused an
                // empty transcriptId.
                if (call[QStringLiteral("transcript_id")].toVariant().toString() == transcriptId) {
                    fetch(callId, transcriptId, summaryOnly);
                    return;
                }
            }
            Q_EMIT failed(callId, QStringLiteral("Unknown transcription id '%1' — take it from the `transcriptionId` "
                                                 "of calls_history or queues_history")
                                      .arg(transcriptId));
        },
        {{QStringLiteral("limit"), QString::number(recentCalls)},
         {QStringLiteral("order"), QStringLiteral("DESC")},
         {QStringLiteral("limit_from"), QStringLiteral("0")},
         {QStringLiteral("show"), QStringLiteral("all")}});
    // With no request there is no reply or error signal to wait for, so the failure has to be
    // emitted here.
    if (!sent) {
        Q_EMIT failed(callId, fetchFailure + QStringLiteral(" (not sent)"));
        return;
    }
    // With this as the context object, Qt drops the connection when the tool is destroyed, so the
    // lambda cannot run on a deleted tool.
    connect(sent, &networkRequest::errorOccurred, this, [this, callId](QNetworkReply::NetworkError code) {
        Q_EMIT failed(callId, fetchFailure + QStringLiteral(" (error %1)").arg(int(code)));
    });
}

void transcriptionGetTool::fetch(const QString& callId, const QString& transcriptId, bool summaryOnly)
{
    // The lambda captures summaryOnly alone: resultOf is static and needs nothing from the tool
    // when the reply arrives.
    answerRequest(callId, m_context.rest, QNetworkAccessManager::GetOperation,
                  {QStringLiteral("transcript"), transcriptId}, {}, fetchFailure,
                  [summaryOnly](networkRequest& reply) { return resultOf(reply.readAll(), summaryOnly); });
}

QJsonObject transcriptionGetTool::resultOf(const QByteArray& reply, bool summaryOnly)
{
    // A copy of the tool's own: the opened transcripts stay as the user left them.
    transcription transcript;
    // Malformed JSON becomes a null document, whose object() is empty, so parseFromJSON then works
    // on an object without keys.
    transcript.parseFromJSON(QJsonDocument::fromJson(reply).object());
    QJsonObject result{{idKey, transcript.id()},
                       {QStringLiteral("fromQueue"), transcript.hasQueueId()},
                       {QStringLiteral("shortSummary"), transcript.shortSummary().summary()},
                       {QStringLiteral("longSummary"), transcript.longSummary().summary()}};
    // In this form the messages and truncated keys are absent, not empty, which keeps it distinct
    // from a transcript without messages.
    if (summaryOnly)
        return result;
    QJsonArray messages;
    bool truncated = false;
    for (const QSharedPointer<listItem>& item : transcript.messages()->items()) {
        // The limit is tested before each append, so truncated means that at least one more item
        // followed the 150th message. A transcript of exactly 150 messages leaves it false; one of
        // 151 returns 150 and sets it to true.
        if (messages.size() == mostSegments) {
            truncated = true;
            break;
        }
        const auto* segment = qobject_cast<const transcriptionMessage*>(item.data());
        if (segment)
            messages.append(QJsonObject{{QStringLiteral("speaker"), segment->speakerId()},
                                        {QStringLiteral("text"), segment->text()}});
    }
    result.insert(QStringLiteral("messages"), messages);
    result.insert(QStringLiteral("truncated"), truncated);
    return result;
}

} // namespace zuv
