/*
 * Translates between the base client's neutral types and the JSON of the OpenAI Responses API. A
 * request carries its turns in "input", and a reply is a list of typed items in "output", from
 * which text and function calls are picked by type. A continuation appends that whole list and the
 * tool results to the previous input. Whether the model reasons decides which options a request
 * may carry, so the check is made wherever such an option is set.
 */
#include "ai/openaiclient.h"

#include "ai/llmtool.h"
#include "ai/llmwire.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace zuv {

namespace {

constexpr double requestTemperature = 0.2;

// Also serves as the predicate for the stop reason, so that it and the call parser agree on what
// counts as a call.
bool isFunctionCall(const QJsonValue& item)
{
    return item.toObject().value(QLatin1String("type")).toString() == QLatin1String("function_call");
}

} // namespace

OpenAIClient::OpenAIClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent)
    : llmClient(baseUrl, apiKey, model, parent)
{
}

bool OpenAIClient::isReasoningModel(const QString& model)
{
    // Only the beginning of the name counts: "o3-mini" matches, "gpt-4o" does not. A new reasoning
    // family has to be added here, or its requests would carry a temperature and not ask for
    // encrypted reasoning.
    for (const char* prefix : {"o1", "o3", "o4", "gpt-5"}) {
        if (model.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QUrl OpenAIClient::endpointUrl(const QJsonObject& request) const
{
    Q_UNUSED(request)
    return llmWire::address(baseUrl(), QStringLiteral("/responses"));
}

QUrl OpenAIClient::modelsUrl() const
{
    return llmWire::address(baseUrl(), QStringLiteral("/models"));
}

QNetworkRequest OpenAIClient::createRequest(const QUrl& url) const
{
    return llmWire::bearerRequest(url, apiKey());
}

QJsonObject OpenAIClient::baseRequest(const QString& instructions) const
{
    // With "store" off there is no server-side conversation to refer to, which is why
    // continuations resend everything.
    QJsonObject request{{QStringLiteral("model"), model()}, {QStringLiteral("store"), false}};
    if (!isReasoningModel(model()))
        request.insert(QStringLiteral("temperature"), requestTemperature);
    if (!instructions.isEmpty())
        request.insert(QStringLiteral("instructions"), instructions);
    return request;
}

QJsonObject OpenAIClient::buildConversationRequest() const
{
    QJsonArray input;
    for (const message& entry : history())
        input.append(QJsonObject{{QStringLiteral("role"), entry.role}, {QStringLiteral("content"), entry.content}});
    QJsonObject request = baseRequest(systemPrompt());
    request.insert(QStringLiteral("input"), input);
    // Nothing is stored by the service, so the reasoning items a reply holds
    // are accepted back in the continuation only with their encrypted
    // content, which must be asked for. Other models refuse the option.
    if (isReasoningModel(model()))
        request.insert(QStringLiteral("include"), QJsonArray{QStringLiteral("reasoning.encrypted_content")});
    return request;
}

QJsonObject OpenAIClient::buildQueryRequest(const QString& systemText, const QString& text) const
{
    QJsonObject request = baseRequest(systemText);
    // Here the input is a plain string, not an array. Appending tool results reads the input as an
    // array and would lose this text, so a query request is not fit for a continuation.
    request.insert(QStringLiteral("input"), text);
    return request;
}

// Joins the text parts of all message items in order, without a separator. Reasoning items,
// function calls and parts of other types are skipped; a reply without text gives an empty string.
QString OpenAIClient::parseText(const QJsonObject& reply) const
{
    QString text;
    for (const QJsonValue& item : reply.value(QLatin1String("output")).toArray()) {
        const QJsonObject object = item.toObject();
        if (object.value(QLatin1String("type")).toString() != QLatin1String("message"))
            continue;
        for (const QJsonValue& part : object.value(QLatin1String("content")).toArray()) {
            const QJsonObject partObject = part.toObject();
            if (partObject.value(QLatin1String("type")).toString() == QLatin1String("output_text"))
                text += partObject.value(QLatin1String("text")).toString();
        }
    }
    return text;
}

QStringList OpenAIClient::parseModels(const QJsonObject& reply) const
{
    return llmWire::modelIds(reply);
}

QList<llmClient::toolCall> OpenAIClient::parseToolCalls(const QJsonObject& reply) const
{
    QList<toolCall> calls;
    for (const QJsonValue& item : reply.value(QLatin1String("output")).toArray()) {
        if (!isFunctionCall(item))
            continue;
        const QJsonObject object = item.toObject();
        // The arguments are JSON inside a string and need a second parse. Malformed text or a
        // non-object gives an empty object, so the call is still reported and its tool sees no
        // arguments.
        const QJsonDocument arguments =
            QJsonDocument::fromJson(object.value(QLatin1String("arguments")).toString().toUtf8());
        // The item's "call_id" is kept because the result must name it again.
        calls.append({object.value(QLatin1String("call_id")).toString(), object.value(QLatin1String("name")).toString(),
                      arguments.object()});
    }
    return calls;
}

QString OpenAIClient::stopReason(const QJsonObject& reply) const
{
    const QJsonArray output = reply.value(QLatin1String("output")).toArray();
    // Checked before the status, because a reply that calls functions normally has the status
    // "completed" and would otherwise look like a final answer.
    if (std::any_of(output.begin(), output.end(), isFunctionCall))
        return QStringLiteral("tool_calls");
    const QString status = reply.value(QLatin1String("status")).toString();
    if (status != QLatin1String("incomplete"))
        return status;
    const QString why =
        reply.value(QLatin1String("incomplete_details")).toObject().value(QLatin1String("reason")).toString();
    // For example, "incomplete" with "max_output_tokens" gives the truncated reason; another
    // cause, or missing details, gives the incomplete one.
    return QLatin1String(why == QLatin1String("max_output_tokens") ? truncatedReason : incompleteReason);
}

void OpenAIClient::addTools(QJsonObject& request, const QList<llmTool*>& tools) const
{
    if (tools.isEmpty())
        return;
    QJsonArray entries;
    for (const llmTool* tool : tools) {
        // Name, description and parameters sit beside "type" in this API, not nested under a
        // "function" object.
        entries.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                                   {QStringLiteral("name"), tool->name()},
                                   {QStringLiteral("description"), tool->description()},
                                   {QStringLiteral("parameters"), tool->parameters()}});
    }
    request.insert(QStringLiteral("tools"), entries);
}

QJsonObject OpenAIClient::appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                            const QList<toolResult>& results) const
{
    QJsonObject next = previous;
    QJsonArray input = next.value(QLatin1String("input")).toArray();
    // All items go back, not just the calls: reasoning items must accompany the function calls
    // they led to, and each result needs its call earlier in the input.
    for (const QJsonValue& item : reply.value(QLatin1String("output")).toArray())
        input.append(item);
    for (const toolResult& result : results) {
        input.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function_call_output")},
                                 {QStringLiteral("call_id"), result.callId},
                                 {QStringLiteral("output"), result.content}});
    }
    // Replaces the old input; the model, instructions, tools and "include" carry over from the
    // previous request.
    next.insert(QStringLiteral("input"), input);
    return next;
}

} // namespace zuv
