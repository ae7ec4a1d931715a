/*
 * Speaks the Anthropic Messages API for a fake model service: it recognises the routes, refuses
 * malformed requests with errors in the API's form, and translates between its JSON and the
 * neutral conversationView and modelTurn. The refusal methods return the first problem they find,
 * or nullopt when the request may go on. shapeRefusal() leads the body checks and passes on to
 * toolsRefusal() and messagesRefusal(), which calls blocksRefusal() for each message.
 * conversation() and reply() do no checks of their own and read missing fields as empty.
 */
#include "tests/fakemodel/anthropicdialect.h"

#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

// A top-level key outside this list is refused. Being listed only means being accepted: top_p or
// metadata, for example, are not looked at further.
const QStringList knownKeys{"model", "max_tokens", "messages", "system", "tools", "temperature", "tool_choice",
                            "top_p", "top_k", "stop_sequences", "stream", "metadata", "thinking", "service_tier"};
// The order shows in the error text, where the list is joined to name the expected tags.
const QStringList blockTypes{"text", "image", "document", "tool_use", "tool_result", "thinking", "redacted_thinking"};

// 529 needs its own case because it would otherwise count as api_error, as 500 or 503 do. Other
// codes below 500, such as 422, become invalid_request_error.
QString typeOf(int status)
{
    switch (status) {
    case 400: return QStringLiteral("invalid_request_error");
    case 401: return QStringLiteral("authentication_error");
    case 403: return QStringLiteral("permission_error");
    case 404: return QStringLiteral("not_found_error");
    case 413: return QStringLiteral("request_too_large");
    case 429: return QStringLiteral("rate_limit_error");
    case 529: return QStringLiteral("overloaded_error");
    default: return status >= 500 ? QStringLiteral("api_error") : QStringLiteral("invalid_request_error");
    }
}

// The ids of the blocks of a type in a turn's content ("id" of tool_use,
// "tool_use_id" of tool_result).
QStringList idsOf(const QJsonValue& content, const QString& type, const QString& key)
{
    QStringList ids;
    // Plain string content converts to an empty array and so has no ids. A block without the key
    // adds an empty string.
    for (const QJsonValue& block : content.toArray()) {
        if (block["type"].toString() == type)
            ids.append(block[key].toString());
    }
    return ids;
}

// Joins the text blocks without a separator and skips the others: text "a", an image and text "b"
// give "ab". Missing content gives an empty string.
QString blockText(const QJsonValue& content)
{
    if (content.isString())
        return content.toString();
    QString text;
    for (const QJsonValue& block : content.toArray()) {
        if (block["type"].toString() == "text")
            text += block["text"].toString();
    }
    return text;
}

} // namespace

// Path and method must both match exactly, so a GET on "/v1/messages" is unknown.
modelDialect::route anthropicDialect::routeOf(const fakeRequest& request) const
{
    if (request.method == "POST" && request.path == "/v1/messages")
        return route::chat;
    if (request.method == "GET" && request.path == "/v1/models")
        return route::models;
    return route::unknown;
}

// The x-api-key header wins if both are sent; the bearer token counts only when that header is
// missing or empty.
QString anthropicDialect::keyOf(const fakeRequest& request) const
{
    const QByteArray key = request.header("x-api-key");
    return key.isEmpty() ? request.bearerToken() : QString::fromUtf8(key);
}

// The key is checked before the version, so a request lacking both gets 401. With an empty
// expected key any key will do, but one must still be sent.
std::optional<fakeAnswer> anthropicDialect::headerRefusal(const fakeRequest& request, const QString& expected) const
{
    const QString key = keyOf(request);
    if (key.isEmpty())
        return error(401, QStringLiteral("x-api-key header is required"));
    if (!expected.isEmpty() && key != expected)
        return error(401, QStringLiteral("invalid x-api-key"));
    if (request.header("anthropic-version").isEmpty())
        return error(400, QStringLiteral("anthropic-version: header is required"));
    // Takes any valid ISO date from 2023-01-01 on: "2023-06-01" passes, "2022-12-31" and "latest"
    // do not.
    const QDate version = QDate::fromString(QString::fromLatin1(request.header("anthropic-version")), Qt::ISODate);
    if (!version.isValid() || version < QDate(2023, 1, 1))
        return error(400, QStringLiteral("anthropic-version: unknown version"));
    return std::nullopt;
}

fakeAnswer anthropicDialect::error(int status, const QString& message) const
{
    QJsonObject body{{"type", "error"}, {"error", QJsonObject{{"type", typeOf(status)}, {"message", message}}}};
    body["request_id"] = newId("req_");
    return fakeAnswer::json(status, body);
}

fakeAnswer anthropicDialect::invalidJson() const
{
    return error(400, QStringLiteral("There was an issue with your request body: it is not valid JSON."));
}

// An unknown model is a 404 with not_found_error, the same status and type as an unknown path;
// only the message tells them apart.
fakeAnswer anthropicDialect::unknownModel(const QString& model) const
{
    return error(404, QStringLiteral("model: %1").arg(model));
}

fakeAnswer anthropicDialect::notFound(const fakeRequest&) const
{
    return error(404, QStringLiteral("Not Found"));
}

std::optional<fakeAnswer> anthropicDialect::modelsRefusal(const fakeRequest& request) const
{
    // The upper bound is checked here: 1000 passes, 1001 is refused. An empty result from
    // queryNumber() gets the same answer.
    const std::optional<int> limit = request.queryNumber("limit", 20, 1);
    if (!limit || *limit > 1000)
        return error(400, QStringLiteral("limit: Input should be a number from 1 to 1000"));
    return std::nullopt;
}

QList<QPair<QByteArray, QByteArray>> anthropicDialect::replyHeaders() const
{
    return {{"request-id", newId("req_").toLatin1()}};
}

// Checks from the outside in: key names first, then the single fields, then tools and messages. A
// body with several mistakes is answered for the first in this order only.
std::optional<fakeAnswer> anthropicDialect::shapeRefusal(const QJsonObject& body) const
{
    // QJsonObject iterates in key order, so of several unknown keys the alphabetically first is
    // named.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!knownKeys.contains(it.key()))
            return error(400, QStringLiteral("%1: Extra inputs are not permitted").arg(it.key()));
    }
    if (!body.value("model").isString())
        return error(400, QStringLiteral("model: Field required"));
    const QJsonValue maxTokens = body.value("max_tokens");
    if (maxTokens.isUndefined())
        return error(400, QStringLiteral("max_tokens: Field required"));
    // JSON has only one number type, so whole numbers are told by comparing with the integer: 1024
    // passes, 1024.5 differs and is refused. 0 equals its integer and fails the last test.
    if (!maxTokens.isDouble() || maxTokens.toDouble() != double(maxTokens.toInteger()) || maxTokens.toInteger() < 1)
        return error(400, QStringLiteral("max_tokens: Input should be a valid integer greater than 0"));
    if (body.value("stream").toBool())
        return error(400, QStringLiteral("stream: this service does not stream"));
    if (body.contains("temperature")) {
        // Anything but a number reads as -1 and falls out of the range. Both ends are allowed, so
        // 0 and 1 pass.
        const double temperature = body.value("temperature").toDouble(-1);
        if (!body.value("temperature").isDouble() || temperature < 0 || temperature > 1)
            return error(400, QStringLiteral("temperature: Input should be a number from 0 to 1"));
    }
    // Only a missing key counts as no system prompt; an explicit null is neither string nor list
    // and is refused.
    const QJsonValue system = body.value("system");
    if (!system.isUndefined() && !system.isString() && !system.isArray())
        return error(400, QStringLiteral("system: Input should be a valid string or list of text blocks"));
    if (const std::optional<fakeAnswer> tools = toolsRefusal(body.value("tools")))
        return tools;
    return messagesRefusal(body.value("messages"));
}

// Tools are optional and an empty list passes. The index in the messages counts from 0, so
// "tools.1.name" means the second tool.
std::optional<fakeAnswer> anthropicDialect::toolsRefusal(const QJsonValue& tools) const
{
    static const QRegularExpression toolName(QStringLiteral("^[a-zA-Z0-9_-]{1,128}$"));
    if (tools.isUndefined())
        return std::nullopt;
    if (!tools.isArray())
        return error(400, QStringLiteral("tools: Input should be a valid list"));
    const QJsonArray list = tools.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject tool = list[i].toObject();
        if (!toolName.match(tool.value("name").toString()).hasMatch())
            return error(400, QStringLiteral("tools.%1.name: String should match pattern '^[a-zA-Z0-9_-]{1,128}$'").arg(i));
        if (!tool.value("input_schema").isObject())
            return error(400, QStringLiteral("tools.%1.input_schema: Field required").arg(i));
        if (tool.value("input_schema")["type"].toString() != "object")
            return error(400, QStringLiteral("tools.%1.input_schema.type: Input should be 'object'").arg(i));
    }
    return std::nullopt;
}

// Beyond the shape of each message this keeps calls and results paired in both directions: a
// tool_result must answer a tool_use of the message just before it, and a tool_use must be
// answered in the message just after. Roles need not alternate.
std::optional<fakeAnswer> anthropicDialect::messagesRefusal(const QJsonValue& value) const
{
    if (!value.isArray())
        return error(400, QStringLiteral("messages: Field required"));
    const QJsonArray messages = value.toArray();
    if (messages.isEmpty())
        return error(400, QStringLiteral("messages: at least one message is required"));
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QJsonObject message = messages[i].toObject();
        const QString at = QStringLiteral("messages.%1").arg(i);
        const QString role = message.value("role").toString();
        if (role != "user" && role != "assistant")
            return error(400, at + QStringLiteral(".role: Input should be 'user' or 'assistant'"));
        const QJsonValue content = message.value("content");
        if (!content.isString() && !content.isArray())
            return error(400, at + QStringLiteral(".content: Input should be a valid string or list of content blocks"));
        // String content gives an empty array here, so there is nothing to check in it. The blocks
        // come before the pairing so that the ids of this message are known to be strings.
        if (const std::optional<fakeAnswer> blocks = blocksRefusal(content.toArray(), at))
            return blocks;
        const QStringList results = idsOf(content, "tool_result", "tool_use_id");
        // The first message has nothing before it, so a tool_result there is refused.
        const QStringList previous = i > 0 ? idsOf(messages[i - 1]["content"], "tool_use", "id") : QStringList();
        for (const QString& id : results) {
            if (role != "user" || !previous.contains(id))
                return error(400, at + QStringLiteral(".content: unexpected `tool_use_id` found in `tool_result` "
                                                      "blocks: %1. Each `tool_result` block must have a "
                                                      "corresponding `tool_use` block in the previous message.")
                                           .arg(id));
        }
        const QStringList uses = idsOf(content, "tool_use", "id");
        // A conversation that ends on a tool_use is refused too, as no next message can hold the
        // result. The next message has not been checked yet; a result in it without an id reads as
        // empty and is reported here as missing.
        const QStringList next = i + 1 < messages.size() ? idsOf(messages[i + 1]["content"], "tool_result", "tool_use_id")
                                                         : QStringList();
        for (const QString& id : uses) {
            if (!next.contains(id))
                return error(400, at + QStringLiteral(": `tool_use` ids were found without `tool_result` blocks "
                                                      "immediately after: %1. Each `tool_use` block must have a "
                                                      "corresponding `tool_result` block in the next message.")
                                           .arg(id));
        }
    }
    return std::nullopt;
}

// Errors name the place by position: the first block of the third message is
// "messages.2.content.0".
std::optional<fakeAnswer> anthropicDialect::blocksRefusal(const QJsonArray& blocks, const QString& at) const
{
    for (qsizetype j = 0; j < blocks.size(); ++j) {
        const QJsonObject block = blocks[j].toObject();
        const QString where = QStringLiteral("%1.content.%2").arg(at).arg(j);
        const QString type = block.value("type").toString();
        // Images, documents and thinking blocks are checked for their tag only.
        if (!blockTypes.contains(type))
            return error(400, where + QStringLiteral(".type: Input tag '%1' found using 'type' does not match any "
                                                     "of the expected tags: '%2'")
                                          .arg(type, blockTypes.join("', '")));
        if (type == "text" && !block.value("text").isString())
            return error(400, where + QStringLiteral(".text: Field required"));
        if (type == "tool_use" && (!block.value("id").isString() || !block.value("name").isString()
                                   || !block.value("input").isObject()))
            return error(400, where + QStringLiteral(": a tool_use block needs id, name and an input object"));
        if (type == "tool_result") {
            const QJsonValue content = block.value("content");
            if (!block.value("tool_use_id").isString())
                return error(400, where + QStringLiteral(".tool_use_id: Field required"));
            // A result may come without content, as from a tool that returns nothing.
            if (!content.isUndefined() && !content.isString() && !content.isArray())
                return error(400, where + QStringLiteral(".content: Input should be a valid string or list"));
            if (block.contains("is_error") && !block.value("is_error").isBool())
                return error(400, where + QStringLiteral(".is_error: Input should be a valid boolean"));
        }
    }
    return std::nullopt;
}

// Reduces the history to what matters for the next turn: the tools on offer, the last question of
// the user, and the tool results since that question.
conversationView anthropicDialect::conversation(const QJsonObject& body) const
{
    conversationView view;
    view.tools = toolNames(body.value("tools").toArray(), [](const QJsonObject& tool) { return tool["name"].toString(); });
    // A tool_result carries only the id of its call, so the names are remembered from the tool_use
    // blocks. One pass is enough because a call stands before its result; an unknown id gives an
    // empty name.
    QHash<QString, QString> callNames;
    for (const QJsonValue& value : body.value("messages").toArray()) {
        const QJsonValue content = value["content"];
        for (const QJsonValue& block : content.toArray()) {
            if (block["type"].toString() == "tool_use")
                callNames.insert(block["id"].toString(), block["name"].toString());
            else if (block["type"].toString() == "tool_result")
                view.results.append({callNames.value(block["tool_use_id"].toString()), blockText(block["content"])});
        }
        // A user turn without tool results is a new question and drops the results gathered so
        // far. After question A, a call, its result and question B, the view holds B and no
        // results. A turn that does carry results leaves the question as it was.
        if (value["role"].toString() == "user" && idsOf(content, "tool_result", "tool_use_id").isEmpty()) {
            view.lastUserText = blockText(content);
            view.results.clear();
        }
    }
    return view;
}

QJsonObject anthropicDialect::reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const
{
    QJsonArray content;
    // The content is never empty: a turn with neither text nor calls gets an empty text block,
    // while one with calls alone has only tool_use blocks.
    if (!turn.text.isEmpty() || turn.calls.isEmpty())
        content.append(QJsonObject{{"type", "text"}, {"text", turn.text}});
    // The id made here is what a client must send back as tool_use_id, which messagesRefusal()
    // checks in the next request.
    for (const modelTurn::toolCall& call : turn.calls)
        content.append(QJsonObject{{"type", "tool_use"}, {"id", newId("toolu_")}, {"name", call.name},
                                   {"input", call.arguments}});
    // Truncation takes precedence, so a cut-off turn reports max_tokens even if it has calls.
    const QString stop = turn.truncated ? QStringLiteral("max_tokens")
                         : turn.calls.isEmpty() ? QStringLiteral("end_turn")
                                                : QStringLiteral("tool_use");
    // A rough count of four bytes to a token over the compact request: 400 bytes give 100. The
    // output counts only the text, plus one so that it is never 0: 10 characters give 3.
    const int inputTokens = int(QJsonDocument(body).toJson(QJsonDocument::Compact).size() / 4);
    return QJsonObject{{"id", newId("msg_")},
                       {"type", "message"},
                       {"role", "assistant"},
                       {"model", model},
                       {"content", content},
                       {"stop_reason", stop},
                       {"stop_sequence", QJsonValue()},
                       {"usage", QJsonObject{{"input_tokens", inputTokens},
                                             {"output_tokens", int(turn.text.size() / 4 + 1)}}}};
}

QJsonObject anthropicDialect::modelList(const QStringList& models) const
{
    QJsonArray data;
    for (const QString& model : models)
        data.append(QJsonObject{{"type", "model"}, {"id", model}, {"display_name", model},
                                {"created_at", "2025-01-01T00:00:00Z"}});
    // The whole list goes out as one page, hence has_more is false. An empty list has no first or
    // last element to read, so both ids are null then.
    return QJsonObject{{"data", data},
                       {"has_more", false},
                       {"first_id", models.isEmpty() ? QJsonValue() : QJsonValue(models.first())},
                       {"last_id", models.isEmpty() ? QJsonValue() : QJsonValue(models.last())}};
}
