/*
 * Answers in the manner of the Gemini model API: it sorts requests by method and path, checks the
 * key and the body, and builds replies and errors as that API's JSON. The refusal methods return
 * an empty optional when nothing is wrong and otherwise the finished error answer, which callers
 * pass up unchanged, so the first fault found is the one the client sees. shapeRefusal leads the
 * body checks and hands tools, contents and parts to helpers that carry a path such as
 * contents[0].parts[1] for their messages. conversation does no refusing: it reads missing or
 * mistyped values as empty.
 */
#include "tests/fakemodel/geminidialect.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Top-level body keys that shapeRefusal lets through. Not all are looked into: toolConfig,
// safetySettings, cachedContent and labels pass whatever they hold.
const QStringList knownKeys{"contents", "systemInstruction", "system_instruction", "tools", "toolConfig",
                            "generationConfig", "safetySettings", "cachedContent", "labels"};
// The alternatives for a part's data; partsRefusal demands exactly one of them in each part.
const QStringList partKeys{"text", "functionCall", "functionResponse", "inlineData", "fileData", "executableCode",
                           "codeExecutionResult"};
// Keys that may stand beside the data without counting as data, so a part holding only "thought"
// is refused.
const QStringList partExtras{"thought", "thoughtSignature", "videoMetadata"};
// Schema keywords, compared case-sensitively, unlike the type names below.
const QStringList schemaKeys{"type", "format", "title", "description", "nullable", "enum", "maxItems", "minItems",
                             "properties", "required", "minProperties", "maxProperties", "minLength", "maxLength",
                             "pattern", "example", "anyOf", "propertyOrdering", "default", "items", "minimum",
                             "maximum"};
const QStringList schemaTypes{"STRING", "NUMBER", "INTEGER", "BOOLEAN", "ARRAY", "OBJECT", "NULL"};
// Bounds the recursion of schemaRefusal, since the client chooses the nesting. The parameters
// object is depth 0, so depth 32 still passes and depth 33 is refused.
constexpr int maxSchemaDepth = 32;

// Gives the status name for an error body. Codes not listed fall back by range: 502 gives
// INTERNAL, 409 gives FAILED_PRECONDITION.
QString statusName(int status)
{
    switch (status) {
    case 400: return QStringLiteral("INVALID_ARGUMENT");
    case 401: return QStringLiteral("UNAUTHENTICATED");
    case 403: return QStringLiteral("PERMISSION_DENIED");
    case 404: return QStringLiteral("NOT_FOUND");
    case 429: return QStringLiteral("RESOURCE_EXHAUSTED");
    case 503: return QStringLiteral("UNAVAILABLE");
    case 504: return QStringLiteral("DEADLINE_EXCEEDED");
    default: return status >= 500 ? QStringLiteral("INTERNAL") : QStringLiteral("FAILED_PRECONDITION");
    }
}

// Counts the parts whose value under key is an object. A null content, or one without a parts
// array, counts 0, which lets contentsRefusal pass a null as the turn before the first.
int countParts(const QJsonValue& content, const QString& key)
{
    int count = 0;
    for (const QJsonValue& part : content["parts"].toArray())
        count += part[key].isObject() ? 1 : 0;
    return count;
}

// Expects a path already percent-decoded. Group 1 is the model name, which can hold neither slash
// nor colon. The static local compiles the pattern once, on first use.
const QRegularExpression& chatPath()
{
    static const QRegularExpression path(QStringLiteral("^/v1beta/models/([^/:]+):generateContent$"));
    return path;
}

} // namespace

// Decodes the path before matching, so a client that sends the colon as %3A still reaches the chat
// route. Method and path must both fit: a GET on a generateContent path is unknown.
modelDialect::route geminiDialect::routeOf(const fakeRequest& request) const
{
    const QString path = QUrl::fromPercentEncoding(request.path.toUtf8());
    if (request.method == "POST" && chatPath().match(path).hasMatch())
        return route::chat;
    if (request.method == "GET" && path == "/v1beta/models")
        return route::models;
    return route::unknown;
}

QString geminiDialect::keyOf(const fakeRequest& request) const
{
    return QString::fromUtf8(request.header("x-goog-api-key"));
}

// An empty expected accepts any key that is not empty. A missing key gets 403 and a wrong one 400;
// neither gets 401.
std::optional<fakeAnswer> geminiDialect::headerRefusal(const fakeRequest& request, const QString& expected) const
{
    // Comes first so that a key in the URL is refused even when the header carries a valid one
    // too.
    if (request.queryField("key"))
        return error(400, QStringLiteral("API keys are not accepted in the URL, where logs keep them: send the key "
                                         "in the x-goog-api-key header."));
    const QString key = keyOf(request);
    if (key.isEmpty())
        return error(403, QStringLiteral("Method doesn't allow unregistered callers (callers without established "
                                         "identity). Please use API Key or other form of API consumer identity to "
                                         "call this API."));
    if (!expected.isEmpty() && key != expected)
        return error(400, QStringLiteral("API key not valid. Please pass a valid API key."));
    return std::nullopt;
}

// Takes the model from the URL, not from the body: /v1beta/models/abc:generateContent gives "abc".
// On a path of another form the capture is empty.
QString geminiDialect::modelOf(const fakeRequest& request, const QJsonObject&) const
{
    return chatPath().match(QUrl::fromPercentEncoding(request.path.toUtf8())).captured(1);
}

// One status feeds the HTTP answer, the body's code and its status name, so the three cannot
// disagree.
fakeAnswer geminiDialect::error(int status, const QString& message) const
{
    return fakeAnswer::json(
        status, QJsonObject{{"error", QJsonObject{{"code", status}, {"message", message}, {"status", statusName(status)}}}});
}

fakeAnswer geminiDialect::invalidJson() const
{
    return error(400, QStringLiteral("Invalid JSON payload received. Unexpected token."));
}

// A JSON error, while notFound answers in plain text: both are 404, but a client can tell a wrong
// model from a wrong path.
fakeAnswer geminiDialect::unknownModel(const QString& model) const
{
    return error(404, QStringLiteral("models/%1 is not found for API version v1beta, or is not supported for "
                                     "generateContent. Call ListModels to see the list of available models and their "
                                     "supported methods.")
                          .arg(model));
}

fakeAnswer geminiDialect::notFound(const fakeRequest&) const
{
    return fakeAnswer::text(404, "Not Found");
}

// An empty at means the top level and leaves the place out of the message. The two-argument arg
// fills both markers in one pass, so a client's key that itself contains "%2" is not expanded.
fakeAnswer geminiDialect::unknownName(const QString& name, const QString& at) const
{
    const QString where = at.isEmpty() ? QString() : QStringLiteral(" at '%1'").arg(at);
    return error(400, QStringLiteral("Invalid JSON payload received. Unknown name \"%1\"%2: Cannot find field.")
                          .arg(name, where));
}

// The order of the checks decides what is reported when a body has several faults: unknown keys,
// system instruction, generation config, tools, then contents.
std::optional<fakeAnswer> geminiDialect::shapeRefusal(const QJsonObject& body) const
{
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!knownKeys.contains(it.key()))
            return unknownName(it.key(), {});
    }
    // Both spellings are accepted. With neither present the value is undefined and the check is
    // skipped; an explicit null is not undefined and is refused as no object.
    const QJsonValue system = body.contains("systemInstruction") ? body.value("systemInstruction")
                                                                 : body.value("system_instruction");
    if (!system.isUndefined()) {
        if (!system.isObject())
            return error(400, QStringLiteral("Invalid value at 'system_instruction': expected a Content object"));
        if (const std::optional<fakeAnswer> parts = partsRefusal(system["parts"], "system_instruction"))
            return parts;
    }
    const QJsonValue config = body.value("generationConfig");
    if (!config.isUndefined()) {
        const QJsonValue temperature = config["temperature"];
        // Temperature may be left out; when present it must be a number from 0 to 2, both ends
        // included.
        if (!config.isObject() || (!temperature.isUndefined() && (!temperature.isDouble() || temperature.toDouble() < 0
                                                                  || temperature.toDouble() > 2)))
            return error(400, QStringLiteral("Invalid value at 'generation_config.temperature'"));
    }
    if (const std::optional<fakeAnswer> tools = toolsRefusal(body.value("tools")))
        return tools;
    return contentsRefusal(body.value("contents"));
}

// Checks every turn by itself and then against the turn before it, since function calls and their
// responses are only valid in sequence. A user turn, a model turn with one functionCall and a turn
// with one functionResponse pass.
std::optional<fakeAnswer> geminiDialect::contentsRefusal(const QJsonValue& value) const
{
    const QJsonArray contents = value.toArray();
    // Contents that are missing or not an array convert to an empty array and are refused here
    // too.
    if (contents.isEmpty())
        return error(400, QStringLiteral("* GenerateContentRequest.contents: contents is not specified"));
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QString at = QStringLiteral("contents[%1]").arg(i);
        const QJsonValue content = contents[i];
        const QString role = content["role"].toString();
        if (!content.isObject() || (!role.isEmpty() && role != "user" && role != "model"))
            return error(400, QStringLiteral("Please use a valid role: user, model."));
        // Must run before the counting below: once it passes, each functionCall and
        // functionResponse in the turn is an object, which is what countParts counts.
        if (const std::optional<fakeAnswer> parts = partsRefusal(content["parts"], at))
            return parts;
        const QJsonValue previous = i > 0 ? contents[i - 1] : QJsonValue();
        const int responses = countParts(content, "functionResponse");
        // For the first turn previous is null and has no calls, so a conversation cannot open with
        // a function response.
        if (responses > 0 && countParts(previous, "functionCall") == 0)
            return error(400, QStringLiteral("Please ensure that function response turn comes immediately after a "
                                             "function call turn."));
        // After a turn with two calls, a turn with one response is refused, as 1 is not 2.
        if (responses > 0 && responses != countParts(previous, "functionCall"))
            return error(400, QStringLiteral("Please ensure that the number of function response parts is equal to "
                                             "the number of function call parts of the function call turn."));
        // A previous turn without a role counts as the user's. With i at 0 this is false, so a
        // function call cannot open the conversation, nor can it follow a model turn.
        const bool afterUser = i > 0 && (previous["role"].toString() != "model");
        if (countParts(content, "functionCall") > 0 && !afterUser)
            return error(400, QStringLiteral("Please ensure that function call turn comes immediately after a user "
                                             "turn or after a function response turn."));
    }
    return std::nullopt;
}

// Shared by the system instruction and the turns; at is the path of the object that owns the parts
// and only serves the messages.
std::optional<fakeAnswer> geminiDialect::partsRefusal(const QJsonValue& value, const QString& at) const
{
    const QJsonArray parts = value.toArray();
    if (parts.isEmpty())
        return error(400, QStringLiteral("* GenerateContentRequest.%1.parts: contents.parts must not be empty.").arg(at));
    for (qsizetype j = 0; j < parts.size(); ++j) {
        // An entry that is not an object becomes an empty one, has no data key and is refused by
        // the count below.
        const QJsonObject part = parts[j].toObject();
        const QString where = QStringLiteral("%1.parts[%2]").arg(at).arg(j);
        int data = 0;
        for (auto it = part.begin(); it != part.end(); ++it) {
            if (!partKeys.contains(it.key()) && !partExtras.contains(it.key()))
                return unknownName(it.key(), where);
            data += partKeys.contains(it.key()) ? 1 : 0;
        }
        // {"text", "thought"} counts 1 and passes; {"text", "functionCall"} counts 2 and an empty
        // part 0, and both are refused.
        if (data != 1)
            return error(400, QStringLiteral("* GenerateContentRequest.%1.data: required oneof field 'data' must have "
                                             "one initialized field")
                                  .arg(where));
        if (part.contains("text") && !part.value("text").isString())
            return error(400, QStringLiteral("Invalid value at '%1.text': expected a string").arg(where));
        const QJsonValue call = part.value("functionCall");
        // args may be left out, but must be an object when present.
        if (part.contains("functionCall") && (!call["name"].isString() || (!call["args"].isUndefined() && !call["args"].isObject())))
            return error(400, QStringLiteral("* GenerateContentRequest.%1.function_call.name: Name cannot be empty.").arg(where));
        const QJsonValue response = part.value("functionResponse");
        if (part.contains("functionResponse") && (!response["name"].isString() || !response["response"].isObject()))
            return error(400, QStringLiteral("* GenerateContentRequest.%1.function_response: needs a name and a "
                                             "response object.")
                                  .arg(where));
    }
    return std::nullopt;
}

// Tools are optional, so an undefined value passes. Each declaration needs a name that is not
// empty; its parameters may be missing, but when given they must be an object and are checked as a
// schema at depth 0.
std::optional<fakeAnswer> geminiDialect::toolsRefusal(const QJsonValue& tools) const
{
    if (tools.isUndefined())
        return std::nullopt;
    const QJsonArray list = tools.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject tool = list[i].toObject();
        for (auto it = tool.begin(); it != tool.end(); ++it) {
            if (it.key() != "functionDeclarations" && it.key() != "googleSearch" && it.key() != "codeExecution")
                return unknownName(it.key(), QStringLiteral("tools[%1]").arg(i));
        }
        const QJsonArray declarations = tool.value("functionDeclarations").toArray();
        for (qsizetype j = 0; j < declarations.size(); ++j) {
            const QString at = QStringLiteral("tools[%1].function_declarations[%2]").arg(i).arg(j);
            const QJsonObject declaration = declarations[j].toObject();
            for (auto it = declaration.begin(); it != declaration.end(); ++it) {
                if (it.key() != "name" && it.key() != "description" && it.key() != "parameters" && it.key() != "response")
                    return unknownName(it.key(), at);
            }
            if (declaration.value("name").toString().isEmpty())
                return error(400, QStringLiteral("* GenerateContentRequest.%1.name: Name cannot be empty.").arg(at));
            if (declaration.contains("parameters")) {
                if (!declaration.value("parameters").isObject())
                    return error(400, QStringLiteral("Invalid value at '%1.parameters'").arg(at));
                if (const std::optional<fakeAnswer> schema =
                        schemaRefusal(declaration.value("parameters").toObject(), at + ".parameters", 0))
                    return schema;
            }
        }
    }
    return std::nullopt;
}

// Checks one schema level and calls itself for each property and for items, extending the path as
// it goes. An "additionalProperties" at the top of the first tool's first function is reported at
// 'tools[0].function_declarations[0].parameters'.
std::optional<fakeAnswer> geminiDialect::schemaRefusal(const QJsonObject& schema, const QString& at, int depth) const
{
    if (depth > maxSchemaDepth)
        return error(400, QStringLiteral("Invalid value at '%1': the schema is nested too deeply").arg(at));
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        if (!schemaKeys.contains(it.key()))
            return unknownName(it.key(), at);
    }
    // Case does not matter here, so "string" passes as STRING. A list of types such as ["string",
    // "null"] is not a string, converts to empty text and is refused.
    if (schema.contains("type") && !schemaTypes.contains(schema.value("type").toString().toUpper()))
        return error(400, QStringLiteral("Invalid value at '%1.type' (type.googleapis.com/google.ai.generativelanguage."
                                         "v1beta.Type), \"%2\"")
                              .arg(at, schema.value("type").toString()));
    // The keys of this object are the tool's own property names, so they are not held against
    // schemaKeys; their values are schemas again.
    const QJsonObject properties = schema.value("properties").toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (const std::optional<fakeAnswer> nested =
                schemaRefusal(it.value().toObject(), QStringLiteral("%1.properties[%2].value").arg(at, it.key()), depth + 1))
            return nested;
    }
    if (schema.value("items").isObject())
        return schemaRefusal(schema.value("items").toObject(), at + ".items", depth + 1);
    return std::nullopt;
}

// Sums up the body for choosing an answer. For user "Hi", a model call and its response,
// lastUserText is "Hi" and results holds that one response; a further plain user turn replaces the
// text and empties the results.
conversationView geminiDialect::conversation(const QJsonObject& body) const
{
    conversationView view;
    for (const QJsonValue& tool : body.value("tools").toArray())
        view.tools += toolNames(tool["functionDeclarations"].toArray(),
                                [](const QJsonObject& declaration) { return declaration["name"].toString(); });
    for (const QJsonValue& content : body.value("contents").toArray()) {
        if (content["role"].toString() == "model")
            continue;
        QString text;
        for (const QJsonValue& part : content["parts"].toArray()) {
            text += part["text"].toString();
            const QJsonValue response = part["functionResponse"];
            if (response.isObject()) {
                // A string under "content" is taken as it is: {"content": "42"} gives 42. Any
                // other response is given whole as compact JSON, so {"ok": true} gives
                // {"ok":true}.
                const QJsonValue answer = response["response"]["content"];
                view.results.append({response["name"].toString(),
                                     answer.isString() ? answer.toString()
                                                       : QString::fromUtf8(QJsonDocument(response["response"].toObject())
                                                                               .toJson(QJsonDocument::Compact))});
            }
        }
        // Only a turn without function responses starts a new question. Text beside a response is
        // dropped, and results from several call rounds add up until the next such turn.
        if (countParts(content, "functionResponse") == 0) {
            view.lastUserText = text;
            view.results.clear();
        }
    }
    return view;
}

// Puts the text before the calls in a single candidate. finishReason is STOP for turns with calls
// too; only a truncated turn gets MAX_TOKENS.
QJsonObject geminiDialect::reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const
{
    QJsonArray parts;
    // A turn with neither text nor calls still gets one empty text part, so parts is never empty;
    // partsRefusal would refuse an empty list if the client sent this content back.
    if (!turn.text.isEmpty() || turn.calls.isEmpty())
        parts.append(QJsonObject{{"text", turn.text}});
    for (const modelTurn::toolCall& call : turn.calls)
        parts.append(QJsonObject{{"functionCall", QJsonObject{{"name", call.name}, {"args", call.arguments}}}});
    const QJsonObject candidate{{"content", QJsonObject{{"parts", parts}, {"role", "model"}}},
                                {"finishReason", turn.truncated ? "MAX_TOKENS" : "STOP"},
                                {"index", 0}};
    // Rough counts at four bytes or characters a token: a 400-byte body gives 100, a 10-character
    // text 10 / 4 + 1 = 3, the total 103. Calls are not counted, and the 1 keeps the answer above
    // zero.
    const int promptTokens = int(QJsonDocument(body).toJson(QJsonDocument::Compact).size() / 4);
    const int answerTokens = int(turn.text.size() / 4 + 1);
    return QJsonObject{{"candidates", QJsonArray{candidate}},
                       {"usageMetadata", QJsonObject{{"promptTokenCount", promptTokens},
                                                     {"candidatesTokenCount", answerTokens},
                                                     {"totalTokenCount", promptTokens + answerTokens}}},
                       {"modelVersion", model},
                       {"responseId", newId(QString())}};
}

// Names carry the "models/" prefix here, while modelOf returns the bare name.
QJsonObject geminiDialect::modelList(const QStringList& models) const
{
    QJsonArray list;
    for (const QString& model : models)
        list.append(QJsonObject{{"name", "models/" + model},
                                {"version", "001"},
                                {"displayName", model},
                                {"inputTokenLimit", 1048576},
                                {"outputTokenLimit", 65536},
                                {"supportedGenerationMethods", QJsonArray{"generateContent", "countTokens"}}});
    return QJsonObject{{"models", list}};
}
