/*
 * Translates between the neutral types of llmClient and the JSON of the Anthropic Messages API.
 * Requests are built from the history or from a single text, and addTools() puts the tool list
 * into them. A reply is read for its text, its tool calls and its stop reason. When tools were
 * called, appendToolResults() extends the previous request into the next one. The methods here are
 * const and store nothing, so the growing request itself carries a tool exchange from round to
 * round.
 */
#include "ai/claudeclient.h"

#include "ai/llmwire.h"
#include "ai/llmtool.h"

#include <QJsonArray>

namespace zuv {

namespace {

// Sent with single queries only; conversation requests leave the temperature to the service.
constexpr double claudeQueryTemperature = 0.2;
constexpr auto claudeApiVersion = "2023-06-01";

// A value that is not an object has an empty type here and so matches no block.
bool isClaudeBlock(const QJsonValue& block, const char* type)
{
    return block.toObject().value(QLatin1String("type")).toString() == QLatin1String(type);
}

// The content is a plain string for history turns and an array of blocks for tool exchanges; the
// API takes both.
QJsonObject claudeTurn(const QString& role, const QJsonValue& content)
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

} // namespace

ClaudeClient::ClaudeClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent)
    : llmClient(baseUrl, apiKey, model, parent)
{
}

QUrl ClaudeClient::endpointUrl(const QJsonObject& request) const
{
    // The model travels in the body, so the address is the same for each request.
    Q_UNUSED(request)
    return llmWire::address(baseUrl(), QStringLiteral("/v1/messages"));
}

QUrl ClaudeClient::modelsUrl() const
{
    // The large limit matters because parseModels() reads a single reply and follows no further
    // pages.
    return llmWire::address(baseUrl(), QStringLiteral("/v1/models?limit=1000"));
}

QNetworkRequest ClaudeClient::createRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("anthropic-version", claudeApiVersion);
    if (!apiKey().isEmpty())
        request.setRawHeader("x-api-key", apiKey().toUtf8());
    return request;
}

QJsonObject ClaudeClient::baseRequest(const QString& system, const QJsonArray& messages) const
{
    // The API requires max_tokens in each request. The system text is a field of its own, as
    // messages take no such role here, and is left out when empty.
    QJsonObject request{{QStringLiteral("model"), model()},
                        {QStringLiteral("max_tokens"), maxTokens()},
                        {QStringLiteral("messages"), messages}};
    if (!system.isEmpty())
        request.insert(QStringLiteral("system"), system);
    return request;
}

QJsonObject ClaudeClient::buildConversationRequest() const
{
    QJsonArray messages;
    for (const message& entry : history()) {
        // The service refuses an empty turn, and would refuse every later
        // request of the conversation with it; the user turns on either
        // side of a left-out answer are read as one.
        if (entry.role == QLatin1String("assistant") && entry.content.isEmpty())
            continue;
        messages.append(claudeTurn(entry.role, entry.content));
    }
    return baseRequest(systemPrompt(), messages);
}

QJsonObject ClaudeClient::buildQueryRequest(const QString& systemText, const QString& text) const
{
    QJsonObject request = baseRequest(systemText, QJsonArray{claudeTurn(QStringLiteral("user"), text)});
    request.insert(QStringLiteral("temperature"), claudeQueryTemperature);
    return request;
}

// Text blocks are joined in order with nothing between them: "A", a tool call and "B" give "AB".
QString ClaudeClient::parseText(const QJsonObject& reply) const
{
    QString text;
    for (const QJsonValue& block : reply.value(QLatin1String("content")).toArray()) {
        if (isClaudeBlock(block, "text"))
            text += block.toObject().value(QLatin1String("text")).toString();
    }
    return text;
}

QStringList ClaudeClient::parseModels(const QJsonObject& reply) const
{
    return llmWire::modelIds(reply);
}

QList<llmClient::toolCall> ClaudeClient::parseToolCalls(const QJsonObject& reply) const
{
    QList<toolCall> calls;
    for (const QJsonValue& block : reply.value(QLatin1String("content")).toArray()) {
        if (!isClaudeBlock(block, "tool_use"))
            continue;
        const QJsonObject object = block.toObject();
        // The id has to survive until appendToolResults(), where it links the result to this call.
        calls.append({object.value(QLatin1String("id")).toString(), object.value(QLatin1String("name")).toString(),
                      object.value(QLatin1String("input")).toObject()});
    }
    return calls;
}

QString ClaudeClient::stopReason(const QJsonObject& reply) const
{
    // "max_tokens" is the base's own name for an answer cut at the limit.
    return reply.value(QLatin1String("stop_reason")).toString();
}

void ClaudeClient::addTools(QJsonObject& request, const QList<llmTool*>& tools) const
{
    if (tools.isEmpty())
        return;
    QJsonArray entries;
    for (const llmTool* tool : tools) {
        entries.append(QJsonObject{{QStringLiteral("name"), tool->name()},
                                   {QStringLiteral("description"), tool->description()},
                                   {QStringLiteral("input_schema"), tool->parameters()}});
    }
    request.insert(QStringLiteral("tools"), entries);
}

QJsonObject ClaudeClient::appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                            const QList<toolResult>& results) const
{
    // Starting from a copy keeps model, system text and tools for the next round. One message
    // grows to three after the first round and to five after the second.
    QJsonObject next = previous;
    QJsonArray messages = next.value(QLatin1String("messages")).toArray();
    // The whole content goes back, tool_use blocks included; the service refuses a result whose
    // call is not in the turn before it.
    messages.append(claudeTurn(QStringLiteral("assistant"), reply.value(QLatin1String("content"))));
    QJsonArray blocks;
    for (const toolResult& result : results) {
        QJsonObject block{{QStringLiteral("type"), QStringLiteral("tool_result")},
                          {QStringLiteral("tool_use_id"), result.callId},
                          {QStringLiteral("content"), result.content}};
        if (result.isError)
            block.insert(QStringLiteral("is_error"), true);
        blocks.append(block);
    }
    // All results share one user turn, because the API expects every call of a turn to be answered
    // in the next message.
    messages.append(claudeTurn(QStringLiteral("user"), blocks));
    // messages is a copy of the array, so without this insert the added turns would be lost.
    next.insert(QStringLiteral("messages"), messages);
    return next;
}

} // namespace zuv
