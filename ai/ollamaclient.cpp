/*
 * Translates between the base client's neutral types and the JSON of Ollama's chat API.
 * Conversation and query requests share one base object, to which tools may be added; replies are
 * read back as text, tool calls and a stop reason. When tools were called, the continuation is
 * built from the previous request, the reply's message and the results. The methods here keep no
 * state of their own and work on copies or on the request passed in.
 */
#include "ai/ollamaclient.h"

#include "ai/llmwire.h"
#include "ai/llmtool.h"

#include <QJsonArray>
#include <QUuid>

namespace zuv {

namespace {

// Applies to one-off queries; conversation requests send no options and so leave the temperature
// to the server.
constexpr double ollamaQueryTemperature = 0.2;

QJsonObject ollamaMessage(const QString& role, const QString& content)
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

// A missing or mistyped "message" gives an empty object, so the readers built on this yield empty
// text or no calls instead of failing.
QJsonObject ollamaReplyMessage(const QJsonObject& reply)
{
    return reply.value(QLatin1String("message")).toObject();
}

QJsonArray ollamaToolCalls(const QJsonObject& reply)
{
    return ollamaReplyMessage(reply).value(QLatin1String("tool_calls")).toArray();
}

} // namespace

OllamaClient::OllamaClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent)
    : llmClient(baseUrl, apiKey, model, parent)
{
}

QUrl OllamaClient::endpointUrl(const QJsonObject& request) const
{
    Q_UNUSED(request)
    return llmWire::address(baseUrl(), QStringLiteral("/api/chat"));
}

QUrl OllamaClient::modelsUrl() const
{
    return llmWire::address(baseUrl(), QStringLiteral("/api/tags"));
}

QNetworkRequest OllamaClient::createRequest(const QUrl& url) const
{
    return llmWire::bearerRequest(url, apiKey());
}

QJsonObject OllamaClient::baseRequest(const QString& system, const QJsonArray& messages) const
{
    // The API has no separate field for the system prompt, so it must come ahead of the history as
    // a message of its own.
    QJsonArray all;
    if (!system.isEmpty())
        all.append(ollamaMessage(QStringLiteral("system"), system));
    for (const QJsonValue& entry : messages)
        all.append(entry);
    // Streaming has to be switched off explicitly, as the server streams by default and the
    // parsers here expect one complete JSON object.
    return {{QStringLiteral("model"), model()}, {QStringLiteral("stream"), false}, {QStringLiteral("messages"), all}};
}

QJsonObject OllamaClient::buildConversationRequest() const
{
    QJsonArray messages;
    for (const message& entry : history())
        messages.append(ollamaMessage(entry.role, entry.content));
    return baseRequest(systemPrompt(), messages);
}

QJsonObject OllamaClient::buildQueryRequest(const QString& systemText, const QString& text) const
{
    QJsonObject request = baseRequest(systemText, QJsonArray{ollamaMessage(QStringLiteral("user"), text)});
    request.insert(QStringLiteral("options"), QJsonObject{{QStringLiteral("temperature"), ollamaQueryTemperature}});
    return request;
}

QString OllamaClient::parseText(const QJsonObject& reply) const
{
    return ollamaReplyMessage(reply).value(QLatin1String("content")).toString();
}

QStringList OllamaClient::parseModels(const QJsonObject& reply) const
{
    QStringList models;
    for (const QJsonValue& entry : reply.value(QLatin1String("models")).toArray()) {
        const QString name = entry.toObject().value(QLatin1String("name")).toString();
        // Entries without a name could not be requested as a model, so they are left out.
        if (!name.isEmpty())
            models.append(name);
    }
    return models;
}

QList<llmClient::toolCall> OllamaClient::parseToolCalls(const QJsonObject& reply) const
{
    QList<toolCall> calls;
    for (const QJsonValue& element : ollamaToolCalls(reply)) {
        const QJsonObject function = element.toObject().value(QLatin1String("function")).toObject();
        // The id is new at each parse: parsing the same reply twice gives different ids, so
        // results must be matched against the list from one parse. The arguments arrive as a JSON
        // object, not as text; anything else becomes an empty object.
        calls.append({QUuid::createUuid().toString(QUuid::WithoutBraces),
                      function.value(QLatin1String("name")).toString(),
                      function.value(QLatin1String("arguments")).toObject()});
    }
    return calls;
}

QString OllamaClient::stopReason(const QJsonObject& reply) const
{
    // Calls are looked for first, since they decide the outcome whatever "done_reason" says.
    if (!ollamaToolCalls(reply).isEmpty())
        return QStringLiteral("tool_calls");
    const QString reason = reply.value(QLatin1String("done_reason")).toString();
    // The server's "length" is mapped to the base class's shared name for a cut answer; other
    // reasons, an empty one included, pass unchanged.
    return reason == QLatin1String("length") ? QLatin1String(truncatedReason) : reason;
}

void OllamaClient::addTools(QJsonObject& request, const QList<llmTool*>& tools) const
{
    if (tools.isEmpty())
        return;
    QJsonArray entries;
    for (const llmTool* tool : tools) {
        const QJsonObject function{{QStringLiteral("name"), tool->name()},
                                   {QStringLiteral("description"), tool->description()},
                                   {QStringLiteral("parameters"), tool->parameters()}};
        entries.append(
            QJsonObject{{QStringLiteral("type"), QStringLiteral("function")}, {QStringLiteral("function"), function}});
    }
    request.insert(QStringLiteral("tools"), entries);
}

// Starting from the previous request keeps its model, options and tools. With two calls, the
// messages grow by three: the reply's message, then two results.
QJsonObject OllamaClient::appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                            const QList<toolResult>& results) const
{
    QJsonObject next = previous;
    QJsonArray messages = next.value(QLatin1String("messages")).toArray();
    // Goes back as received, with its tool calls, so that the results after it have something to
    // refer to.
    messages.append(reply.value(QLatin1String("message")));
    // No call id is sent, so only their order ties results to calls; they should stay in the order
    // of the calls.
    for (const toolResult& result : results)
        messages.append(ollamaMessage(QStringLiteral("tool"), result.content));
    next.insert(QStringLiteral("messages"), messages);
    return next;
}

} // namespace zuv
