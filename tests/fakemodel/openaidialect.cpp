/*
 * Speaks OpenAI's Responses API for the fake service. A chat body passes through shapeRefusal,
 * which checks the top-level fields and then leaves tools to toolsRefusal and input to
 * inputRefusal, and that walks the items with itemRefusal; the first refusal found is the answer.
 * For an accepted body, conversation extracts what the fake model needs to choose a turn, and
 * reply turns that turn into a response object. Refusals are built by invalid when they name a
 * parameter or code, and by error otherwise. No state is held between requests, so tool calls and
 * their outputs are matched within one body.
 */
#include "tests/fakemodel/openaidialect.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// The top-level keys a body may hold; shapeRefusal refuses others by name, so a body with
// "messages" fails. Being listed only means a key is known: many, such as "metadata", are accepted
// without a look at their value.
const QStringList knownKeys{"model", "input", "store", "temperature", "instructions", "tools", "include",
                            "max_output_tokens", "top_p", "tool_choice", "parallel_tool_calls", "metadata",
                            "previous_response_id", "reasoning", "text", "truncation", "user", "stream",
                            "service_tier", "background", "prompt_cache_key", "safety_identifier", "top_logprobs",
                            "max_tool_calls"};
// The values accepted in "include"; the list is also joined into the refusal, so a new entry shows
// up there by itself.
const QStringList includable{"reasoning.encrypted_content", "message.output_text.logprobs",
                             "file_search_call.results", "web_search_call.action.sources",
                             "message.input_image.image_url", "computer_call_output.output.image_url",
                             "code_interpreter_call.outputs"};
const QStringList roles{"user", "assistant", "system", "developer"};

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    // Covers undefined as well as null, so an absent value is also reported as null.
    default: return QStringLiteral("null");
    }
}

// The text of a message's content: a string, or its text parts joined.
QString contentText(const QJsonValue& content)
{
    if (content.isString())
        return content.toString();
    // Parts without a text add nothing, and content that is neither string nor array gives an
    // empty string. Parts "ab" and "cd" become "abcd", with no separator.
    QString text;
    for (const QJsonValue& part : content.toArray())
        text += part["text"].toString();
    return text;
}

} // namespace

modelDialect::route openaiDialect::routeOf(const fakeRequest& request) const
{
    if (request.method == "POST" && request.path == "/v1/responses")
        return route::chat;
    if (request.method == "GET" && request.path == "/v1/models")
        return route::models;
    return route::unknown;
}

QString openaiDialect::keyOf(const fakeRequest& request) const
{
    return request.bearerToken();
}

std::optional<fakeAnswer> openaiDialect::headerRefusal(const fakeRequest& request, const QString& expected) const
{
    const QString key = keyOf(request);
    // A key is required even when expected is empty; in that case any non-empty key passes the
    // second check.
    if (key.isEmpty())
        return error(401, QStringLiteral("You didn't provide an API key. You need to provide your API key in an "
                                         "Authorization header using Bearer auth (i.e. Authorization: Bearer YOUR_KEY)."));
    if (!expected.isEmpty() && key != expected) {
        fakeAnswer refused = invalid(QStringLiteral("Incorrect API key provided."), {}, "invalid_api_key");
        // The helper makes a 400, and error would set the code to null, so the status is replaced
        // to have both 401 and "invalid_api_key".
        refused.status = 401;
        return refused;
    }
    return std::nullopt;
}

bool openaiDialect::isReasoningModel(const QString& model)
{
    // Matches by prefix, so "o3-mini" and "gpt-5-nano" count while "gpt-4o" does not. The result
    // decides both whether temperature is refused and whether a reply opens with a reasoning item.
    for (const char* prefix : {"o1", "o3", "o4", "gpt-5"}) {
        if (model.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

fakeAnswer openaiDialect::invalid(const QString& message, const QString& param, const QString& code) const
{
    // An empty param or code is sent as JSON null and not as "", so both keys are present in each
    // error.
    const QJsonObject error{{"message", message},
                            {"type", "invalid_request_error"},
                            {"param", param.isEmpty() ? QJsonValue() : QJsonValue(param)},
                            {"code", code.isEmpty() ? QJsonValue() : QJsonValue(code)}};
    return fakeAnswer::json(400, QJsonObject{{"error", error}});
}

fakeAnswer openaiDialect::error(int status, const QString& message) const
{
    // 429 gives rate_limit_exceeded, 500 and above server_error, and the rest, such as 404,
    // invalid_request_error. Scripted failures arrive here through the base class's answer.
    const QString type = status == 429 ? QStringLiteral("rate_limit_exceeded")
                         : status >= 500 ? QStringLiteral("server_error")
                                         : QStringLiteral("invalid_request_error");
    const QJsonObject error{{"message", message}, {"type", type}, {"param", QJsonValue()}, {"code", QJsonValue()}};
    return fakeAnswer::json(status, QJsonObject{{"error", error}});
}

fakeAnswer openaiDialect::unknownModel(const QString& model) const
{
    fakeAnswer refused =
        invalid(QStringLiteral("The requested model '%1' does not exist.").arg(model), "model", "model_not_found");
    // Same replacement as for a wrong key: the helper's 400 becomes 404 while param and code stay.
    refused.status = 404;
    return refused;
}

// Cheap top-level checks come first and the input last, so a body with an unknown key and a broken
// item is refused for the key. Nothing is returned only when each stage passes.
std::optional<fakeAnswer> openaiDialect::shapeRefusal(const QJsonObject& body) const
{
    // The object iterates in key order, so of several unknown keys the first in that order is
    // reported, whatever order the client wrote them in.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!knownKeys.contains(it.key()))
            return invalid(QStringLiteral("Unknown parameter: '%1'.").arg(it.key()), it.key(), "unknown_parameter");
    }
    // A model of another type is reported as missing too. Later checks rely on it being a string.
    if (!body.value("model").isString())
        return invalid(QStringLiteral("Missing required parameter: 'model'."), "model", "missing_required_parameter");
    if (body.contains("store") && !body.value("store").isBool())
        return invalid(QStringLiteral("Invalid type for 'store': expected a boolean, but got %1 instead.")
                           .arg(typeName(body.value("store"))),
                       "store", "invalid_type");
    // Only true is refused; an explicit false passes like an absent key.
    if (body.value("stream").toBool())
        return invalid(QStringLiteral("This service does not stream; leave 'stream' out."), "stream", "invalid_value");
    if (body.contains("temperature")) {
        // For these models the mere presence of the key is refused, even with a value that would
        // be in range.
        if (isReasoningModel(body.value("model").toString()))
            return invalid(QStringLiteral("Unsupported parameter: 'temperature' is not supported with this model."),
                           "temperature", "unsupported_parameter");
        // The default of -1 lies outside the range, so a value that is not a number cannot slip
        // through as 0. Both ends are allowed: 0 and 2 pass, 2.1 does not.
        const double temperature = body.value("temperature").toDouble(-1);
        if (!body.value("temperature").isDouble() || temperature < 0 || temperature > 2)
            return invalid(QStringLiteral("Invalid 'temperature': expected a number from 0 to 2."), "temperature",
                           "invalid_value");
    }
    // Null is accepted and treated like leaving the key out; reply then reports null as well.
    if (body.contains("instructions") && !body.value("instructions").isString() && !body.value("instructions").isNull())
        return invalid(QStringLiteral("Invalid type for 'instructions': expected a string, but got %1 instead.")
                           .arg(typeName(body.value("instructions"))),
                       "instructions", "invalid_type");
    for (const QJsonValue& value : body.value("include").toArray()) {
        // An entry that is not a string reads as an empty one, which is not in the list, and is
        // refused.
        if (!includable.contains(value.toString()))
            return invalid(QStringLiteral("Invalid value: '%1'. Supported values are: '%2'.")
                               .arg(value.toString(), includable.join("', '")),
                           "include", "invalid_value");
    }
    if (const std::optional<fakeAnswer> tools = toolsRefusal(body.value("tools")))
        return tools;
    return inputRefusal(body);
}

std::optional<fakeAnswer> openaiDialect::toolsRefusal(const QJsonValue& tools) const
{
    // Static, so the pattern is compiled once and not for each request. The length is part of it:
    // a name of 64 characters passes and one of 65 is refused, as is "get.weather" for its dot.
    static const QRegularExpression toolName(QStringLiteral("^[a-zA-Z0-9_-]{1,64}$"));
    // Only an absent key is let through; an explicit null goes on to the array check and is
    // refused there.
    if (tools.isUndefined())
        return std::nullopt;
    if (!tools.isArray())
        return invalid(QStringLiteral("Invalid type for 'tools': expected an array, but got %1 instead.")
                           .arg(typeName(tools)),
                       "tools", "invalid_type");
    const QJsonArray list = tools.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An entry that is not an object becomes an empty one and fails the type check just below.
        const QJsonObject tool = list[i].toObject();
        // The path prefix for this entry's errors: the third tool gives "tools[2]", and a bad name
        // is reported at "tools[2].name".
        const QString at = QStringLiteral("tools[%1]").arg(i);
        if (tool.value("type").toString() != "function")
            return invalid(QStringLiteral("Invalid value for '%1.type': only 'function' tools are offered here.").arg(at),
                           at + ".type", "invalid_value");
        if (!tool.value("name").isString())
            return invalid(QStringLiteral("Missing required parameter: '%1.name'.").arg(at), at + ".name",
                           "missing_required_parameter");
        if (!toolName.match(tool.value("name").toString()).hasMatch())
            return invalid(QStringLiteral("Invalid '%1.name': string does not match pattern. Expected a string that "
                                          "matches the pattern '^[a-zA-Z0-9_-]+$'.")
                               .arg(at),
                           at + ".name", "invalid_value");
        // Parameters may be absent or null; when given they must be an object, but the schema
        // inside is not examined.
        if (tool.contains("parameters") && !tool.value("parameters").isObject() && !tool.value("parameters").isNull())
            return invalid(QStringLiteral("Invalid type for '%1.parameters': expected an object.").arg(at),
                           at + ".parameters", "invalid_type");
    }
    return std::nullopt;
}

std::optional<fakeAnswer> openaiDialect::inputRefusal(const QJsonObject& body) const
{
    const QJsonValue input = body.value("input");
    // Absent and null differ here: an absent input is a missing parameter, while null reaches the
    // type check further down.
    if (input.isUndefined())
        return invalid(QStringLiteral("Missing required parameter: 'input'."), "input", "missing_required_parameter");
    // A plain string is one user message, so there are no items to check and no calls to pair up.
    if (input.isString())
        return std::nullopt;
    if (!input.isArray())
        return invalid(QStringLiteral("Invalid type for 'input': expected one of a string or array of input items, "
                                      "but got %1 instead.")
                           .arg(typeName(input)),
                       "input", "invalid_type");
    // Stored responses would let items be named by id; without them the
    // request must carry every item whole.
    const bool stored = body.value("store").toBool(true);
    // Running lists shared by all the items: itemRefusal adds each call's id to the first and the
    // id of each output to the second, and the loop after the items compares them.
    QStringList calls;
    QStringList answered;
    const QJsonArray items = input.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString at = QStringLiteral("input[%1]").arg(i);
        if (!items[i].isObject())
            return invalid(QStringLiteral("Invalid type for '%1': expected an input item, but got %2 instead.")
                               .arg(at, typeName(items[i])),
                           at, "invalid_type");
        if (const std::optional<fakeAnswer> refused = itemRefusal(items[i].toObject(), at, stored, &calls, &answered))
            return refused;
    }
    // Checked only once all items are read, because an output may come any number of items after
    // its call. With calls c1 and c2 and an output for c1 alone, the refusal names c2.
    for (const QString& call : calls) {
        if (!answered.contains(call))
            return invalid(QStringLiteral("No tool output found for function call %1.").arg(call), "input", {});
    }
    return std::nullopt;
}

// Checks one item and, if it is a call or an output, records its id in the caller's lists. Items
// must be passed in their order in the input, since an output is judged against the calls recorded
// so far.
std::optional<fakeAnswer> openaiDialect::itemRefusal(const QJsonObject& item, const QString& at, bool stored,
                                                     QStringList* calls, QStringList* answered) const
{
    // An item without a type is taken as a message, which allows the short form with just role and
    // content.
    const QString type = item.value("type").toString(QStringLiteral("message"));
    if (type == "message") {
        if (!roles.contains(item.value("role").toString()))
            return invalid(QStringLiteral("Invalid value: '%1'. Supported values are: 'assistant', 'system', "
                                          "'developer', and 'user'.")
                               .arg(item.value("role").toString()),
                           at + ".role", "invalid_value");
        const QJsonValue content = item.value("content");
        // Content is required, as an absent value is neither string nor array; the parts of an
        // array are not examined.
        if (!content.isString() && !content.isArray())
            return invalid(QStringLiteral("Invalid type for '%1.content': expected one of a string or array of "
                                          "input content parts, but got %2 instead.")
                               .arg(at, typeName(content)),
                           at + ".content", "invalid_type");
        return std::nullopt;
    }
    if (type == "function_call") {
        if (!item.value("call_id").isString() || !item.value("name").isString())
            return invalid(QStringLiteral("Missing required parameter: '%1.call_id'.").arg(at), at + ".call_id",
                           "missing_required_parameter");
        // Arguments travel as a string of JSON, so an object is refused; whether the text parses
        // is not checked.
        if (!item.value("arguments").isString())
            return invalid(QStringLiteral("Invalid type for '%1.arguments': expected a string, but got %2 instead.")
                               .arg(at, typeName(item.value("arguments"))),
                           at + ".arguments", "invalid_type");
        calls->append(item.value("call_id").toString());
        return std::nullopt;
    }
    if (type == "function_call_output") {
        const QString callId = item.value("call_id").toString();
        if (!item.value("output").isString() && !item.value("output").isArray())
            return invalid(QStringLiteral("Missing required parameter: '%1.output'.").arg(at), at + ".output",
                           "missing_required_parameter");
        // Only earlier items are in the list, so an output placed before its call is refused like
        // one whose call does not exist.
        if (!calls->contains(callId))
            return invalid(QStringLiteral("No tool call found for function call output with call_id %1.").arg(callId),
                           "input", {});
        answered->append(callId);
        return std::nullopt;
    }
    if (type == "reasoning") {
        // With "store": false nothing can be looked up by id, so a reasoning item must bring its
        // encrypted_content; when stored is true it passes without it.
        if (!stored && !item.value("encrypted_content").isString()) {
            fakeAnswer missing = invalid(
                QStringLiteral("Item with id '%1' not found. Items are not persisted when `store` is set to false. "
                               "Try again with `store` set to true, or remove this item from your input.")
                    .arg(item.value("id").toString()),
                "input", {});
            missing.status = 404;
            return missing;
        }
        return std::nullopt;
    }
    // Reached by each type not handled above; a new item type needs its own branch before this
    // line.
    return invalid(QStringLiteral("Invalid value: '%1'.").arg(type), at + ".type", "invalid_value");
}

// Reads the items in order and keeps the state after the last one: the latest user text and the
// tool outputs that followed it. It does no checking and falls back to empty values, so it relies
// on shapeRefusal for a sound body.
conversationView openaiDialect::conversation(const QJsonObject& body) const
{
    conversationView view;
    view.tools = toolNames(body.value("tools").toArray(), [](const QJsonObject& tool) { return tool["name"].toString(); });
    const QJsonValue input = body.value("input");
    // A string input is the user text itself, and there can be no tool results with it.
    if (input.isString()) {
        view.lastUserText = input.toString();
        return view;
    }
    // Outputs carry only a call_id, so the names are remembered from the calls. Looking them up by
    // id lets two calls be answered in either order.
    QHash<QString, QString> callNames;
    for (const QJsonValue& value : input.toArray()) {
        const QJsonObject item = value.toObject();
        const QString type = item.value("type").toString(QStringLiteral("message"));
        // A new user message discards the results gathered so far; the call names stay, as they
        // are harmless to later lookups. Messages of other roles change nothing.
        if (type == "message" && item.value("role").toString() == "user") {
            view.lastUserText = contentText(item.value("content"));
            view.results.clear();
        } else if (type == "function_call") {
            callNames.insert(item.value("call_id").toString(), item.value("name").toString());
        } else if (type == "function_call_output") {
            // The output may be a string or an array of parts, and contentText reduces both to one
            // string. An id with no call before it would give an empty name.
            view.results.append({callNames.value(item.value("call_id").toString()), contentText(item.value("output"))});
        }
    }
    return view;
}

// Builds the output items in a fixed order, reasoning, then message, then calls, and wraps them in
// a full response object. The ids are random, so two replies to the same request differ.
QJsonObject openaiDialect::reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const
{
    QJsonArray output;
    if (isReasoningModel(model)) {
        QJsonObject reasoning{{"type", "reasoning"}, {"id", newId("rs_")}, {"summary", QJsonArray()}};
        // Added only when the request includes it. The value is a random id in base64, just
        // filler, but a client that sends the item back with "store": false needs the field to get
        // past itemRefusal.
        if (body.value("include").toArray().contains(QJsonValue("reasoning.encrypted_content")))
            reasoning["encrypted_content"] = QString::fromLatin1(newId("enc_").toLatin1().toBase64());
        output.append(reasoning);
    }
    // Used for the message and for the response as a whole; a truncated turn also fills
    // incomplete_details, while function calls stay "completed".
    const QString status = turn.truncated ? QStringLiteral("incomplete") : QStringLiteral("completed");
    // The message is skipped only when there are calls and no text. A turn with neither still gets
    // one with an empty text, so that output holds a message.
    if (!turn.text.isEmpty() || turn.calls.isEmpty()) {
        const QJsonObject part{{"type", "output_text"}, {"text", turn.text}, {"annotations", QJsonArray()},
                               {"logprobs", QJsonArray()}};
        output.append(QJsonObject{{"type", "message"}, {"id", newId("msg_")}, {"status", status},
                                  {"role", "assistant"}, {"content", QJsonArray{part}}});
    }
    for (const modelTurn::toolCall& call : turn.calls) {
        // The arguments are serialized to a string, as itemRefusal demands when the call comes
        // back, and an empty object gives "{}". The id and call_id are separate values; it is
        // call_id that the client must repeat in its output item.
        output.append(QJsonObject{
            {"type", "function_call"}, {"id", newId("fc_")}, {"call_id", newId("call_")}, {"name", call.name},
            {"arguments", QString::fromUtf8(QJsonDocument(call.arguments).toJson(QJsonDocument::Compact))},
            {"status", "completed"}});
    }
    const int inputTokens = int(QJsonDocument(body).toJson(QJsonDocument::Compact).size() / 4);
    // An estimate: a quarter of the text's length, 8 for each call, plus 1 so it is not zero. A
    // text of 20 characters with 2 calls gives 5 + 16 + 1 = 22; with a request of 400 bytes,
    // counted as 100, the total is 122.
    const int outputTokens = int(turn.text.size() / 4 + 8 * turn.calls.size() + 1);
    // Store, temperature, tools and instructions echo the request, with true, 1.0, an empty array
    // and null when absent. Fields such as tool_choice and top_p are fixed whatever was asked.
    return QJsonObject{
        {"id", newId("resp_")},
        {"object", "response"},
        {"created_at", QDateTime::currentSecsSinceEpoch()},
        {"status", status},
        {"error", QJsonValue()},
        {"incomplete_details",
         turn.truncated ? QJsonValue(QJsonObject{{"reason", "max_output_tokens"}}) : QJsonValue()},
        {"instructions", body.value("instructions").isString() ? body.value("instructions") : QJsonValue()},
        {"max_output_tokens", QJsonValue()},
        {"model", model},
        {"output", output},
        {"parallel_tool_calls", true},
        {"previous_response_id", QJsonValue()},
        {"reasoning", QJsonObject{{"effort", QJsonValue()}, {"summary", QJsonValue()}}},
        {"store", body.value("store").toBool(true)},
        {"temperature", body.value("temperature").toDouble(1.0)},
        {"text", QJsonObject{{"format", QJsonObject{{"type", "text"}}}}},
        {"tool_choice", "auto"},
        {"tools", body.value("tools").toArray()},
        {"top_p", 1.0},
        {"truncation", "disabled"},
        {"usage", QJsonObject{{"input_tokens", inputTokens},
                              {"input_tokens_details", QJsonObject{{"cached_tokens", 0}}},
                              {"output_tokens", outputTokens},
                              {"output_tokens_details", QJsonObject{{"reasoning_tokens", 0}}},
                              {"total_tokens", inputTokens + outputTokens}}},
        {"user", QJsonValue()},
        {"metadata", QJsonObject()}};
}

QJsonObject openaiDialect::modelList(const QStringList& models) const
{
    QJsonArray data;
    // Only the id varies between entries; with no models the reply is still a list, with an empty
    // data array.
    for (const QString& model : models)
        data.append(QJsonObject{{"id", model}, {"object", "model"}, {"created", 1700000000}, {"owned_by", "system"}});
    return QJsonObject{{"object", "list"}, {"data", data}};
}
