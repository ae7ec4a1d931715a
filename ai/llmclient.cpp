/*
 * Carries a conversation turn through a loop: prompt() posts the history, onPromptReply() sorts
 * the reply into failure, final answer or tool batch, and once the batch has its results
 * continueAfterTools() posts the next request under the same turn id. m_inFlight holds the state
 * of that loop, and m_busy admits one turn at a time. Signals and tools can call back into this
 * object before they return, so several steps check the turn again with isCurrent() before they go
 * on. Queries and model lists use the same network manager but leave the turn's state alone.
 */
#include "ai/llmclient.h"

#include "ai/llmfailure.h"
#include "ai/llmtool.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

namespace zuv {

namespace {

const QString userRole = QStringLiteral("user");
const QString assistantRole = QStringLiteral("assistant");

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A reply that grows past the bound is aborted and marked, so that its
// failure reads as too large rather than as a network fault.
void boundReply(QNetworkReply* reply)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // abort() emits finished() before it returns, so the mark must be set first for
        // readReply() to see it. A reply that has already finished is left alone here; readReply()
        // measures its body again.
        if (received > llmClient::maxReplyBytes && reply->isRunning()) {
            reply->setProperty(llmFailure::oversizedProperty, true);
            reply->abort();
        }
    });
}

} // namespace

llmClient::llmClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_apiKey(apiKey)
    , m_model(model)
{
    m_network.setTransferTimeout(defaultTransferTimeout);
}

llmClient::~llmClient()
{
    // The manager takes its open replies with it; none may reach this half-destroyed object.
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>())
        disconnect(reply, nullptr, this, nullptr);
}

QString llmClient::prompt(const QString& text)
{
    if (m_busy)
        return QString();
    m_busy = true;
    m_history.append({userRole, text});
    cutHistory();
    // Marks the last history entry as still without an answer, which lets dropUnansweredPrompt()
    // take it back if the turn fails.
    m_awaitingAnswer = true;
    const QString id = newId();
    m_inFlight = pendingPrompt();
    m_inFlight.promptId = id;
    sendRequest(buildConversationRequest(), id);
    return id;
}

QString llmClient::query(const QString& systemText, const QString& text)
{
    if (text.isEmpty())
        return QString();
    const QString id = newId();
    QNetworkReply* reply = post(buildQueryRequest(systemText, text));
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] { onQueryReply(reply, id); });
    return id;
}

void llmClient::clearConversation()
{
    m_history.clear();
    resetPending();
}

void llmClient::abandon(const QString& reason)
{
    if (!m_busy)
        return;
    const QString id = m_inFlight.promptId;
    const QList<toolCall> calls = m_inFlight.calls;
    for (const toolCall& call : calls) {
        if (isCurrent(id) && isUnanswered(call.callId)) {
            // Stored directly rather than through recordToolResult(), which would send the next
            // request once the last open call had its result.
            m_inFlight.results.insert(call.callId, {call.callId, call.name, "Error: " + reason, true});
            Q_EMIT toolFinished(id, call.callId, call.name, "Error: " + reason);
        }
    }
    if (isCurrent(id))
        failPrompt(id, reason);
}

void llmClient::registerTool(llmTool* tool)
{
    if (!tool)
        return;
    tool->setParent(this);
    m_tools.append(tool);
    connect(tool, &llmTool::finished, this, &llmClient::onToolFinished);
    connect(tool, &llmTool::failed, this, &llmClient::onToolFailed);
}

QList<llmTool*> llmClient::takeTools()
{
    const QList<llmTool*> taken = m_tools;
    m_tools.clear();
    for (llmTool* tool : taken) {
        disconnect(tool, nullptr, this, nullptr);
        tool->setParent(nullptr);
    }
    return taken;
}

void llmClient::listModels()
{
    QNetworkReply* reply = m_network.get(createRequest(modelsUrl()));
    boundReply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onModelsReply(reply); });
}

void llmClient::setMaxHistoryMessages(int count)
{
    if (count > 0)
        m_maxHistoryMessages = count;
}

void llmClient::setMaxToolContinuations(int count)
{
    if (count > 0)
        m_maxToolContinuations = count;
}

void llmClient::setMaxTokens(int count)
{
    if (count > 0)
        m_maxTokens = count;
}

void llmClient::setTransferTimeout(int ms)
{
    if (ms > 0)
        m_network.setTransferTimeout(ms);
}

void llmClient::setToolTimeout(int ms)
{
    if (ms > 0)
        m_toolTimeout = ms;
}

void llmClient::onToolConfirmed(const QString& callId, bool approved)
{
    const toolCall* found = findCall(callId);
    // Taking the id out of the set makes the first answer count: a second one for the same call
    // finds nothing to remove and is dropped.
    if (!found || !m_awaitingConfirmation.remove(callId))
        return;
    // A copy, because found points into m_inFlight.calls, which continueAfterTools() clears when
    // this call's result completes the batch.
    const toolCall call = *found;
    if (!approved) {
        recordToolResult(callId, QStringLiteral("The user declined this action"), true);
        return;
    }
    if (llmTool* tool = findTool(call.name))
        invokeTool(tool, call);
    else
        recordToolResult(callId, QStringLiteral("Error: unknown tool '%1'").arg(call.name), true);
}

// An answer that comes after the call's time limit, or a second time, finds the call already
// answered or gone and is dropped.
void llmClient::onToolFinished(const QString& callId, const QString& result)
{
    if (isUnanswered(callId))
        recordToolResult(callId, result, false);
}

void llmClient::onToolFailed(const QString& callId, const QString& error)
{
    if (isUnanswered(callId))
        recordToolResult(callId, "Error: " + error, true);
}

// The request is taken by value so that the tools can be written into it, and the reply's handler
// keeps that same object: a tool batch needs the request as sent to build the next one on it.
void llmClient::sendRequest(QJsonObject request, const QString& promptId)
{
    if (!m_tools.isEmpty())
        addTools(request, m_tools);
    QNetworkReply* reply = post(request);
    m_promptReply = reply;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, promptId, request] { onPromptReply(reply, promptId, request); });
}

QNetworkReply* llmClient::post(const QJsonObject& request)
{
    QNetworkReply* reply = m_network.post(createRequest(endpointUrl(request)), compact(request));
    boundReply(reply);
    return reply;
}

void llmClient::onPromptReply(QNetworkReply* reply, const QString& promptId, const QJsonObject& request)
{
    reply->deleteLater();
    if (m_promptReply == reply)
        m_promptReply = nullptr;
    // A reply to a prompt that was cleared or replaced meanwhile.
    if (!isCurrent(promptId))
        return;
    const replyOutcome outcome = readReply(reply);
    if (!outcome.error.isEmpty()) {
        failPrompt(promptId, outcome.error);
        return;
    }
    const QString reason = stopReason(outcome.object);
    const QString cutShort = cutShortError(reason);
    if (!cutShort.isEmpty()) {
        failPrompt(promptId, cutShort);
        return;
    }
    // A reason such as "function_call" goes on to the tool calls; "STOP" contains neither word and
    // ends the turn with the reply's text.
    if (!reason.contains(QLatin1String("tool")) && !reason.contains(QLatin1String("function"))) {
        finishPrompt(promptId, parseText(outcome.object));
        return;
    }
    const QList<toolCall> calls = parseToolCalls(outcome.object);
    // A batch without calls would record no result and so leave the turn waiting; the reply's text
    // is taken as the answer instead.
    if (calls.isEmpty()) {
        finishPrompt(promptId, parseText(outcome.object));
        return;
    }
    // Checked before the batch runs: a batch past the limit must not act.
    if (m_inFlight.iterations >= m_maxToolContinuations) {
        // With the default limit of 10, ten batches run with iterations at 0 to 9; the eleventh
        // reply that asks for tools finds 10 and fails the turn.
        failPrompt(promptId, QStringLiteral("Tool iteration limit reached (%1); the tools the model asked for "
                                            "last were not run")
                                 .arg(m_maxToolContinuations));
        return;
    }
    startToolBatch(request, outcome.object, calls);
}

void llmClient::onQueryReply(QNetworkReply* reply, const QString& id)
{
    reply->deleteLater();
    const replyOutcome outcome = readReply(reply);
    const QString error = outcome.error.isEmpty() ? cutShortError(stopReason(outcome.object)) : outcome.error;
    if (!error.isEmpty())
        Q_EMIT queryFailed(id, error);
    else
        Q_EMIT queryFinished(id, parseText(outcome.object));
}

void llmClient::onModelsReply(QNetworkReply* reply)
{
    reply->deleteLater();
    const replyOutcome outcome = readReply(reply);
    Q_EMIT listModelsFinished(outcome.error.isEmpty() ? parseModels(outcome.object) : QStringList());
}

llmClient::replyOutcome llmClient::readReply(QNetworkReply* reply) const
{
    if (reply->error() != QNetworkReply::NoError || reply->property(llmFailure::oversizedProperty).toBool())
        return {{}, llmFailure::describe(reply, m_apiKey)};
    // One byte more than the limit is asked for, so that a body of exactly 16777216 bytes passes
    // while a longer one shows as 16777217 and is refused.
    const QByteArray body = reply->read(maxReplyBytes + 1);
    if (body.size() > maxReplyBytes) {
        reply->setProperty(llmFailure::oversizedProperty, true);
        return {{}, llmFailure::describe(reply, m_apiKey)};
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return {{}, llmFailure::unreadable(reply, body.size())};
    return {document.object(), QString()};
}

QString llmClient::cutShortError(const QString& reason)
{
    if (reason == QLatin1String(truncatedReason))
        return QStringLiteral("Response truncated (max_tokens reached)");
    if (reason == QLatin1String(incompleteReason))
        return QStringLiteral("The model's answer was incomplete");
    return QString();
}

void llmClient::startToolBatch(const QJsonObject& request, const QJsonObject& reply, const QList<toolCall>& calls)
{
    const QString promptId = m_inFlight.promptId;
    m_inFlight.request = request;
    m_inFlight.response = reply;
    m_inFlight.calls = calls;
    m_inFlight.results.clear();
    // Ids a, b, a make two pending results, and continueAfterTools() later gives the result of a
    // to both of its calls. The count is complete before the first tool runs, so one that answers
    // at once cannot end the batch while other ids are open.
    QSet<QString> ids;
    for (const toolCall& call : calls)
        ids.insert(call.callId);
    // Calls that share an id share one result.
    m_inFlight.pending = int(ids.size());
    for (const toolCall& call : calls) {
        // A tool that answers at once may have ended the batch, or the turn.
        if (!isCurrent(promptId) || m_inFlight.calls.isEmpty())
            return;
        if (isUnanswered(call.callId) && !m_awaitingConfirmation.contains(call.callId))
            runCall(call);
    }
}

void llmClient::runCall(const toolCall& call)
{
    Q_EMIT toolStarted(call.callId, call.name);
    llmTool* tool = findTool(call.name);
    if (!tool) {
        recordToolResult(call.callId, QStringLiteral("Error: unknown tool '%1'").arg(call.name), true);
    } else if (tool->requiresConfirmation()) {
        // Entered before the signal, so that a handler that answers at once finds the call waiting
        // in onToolConfirmed().
        m_awaitingConfirmation.insert(call.callId);
        Q_EMIT toolConfirmationRequested(call.callId, call.name, tool->confirmationText(call.arguments));
    } else {
        invokeTool(tool, call);
    }
}

// The time limit starts here, so the user's time to confirm does not count. It is set before
// invoke(), which may answer at once. The timer is not stopped when the tool answers; it checks
// turn, batch and call when it fires, because a later batch could use the same call id.
void llmClient::invokeTool(llmTool* tool, const toolCall& call)
{
    const QString promptId = m_inFlight.promptId;
    const int batch = m_inFlight.iterations;
    const QString callId = call.callId;
    QTimer::singleShot(m_toolTimeout, this, [this, promptId, batch, callId] {
        if (isCurrent(promptId) && m_inFlight.iterations == batch && isUnanswered(callId))
            recordToolResult(callId, QStringLiteral("Error: the tool did not answer in time"), true);
    });
    tool->invoke(call.callId, call.arguments);
}

void llmClient::finishPrompt(const QString& promptId, const QString& answer)
{
    if (m_awaitingAnswer)
        m_history.append({assistantRole, answer});
    m_awaitingAnswer = false;
    m_busy = false;
    // Emptied before the signal, so that a prompt its handler starts keeps its own.
    m_inFlight = pendingPrompt();
    m_awaitingConfirmation.clear();
    Q_EMIT promptFinished(promptId, answer);
}

void llmClient::failPrompt(const QString& promptId, const QString& error)
{
    // Unlike finishPrompt(), this signals while the turn is still busy, so a prompt() from the
    // handler returns an empty id. A handler that clears the conversation first can start a new
    // turn, which the check below then leaves untouched.
    Q_EMIT promptFailed(promptId, error);
    if (isCurrent(promptId))
        resetPending();
}

void llmClient::resetPending()
{
    dropUnansweredPrompt();
    m_inFlight = pendingPrompt();
    m_awaitingConfirmation.clear();
    m_awaitingAnswer = false;
    m_busy = false;
    abortPromptReply();
}

void llmClient::dropUnansweredPrompt()
{
    if (m_awaitingAnswer && !m_history.isEmpty() && m_history.last().role == userRole)
        m_history.removeLast();
}

// Called right after the user's text is appended, so the loop stops at that text at the latest.
// With a limit of 4 and the roles user, assistant, user, assistant, user, the size gives a cut of
// 1; that entry is the assistant's, so the cut moves to 2 and three entries stay, starting with
// the user.
void llmClient::cutHistory()
{
    qsizetype cut = 0;
    if (m_history.size() > m_maxHistoryMessages)
        cut = m_history.size() - m_maxHistoryMessages;
    while (cut < m_history.size() && m_history.at(cut).role != userRole)
        ++cut;
    m_history.remove(0, cut);
}

llmTool* llmClient::findTool(const QString& name) const
{
    for (llmTool* tool : m_tools) {
        if (tool->name() == name)
            return tool;
    }
    return nullptr;
}

const llmClient::toolCall* llmClient::findCall(const QString& callId) const
{
    for (const toolCall& call : m_inFlight.calls) {
        if (call.callId == callId)
            return &call;
    }
    return nullptr;
}

bool llmClient::isCurrent(const QString& promptId) const
{
    return m_busy && !promptId.isEmpty() && m_inFlight.promptId == promptId;
}

bool llmClient::isUnanswered(const QString& callId) const
{
    return m_busy && findCall(callId) && !m_inFlight.results.contains(callId);
}

void llmClient::recordToolResult(const QString& callId, const QString& content, bool isError)
{
    const toolCall* call = findCall(callId);
    const QString name = call ? call->name : QString();
    const QString promptId = m_inFlight.promptId;
    m_inFlight.results.insert(callId, {callId, name, content, isError});
    m_awaitingConfirmation.remove(callId);
    m_inFlight.pending = qMax(0, m_inFlight.pending - 1);
    // If a handler of the signal brings in another call's result, the inner call may already send
    // the next request. The batch number has then moved on, and this outer call must not send it
    // again.
    const int batch = m_inFlight.iterations;
    Q_EMIT toolFinished(promptId, callId, name, content);
    // A handler of the signal may have cleared the conversation.
    if (isCurrent(promptId) && m_inFlight.iterations == batch && m_inFlight.pending == 0)
        continueAfterTools();
}

void llmClient::continueAfterTools()
{
    ++m_inFlight.iterations;
    QList<toolResult> results;
    results.reserve(m_inFlight.calls.size());
    for (const toolCall& call : std::as_const(m_inFlight.calls))
        results.append(m_inFlight.results.value(call.callId));
    const QJsonObject next = appendToolResults(m_inFlight.request, m_inFlight.response, results);
    // Emptied only after the next request is built from them; a late tool answer then matches no
    // call.
    m_inFlight.calls.clear();
    m_inFlight.results.clear();
    sendRequest(next, m_inFlight.promptId);
}

void llmClient::abortPromptReply()
{
    if (QNetworkReply* reply = m_promptReply.data()) {
        m_promptReply = nullptr;
        // abort() emits finished() at once; without the disconnect, onPromptReply() would be
        // entered from within the reset. That handler would have released the reply, so it is done
        // here.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace zuv
