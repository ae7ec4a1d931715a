/*
 * Speaks Ollama's chat API for the fake service. A chat body is first checked by shapeRefusal,
 * which hands each message to messageRefusal, while conversation reduces the same body to the last
 * user text, the tools offered and the tool results. An answer is built by reply and, unless
 * streaming is off or the turn is raw or a failure, split by answer into two JSON lines. The
 * object keeps no state, so each method works from its arguments alone.
 */
#include "tests/fakemodel/ollamadialect.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

// The roles messageRefusal accepts; the comparison is case sensitive, so "User" is refused.
const QStringList roles{"system", "user", "assistant", "tool"};

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

// Method and path must both match exactly: GET /api/chat is unknown, not a chat with the wrong
// method.
modelDialect::route ollamaDialect::routeOf(const fakeRequest& request) const
{
    if (request.method == "POST" && request.path == "/api/chat")
        return route::chat;
    if (request.method == "GET" && request.path == "/api/tags")
        return route::models;
    return route::unknown;
}

QString ollamaDialect::keyOf(const fakeRequest& request) const
{
    return request.bearerToken();
}

std::optional<fakeAnswer> ollamaDialect::headerRefusal(const fakeRequest& request, const QString& expected) const
{
    // An empty expected switches the check off, so a request without a key passes as well as one
    // with any key.
    if (!expected.isEmpty() && keyOf(request) != expected)
        return error(401, QStringLiteral("unauthorized"));
    return std::nullopt;
}

fakeAnswer ollamaDialect::error(int status, const QString& message) const
{
    return fakeAnswer::json(status, QJsonObject{{"error", message}});
}

fakeAnswer ollamaDialect::invalidJson() const
{
    return error(400, QStringLiteral("invalid character looking for beginning of value"));
}

fakeAnswer ollamaDialect::unknownModel(const QString& model) const
{
    return error(404, QStringLiteral("model \"%1\" not found, try pulling it first").arg(model));
}

fakeAnswer ollamaDialect::notFound(const fakeRequest&) const
{
    // Plain text, unlike the other refusals here, which are JSON objects with an "error" string.
    return fakeAnswer::text(404, "404 page not found");
}

bool ollamaDialect::knows(const QStringList& models, const QString& model) const
{
    // The implied tag works one way: "llama3.2" finds "llama3.2:latest" in the list, but
    // "llama3.2:1b" has a colon and must be listed exactly as written.
    return models.contains(model) || (!model.contains(':') && models.contains(model + ":latest"));
}

// The checks run in order and the first failure is the answer, so a body with no model and a bad
// message hears only about the model.
std::optional<fakeAnswer> ollamaDialect::shapeRefusal(const QJsonObject& body) const
{
    if (body.value("model").toString().isEmpty())
        return error(400, QStringLiteral("model is required"));
    // Absent and null messages both pass and become an empty array below; a string, number or
    // object is refused.
    if (body.contains("messages") && !body.value("messages").isArray() && !body.value("messages").isNull())
        return error(400, QStringLiteral("json: cannot unmarshal %1 into Go struct field ChatRequest.messages of type "
                                         "[]api.Message")
                              .arg(body.value("messages").isObject() ? "object" : "value"));
    const QJsonArray messages = body.value("messages").toArray();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        // An entry that is not an object turns into an empty one here and then fails the role
        // check, so it is refused with its index.
        if (const std::optional<fakeAnswer> refused = messageRefusal(messages[i].toObject(), int(i)))
            return refused;
    }
    for (const QJsonValue& tool : body.value("tools").toArray()) {
        // Indexing a value that is not an object yields undefined, so a malformed entry falls into
        // this refusal without a check of its own.
        if (tool["type"].toString() != "function" || tool["function"]["name"].toString().isEmpty())
            return error(400, QStringLiteral("invalid tool: a function tool needs a name"));
    }
    const QJsonValue options = body.value("options");
    // Options may be left out, but an explicit null is refused because it is present and not an
    // object.
    if (!options.isUndefined() && (!options.isObject() || (options["temperature"].isString())))
        return error(400, QStringLiteral("json: cannot unmarshal options"));
    return std::nullopt;
}

std::optional<fakeAnswer> ollamaDialect::messageRefusal(const QJsonObject& message, int index) const
{
    if (!roles.contains(message.value("role").toString()))
        return error(400, QStringLiteral("invalid role in messages[%1]: \"%2\"").arg(index).arg(message.value("role").toString()));
    // Content may be missing, for instance on an assistant message that only calls tools, but when
    // the key is there it must be a string; null is refused.
    if (message.contains("content") && !message.value("content").isString())
        return error(400, QStringLiteral("json: cannot unmarshal %1 into Go struct field Message.messages.content of "
                                         "type string")
                              .arg(message.value("content").isArray() ? "array" : "value"));
    for (const QJsonValue& call : message.value("tool_calls").toArray()) {
        // Arguments must be an object, so a string holding JSON is refused even if its text would
        // parse; leaving them out is accepted.
        if (!call["function"]["arguments"].isUndefined() && !call["function"]["arguments"].isObject())
            return error(400, QStringLiteral("json: cannot unmarshal string into Go struct field "
                                             "ToolCallFunction.messages.tool_calls.function.arguments of type "
                                             "api.ToolCallFunctionArguments"));
    }
    return std::nullopt;
}

conversationView ollamaDialect::conversation(const QJsonObject& body) const
{
    conversationView view;
    view.tools = toolNames(body.value("tools").toArray(),
                           [](const QJsonObject& tool) { return tool["function"]["name"].toString(); });
    QStringList called;
    for (const QJsonValue& message : body.value("messages").toArray()) {
        const QString role = message["role"].toString();
        if (role == "user") {
            // A user message opens a new exchange: results from before it are dropped, so the view
            // ends up with only what followed the last user text.
            view.lastUserText = message["content"].toString();
            view.results.clear();
            called.clear();
        } else if (role == "assistant") {
            called.clear();
            for (const QJsonValue& call : message["tool_calls"].toArray())
                called.append(call["function"]["name"].toString());
        } else if (role == "tool") {
            const QString name = message["tool_name"].toString(called.value(view.results.size()));
            view.results.append({name, message["content"].toString()});
        }
    }
    return view;
}

QJsonObject ollamaDialect::reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const
{
    // The content key is present even when the turn only calls tools; it is then an empty string.
    QJsonObject message{{"role", "assistant"}, {"content", turn.text}};
    QJsonArray calls;
    for (qsizetype i = 0; i < turn.calls.size(); ++i)
        calls.append(QJsonObject{{"function", QJsonObject{{"index", int(i)},
                                                          {"name", turn.calls[i].name},
                                                          {"arguments", turn.calls[i].arguments}}}});
    // Left out altogether when there are no calls, so a client may test for the key.
    if (!calls.isEmpty())
        message["tool_calls"] = calls;
    // A rough count of four bytes per token over the compact request: 400 bytes give 100. The
    // answer's eval_count works alike on the text's length, plus 1, so 20 characters give 6 and an
    // empty text gives 1.
    const int promptTokens = int(QJsonDocument(body).toJson(QJsonDocument::Compact).size() / 4);
    return QJsonObject{{"model", model},
                       {"created_at", now()},
                       {"message", message},
                       {"done_reason", turn.truncated ? "length" : "stop"},
                       {"done", true},
                       {"total_duration", 1200000},
                       {"load_duration", 100000},
                       {"prompt_eval_count", promptTokens},
                       {"prompt_eval_duration", 300000},
                       {"eval_count", int(turn.text.size() / 4 + 1)},
                       {"eval_duration", 800000}};
}

fakeAnswer ollamaDialect::answer(const modelTurn& turn, const QString& model, const QJsonObject& body) const
{
    // Streaming is the default: an absent or non-boolean "stream" counts as true, and only an
    // explicit false turns it off. Raw and failing turns also go to the base, which sends them
    // whole.
    if (body.value("stream").toBool(true) == false || turn.rawBody || turn.status != 200)
        return modelDialect::answer(turn, model, body);
    // Streamed: the message in one line, then the closing line, as
    // newline-delimited JSON.
    QJsonObject last = reply(turn, model, body);
    // Takes the full message from the reply, so it has to be built before the next statement
    // empties that message.
    QJsonObject first{{"model", model}, {"created_at", now()}, {"message", last["message"]}, {"done", false}};
    // The closing line keeps the counts, done_reason and "done": true, but its content is empty so
    // that a client joining the pieces does not get the text twice.
    last["message"] = QJsonObject{{"role", "assistant"}, {"content", ""}};
    const QByteArray lines = QJsonDocument(first).toJson(QJsonDocument::Compact) + '\n'
                             + QJsonDocument(last).toJson(QJsonDocument::Compact) + '\n';
    // This path bypasses the base class, which is where replyHeaders are appended; an override of
    // replyHeaders would need adding here as well.
    return fakeAnswer{200, lines, "application/x-ndjson", {}};
}

QJsonObject ollamaDialect::modelList(const QStringList& models) const
{
    QJsonArray list;
    // Only the two name fields differ between entries; size, digest and details are the same for
    // each model.
    for (const QString& model : models)
        list.append(QJsonObject{{"name", model},
                                {"model", model},
                                {"modified_at", "2025-01-01T00:00:00Z"},
                                {"size", 2019393189},
                                {"digest", "a80c4f17acd55265feec403c7aef86be0c25983ab279d83f3bcd3abbcb5b8b72"},
                                {"details", QJsonObject{{"format", "gguf"}, {"family", "llama"},
                                                        {"parameter_size", "3.2B"}, {"quantization_level", "Q4_K_M"}}}});
    return QJsonObject{{"models", list}};
}
