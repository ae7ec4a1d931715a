/*
 * Lets tool calls wait for an assistant's asynchronous answers: a started request is noted with
 * its call id, and the assistant's finished or failed signal later looks it up and ends the call.
 */
#include "ai/tools/aiquerytool.h"

namespace zuv {

aiQueryTool::aiQueryTool(const QString& name, const chatToolContext& context, outcomeSignal finishedSignal,
                         outcomeSignal failedSignal, QObject* parent)
    : assistantTool(name, parent)
    , m_assistant(context.assistant)
{
    // Without an assistant nothing is connected, so no parked request would be answered.
    if (!m_assistant)
        return;
    connect(m_assistant, finishedSignal, this,
            [this](const QString& requestId, const QString& text) { answer(requestId, text, false); });
    connect(m_assistant, failedSignal, this,
            [this](const QString& requestId, const QString& error) { answer(requestId, error, true); });
}

void aiQueryTool::await(const QString& callId, const QString& requestId, const QString& refusal)
{
    if (requestId.isEmpty()) {
        Q_EMIT failed(callId, refusal);
        return;
    }
    // Must be noted before the answer arrives, or the answer is dropped as unknown.
    m_pendingRequests.insert(requestId, callId);
}

void aiQueryTool::failEmpty(const QString& callId, const QString& key)
{
    Q_EMIT failed(callId, QStringLiteral("Missing or empty required argument '%1'").arg(key));
}

void aiQueryTool::answer(const QString& requestId, const QString& text, bool failure)
{
    // Taking the entry out ends a call at most once; request ids not noted here give an empty id
    // and are ignored.
    const QString callId = m_pendingRequests.take(requestId);
    if (callId.isEmpty())
        return;
    if (failure)
        Q_EMIT failed(callId, text);
    else
        Q_EMIT finished(callId, text);
}

} // namespace zuv
