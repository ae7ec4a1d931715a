/*
 * Translates between the neutral types of llmClient and the JSON of the Gemini generateContent
 * API. Each request carries the turns as "contents", and only the first candidate of a reply is
 * read, through the small helpers at the top. stopReason() maps the service's outcome to the
 * base's own reasons and reports function calls by itself. After tool calls, appendToolResults()
 * copies the previous request and adds the model's turn and the results. Tool schemas are cut down
 * first to what the service accepts.
 */
#include "ai/googleclient.h"

#include "ai/llmwire.h"
#include "ai/llmtool.h"

#include <QJsonArray>
#include <QUuid>

#include <algorithm>

namespace zuv {

namespace {

// Applies to single queries only; conversation requests carry no generationConfig.
constexpr double geminiQueryTemperature = 0.2;

QJsonObject geminiTextContent(const QString& role, const QString& text)
{
    return {{QStringLiteral("role"), role},
            {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
}

// Unlike a turn in "contents", the system instruction is sent without a role.
QJsonObject geminiSystemInstruction(const QString& text)
{
    return {{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
}

QJsonArray geminiCandidates(const QJsonObject& reply)
{
    return reply.value(QLatin1String("candidates")).toArray();
}

QJsonObject firstGeminiCandidate(const QJsonObject& reply)
{
    // On an empty array at(0) yields an undefined value and toObject() an empty object, so a reply
    // without candidates needs no test here.
    return geminiCandidates(reply).at(0).toObject();
}

// A missing candidate, content or parts each end in an empty array, so the parsers simply find
// nothing.
QJsonArray firstGeminiCandidateParts(const QJsonObject& reply)
{
    const QJsonObject content = firstGeminiCandidate(reply).value(QLatin1String("content")).toObject();
    return content.value(QLatin1String("parts")).toArray();
}

// An empty "functionCall" object is no call.
QJsonObject geminiFunctionCall(const QJsonValue& part)
{
    return part.toObject().value(QLatin1String("functionCall")).toObject();
}

// Shared by parseToolCalls() and stopReason(), so both agree on which parts are calls.
bool isGeminiFunctionCall(const QJsonValue& part)
{
    return !geminiFunctionCall(part).isEmpty();
}

} // namespace

GoogleClient::GoogleClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent)
    : llmClient(baseUrl, apiKey, model, parent)
{
}

// Removes two keywords at this level, then goes down through "properties" and "items". In
// {"additionalProperties":false,"properties":{"ids":{"type":"array","items":{"$schema":"x"}}}}
// both the outer and the innermost keyword go. The keys inside "properties" are parameter names
// and are left alone, so a parameter that happens to be called "$schema" stays.
void GoogleClient::sanitizeSchema(QJsonObject& schema)
{
    schema.remove(QLatin1String("$schema"));
    schema.remove(QLatin1String("additionalProperties"));
    if (schema.value(QLatin1String("properties")).isObject()) {
        QJsonObject properties = schema.value(QLatin1String("properties")).toObject();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            QJsonObject property = it.value().toObject();
            sanitizeSchema(property);
            // toObject() returned a copy, so the cleaned property has to be written back, as do
            // the map and "items" below.
            it.value() = property;
        }
        schema.insert(QStringLiteral("properties"), properties);
    }
    if (schema.value(QLatin1String("items")).isObject()) {
        QJsonObject items = schema.value(QLatin1String("items")).toObject();
        sanitizeSchema(items);
        schema.insert(QStringLiteral("items"), items);
    }
}

QUrl GoogleClient::endpointUrl(const QJsonObject& request) const
{
    // The builders in this class put no "model" into the body, so their requests use model().
    const QString name = request.contains(QLatin1String("model")) ? request.value(QLatin1String("model")).toString()
                                                                   : model();
    // One path segment, whatever the name holds: it comes from provisioning
    // or settings and must not reach another path or add a query.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(name));
    // "gemini-2.5-flash" gives "/models/gemini-2.5-flash:generateContent", and "a/b" becomes the
    // single segment "a%2Fb". Don't chain a second arg(): it could take the percent signs of the
    // segment for place markers.
    return llmWire::address(baseUrl(), QStringLiteral("/models/%1:generateContent").arg(segment));
}

QUrl GoogleClient::modelsUrl() const
{
    return llmWire::address(baseUrl(), QStringLiteral("/models"));
}

QNetworkRequest GoogleClient::createRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!apiKey().isEmpty())
        request.setRawHeader("x-goog-api-key", apiKey().toUtf8());
    return request;
}

QJsonObject GoogleClient::buildConversationRequest() const
{
    QJsonArray contents;
    for (const message& entry : history()) {
        // The service calls the answering side "model"; other roles pass unchanged.
        const QString role = entry.role == QLatin1String("assistant") ? QStringLiteral("model") : entry.role;
        contents.append(geminiTextContent(role, entry.content));
    }
    QJsonObject request{{QStringLiteral("contents"), contents}};
    if (!systemPrompt().isEmpty())
        request.insert(QStringLiteral("systemInstruction"), geminiSystemInstruction(systemPrompt()));
    return request;
}

// Uses only the texts given, so neither the history nor the conversation's system prompt affects a
// query.
QJsonObject GoogleClient::buildQueryRequest(const QString& systemText, const QString& text) const
{
    const QJsonObject generation{{QStringLiteral("temperature"), geminiQueryTemperature}};
    QJsonObject request{{QStringLiteral("contents"), QJsonArray{geminiTextContent(QStringLiteral("user"), text)}},
                        {QStringLiteral("generationConfig"), generation}};
    if (!systemText.isEmpty())
        request.insert(QStringLiteral("systemInstruction"), geminiSystemInstruction(systemText));
    return request;
}

QString GoogleClient::parseText(const QJsonObject& reply) const
{
    QString text;
    // Parts without text, such as function calls, add an empty string.
    for (const QJsonValue& part : firstGeminiCandidateParts(reply))
        text += part.toObject().value(QLatin1String("text")).toString();
    return text;
}

QStringList GoogleClient::parseModels(const QJsonObject& reply) const
{
    QStringList models;
    for (const QJsonValue& entry : reply.value(QLatin1String("models")).toArray()) {
        const QString name = entry.toObject().value(QLatin1String("name")).toString();
        // "models/gemini-2.5-flash" is offered as "gemini-2.5-flash".
        const QString shortName = name.mid(name.lastIndexOf('/') + 1);
        // A name without a slash is kept whole, as lastIndexOf() gives -1 and mid() starts at 0. A
        // missing name, or one ending in a slash, leaves nothing and is skipped.
        if (!shortName.isEmpty())
            models.append(shortName);
    }
    return models;
}

QList<llmClient::toolCall> GoogleClient::parseToolCalls(const QJsonObject& reply) const
{
    QList<toolCall> calls;
    for (const QJsonValue& part : firstGeminiCandidateParts(reply)) {
        if (!isGeminiFunctionCall(part))
            continue;
        const QJsonObject call = geminiFunctionCall(part);
        // The id is made up here so that the base has one for each call. Parsing the same reply
        // twice gives different ids, so the calls of one parse must be kept and used.
        calls.append({QUuid::createUuid().toString(QUuid::WithoutBraces), call.value(QLatin1String("name")).toString(),
                      call.value(QLatin1String("args")).toObject()});
    }
    return calls;
}

QString GoogleClient::stopReason(const QJsonObject& reply) const
{
    // Without candidates the service answered nothing: the prompt was blocked.
    if (geminiCandidates(reply).isEmpty())
        return QLatin1String(incompleteReason);
    const QJsonArray parts = firstGeminiCandidateParts(reply);
    // Tested before finishReason, because the service reports "STOP" for a turn with function
    // calls too, and the calls would pass for a finished answer.
    if (std::any_of(parts.begin(), parts.end(), isGeminiFunctionCall))
        return QStringLiteral("function_call");
    const QString reason = firstGeminiCandidate(reply).value(QLatin1String("finishReason")).toString();
    if (reason == QLatin1String("STOP"))
        return reason;
    // "MAX_TOKENS" means a cut answer; any other reason, "SAFETY" or a missing one included,
    // counts as incomplete.
    return QLatin1String(reason == QLatin1String("MAX_TOKENS") ? truncatedReason : incompleteReason);
}

void GoogleClient::addTools(QJsonObject& request, const QList<llmTool*>& tools) const
{
    if (tools.isEmpty())
        return;
    QJsonArray declarations;
    for (const llmTool* tool : tools) {
        // Works on a copy, so the tool keeps its full schema for other clients.
        QJsonObject schema = tool->parameters();
        sanitizeSchema(schema);
        declarations.append(QJsonObject{{QStringLiteral("name"), tool->name()},
                                        {QStringLiteral("description"), tool->description()},
                                        {QStringLiteral("parameters"), schema}});
    }
    // All functions share one entry of "tools" instead of having an entry each.
    const QJsonObject wrapper{{QStringLiteral("functionDeclarations"), declarations}};
    request.insert(QStringLiteral("tools"), QJsonArray{wrapper});
}

QJsonObject GoogleClient::appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                            const QList<toolResult>& results) const
{
    // The copy keeps the system instruction, the tools and all earlier turns; each round adds two
    // entries to "contents".
    QJsonObject next = previous;
    QJsonArray contents = next.value(QLatin1String("contents")).toArray();
    // The model's turn goes back unchanged, so that the results below follow the calls they
    // answer.
    contents.append(firstGeminiCandidate(reply).value(QLatin1String("content")));
    QJsonArray parts;
    for (const toolResult& result : results) {
        // "response" has to be an object, so the plain result text is wrapped. No error flag is
        // sent: a failed call differs only by its text.
        const QJsonObject content{{QStringLiteral("content"), result.content}};
        // Results are matched by function name; the id made in parseToolCalls() is not sent.
        const QJsonObject response{{QStringLiteral("name"), result.name}, {QStringLiteral("response"), content}};
        parts.append(QJsonObject{{QStringLiteral("functionResponse"), response}});
    }
    contents.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("parts"), parts}});
    next.insert(QStringLiteral("contents"), contents);
    return next;
}

} // namespace zuv
