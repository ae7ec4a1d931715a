/*
 * Sends real HTTP requests over loopback to a fake model server, in the wire formats of four
 * providers, and checks what comes back. Free helpers build a provider's first request, pull tool
 * calls and text out of its reply, and append the results to make the next request, so one test
 * body can run for each provider named in its data rows. Most tests share one in-process server,
 * which is reset before each row because queued turns, keys and the request log would otherwise
 * carry over. The HTTP syntax tests write raw bytes to a socket instead, and the last test starts
 * the server as a separate program.
 */
#include "tests/fakemodel/fakemodel.h"
#include "tests/fakemodel/fakemodelprocess.h"
#include "tests/fakemodel/httprequestreader.h"
#include "tests/support/waitfor.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QtTest>

namespace {

using headerList = QList<QPair<QByteArray, QByteArray>>;

struct response
{
    // Remains 0 when the request ended without an HTTP status, because an empty attribute converts
    // to 0. A comparison with an expected status then fails instead of passing by chance.
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // Gives an empty object when the body is not JSON or its top level is an array. Lookups in it
    // then yield empty values, so a test that is about such a body must look at the bytes in body.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
};

// One request of a provider's wire format, as its clients write it.
struct exchange
{
    // Begins with a slash and may carry a query, since it is put directly behind the port in the
    // URL.
    QString path;
    headerList headers;
    // Can only hold a JSON object. Tests that need a broken body call send() with their own bytes.
    QJsonObject body;
};

// Stands in for a key wherever a test has not configured one, and is then accepted. The log test
// also searches for this exact text to prove that a sent key was masked.
const QString testKey = QStringLiteral("test-key");

// The smallest schema for a tool without parameters. It has no additionalProperties on purpose:
// the Gemini format refuses that name, and this schema goes to all providers.
QJsonObject emptySchema()
{
    return QJsonObject{{"type", "object"}, {"properties", QJsonObject()}};
}

// Puts the test key where the provider looks for it. Anthropic's version header belongs here too,
// as a request with a key but without the version gets a 400. Ollama shares the bearer form with
// OpenAI, although it also answers without a key.
headerList keyHeaders(const QString& provider)
{
    if (provider == "anthropic")
        return {{"x-api-key", testKey.toUtf8()}, {"anthropic-version", "2023-06-01"}};
    if (provider == "gemini")
        return {{"x-goog-api-key", testKey.toUtf8()}};
    return {{"Authorization", "Bearer " + testKey.toUtf8()}};
}

// The first turn of a conversation: the user's text and the tools offered.
exchange firstTurn(const QString& provider, const QString& text, const QStringList& tools = {})
{
    QJsonArray offered;
    for (const QString& tool : tools) {
        // The same name, description and schema go under different keys: OpenAI has them flat
        // beside a type, Anthropic calls the schema input_schema, and Ollama nests everything
        // inside a function object.
        if (provider == "openai")
            offered.append(QJsonObject{{"type", "function"}, {"name", tool}, {"description", tool},
                                       {"parameters", emptySchema()}});
        else if (provider == "anthropic")
            offered.append(QJsonObject{{"name", tool}, {"description", tool}, {"input_schema", emptySchema()}});
        else if (provider == "gemini")
            offered.append(QJsonObject{{"name", tool}, {"description", tool}, {"parameters", emptySchema()}});
        else
            offered.append(QJsonObject{{"type", "function"},
                                       {"function", QJsonObject{{"name", tool}, {"description", tool},
                                                                {"parameters", emptySchema()}}}});
    }
    exchange turn{{}, keyHeaders(provider), {}};
    const QJsonObject user{{"role", "user"}, {"content", text}};
    if (provider == "openai") {
        turn.path = "/v1/responses";
        // With "store": false the service keeps nothing between requests, so a continuation must
        // carry the whole conversation, reasoning items included.
        turn.body = QJsonObject{{"model", "gpt-4.1-mini"}, {"input", QJsonArray{user}}, {"store", false}};
    } else if (provider == "anthropic") {
        turn.path = "/v1/messages";
        // max_tokens is required in this format; one of the malformed rows removes it to get the
        // 400.
        turn.body = QJsonObject{{"model", "claude-haiku-4-5"}, {"max_tokens", 1024}, {"messages", QJsonArray{user}}};
    } else if (provider == "gemini") {
        // Gemini takes the model from the path. A "model" field in the body is refused as an
        // unknown name, so a test for another model has to change the path.
        turn.path = "/v1beta/models/gemini-2.5-flash:generateContent";
        turn.body = QJsonObject{
            {"contents", QJsonArray{QJsonObject{{"role", "user"}, {"parts", QJsonArray{QJsonObject{{"text", text}}}}}}}};
        // Gemini wants one tools element that holds all declarations. The wrapping is skipped for
        // an empty list, because a wrapped empty list would no longer be empty and the check below
        // would then send a tools field.
        if (!offered.isEmpty())
            offered = QJsonArray{QJsonObject{{"functionDeclarations", offered}}};
    } else {
        turn.path = "/api/chat";
        // Streaming is switched off because it is the default here, and a streamed answer is
        // several JSON documents that response::object() cannot parse.
        turn.body = QJsonObject{{"model", "llama3.2"}, {"stream", false}, {"messages", QJsonArray{user}}};
    }
    // Without tools the field is left out altogether, rather than sent as an empty list.
    if (!offered.isEmpty())
        turn.body["tools"] = offered;
    return turn;
}

// A missing key or a value that is no array gives an empty array, so the loops over a reply need
// no check of their own.
QJsonArray listOf(const QJsonObject& object, const QString& key)
{
    return object.value(key).toArray();
}

// The calls a reply asks for, as {id, name, arguments}.
QList<QJsonObject> callsOf(const QString& provider, const QJsonObject& reply)
{
    // Brings the four reply forms to one, so that tests can compare calls without knowing the
    // format. The order of the reply is kept, because continued() pairs calls and results by
    // index. Gemini and Ollama calls get no id here.
    QList<QJsonObject> calls;
    if (provider == "openai") {
        for (const QJsonValue& item : listOf(reply, "output")) {
            // Other output items, such as reasoning or messages, are passed over. OpenAI sends the
            // arguments as JSON text, for example "{\"query\":\"Ada\"}", so they are parsed here
            // to match the objects of the other formats.
            if (item["type"].toString() == "function_call")
                calls.append({{"id", item["call_id"]}, {"name", item["name"]},
                              {"arguments", QJsonDocument::fromJson(item["arguments"].toString().toUtf8()).object()}});
        }
    } else if (provider == "anthropic") {
        for (const QJsonValue& block : listOf(reply, "content")) {
            if (block["type"].toString() == "tool_use")
                calls.append({{"id", block["id"]}, {"name", block["name"]}, {"arguments", block["input"]}});
        }
    } else if (provider == "gemini") {
        for (const QJsonValue& part : reply["candidates"][0]["content"]["parts"].toArray()) {
            // Text and calls are parts of the same list, and only the key inside a part tells them
            // apart.
            if (part["functionCall"].isObject())
                calls.append({{"name", part["functionCall"]["name"]}, {"arguments", part["functionCall"]["args"]}});
        }
    } else {
        for (const QJsonValue& call : reply["message"]["tool_calls"].toArray())
            calls.append({{"name", call["function"]["name"]}, {"arguments", call["function"]["arguments"]}});
    }
    return calls;
}

QString textOf(const QString& provider, const QJsonObject& reply)
{
    // Joins all text pieces without a separator. A reply that only calls tools gives an empty
    // string, as does one in an unexpected shape.
    QString text;
    if (provider == "openai") {
        for (const QJsonValue& item : listOf(reply, "output")) {
            // A reasoning item must not leak into the text, so only parts of type output_text
            // count. Items without a content list, such as function calls, contribute nothing.
            for (const QJsonValue& part : item["content"].toArray())
                text += part["type"].toString() == "output_text" ? part["text"].toString() : QString();
        }
    } else if (provider == "anthropic") {
        // No type check is needed: a tool_use block has no text, and a missing value converts to
        // an empty string.
        for (const QJsonValue& block : listOf(reply, "content"))
            text += block["text"].toString();
    } else if (provider == "gemini") {
        for (const QJsonValue& part : reply["candidates"][0]["content"]["parts"].toArray())
            text += part["text"].toString();
    } else {
        text = reply["message"]["content"].toString();
    }
    return text;
}

// How the provider says why the answer ended.
QString endOf(const QString& provider, const QJsonObject& reply)
{
    // The words are left as the provider writes them, and they do not map one to one. After a tool
    // call Anthropic says "tool_use", while the other three report the same end as for plain text,
    // for example Gemini's "STOP".
    if (provider == "openai")
        return reply["status"].toString();
    if (provider == "anthropic")
        return reply["stop_reason"].toString();
    if (provider == "gemini")
        return reply["candidates"][0]["finishReason"].toString();
    return reply["done_reason"].toString();
}

// The request after a reply that asked for tools: one result per call, in order.
exchange continued(const QString& provider, exchange turn, const QJsonObject& reply, const QStringList& results)
{
    // The exchange came in by value, so the caller's request stays as it was and can be continued
    // again from the same point. The calls must come from the same reply that is appended below,
    // or the ids and the order would not fit.
    const QList<QJsonObject> calls = callsOf(provider, reply);
    if (provider == "openai") {
        QJsonArray input = turn.body["input"].toArray();
        // All output items go back unchanged, not just the calls. A reasoning item is part of the
        // turn, and whether it is accepted depends on the encrypted content it carries.
        for (const QJsonValue& item : listOf(reply, "output"))
            input.append(item);
        // Each output names its call by call_id. Should a test pass fewer results than there are
        // calls, value() supplies an empty string, so no call is left unanswered.
        for (qsizetype i = 0; i < calls.size(); ++i)
            input.append(QJsonObject{{"type", "function_call_output"}, {"call_id", calls[i]["id"]}, {"output", results.value(i)}});
        turn.body["input"] = input;
    } else if (provider == "anthropic") {
        QJsonArray messages = turn.body["messages"].toArray();
        // The assistant's content is sent back whole, text blocks included, because the
        // tool_result blocks that follow refer to the tool_use ids in it.
        messages.append(QJsonObject{{"role", "assistant"}, {"content", reply["content"]}});
        QJsonArray blocks;
        for (qsizetype i = 0; i < calls.size(); ++i)
            blocks.append(QJsonObject{{"type", "tool_result"}, {"tool_use_id", calls[i]["id"]}, {"content", results.value(i)}});
        // All results share one user message directly after the assistant's. The service refuses a
        // tool_use whose result is not in the very next message, so one message per result would
        // not do.
        messages.append(QJsonObject{{"role", "user"}, {"content", blocks}});
        turn.body["messages"] = messages;
    } else if (provider == "gemini") {
        QJsonArray contents = turn.body["contents"].toArray();
        // The model's content is returned as it came, so that the function responses directly
        // follow the turn with the calls. Without ids, a response is tied to its call by name and
        // position.
        contents.append(reply["candidates"][0]["content"]);
        QJsonArray parts;
        for (qsizetype i = 0; i < calls.size(); ++i)
            parts.append(QJsonObject{{"functionResponse", QJsonObject{{"name", calls[i]["name"]},
                                                                      {"response", QJsonObject{{"content", results.value(i)}}}}}});
        contents.append(QJsonObject{{"role", "user"}, {"parts", parts}});
        turn.body["contents"] = contents;
    } else {
        QJsonArray messages = turn.body["messages"].toArray();
        messages.append(reply["message"]);
        // A tool message here carries neither id nor name. Only its position tells which call it
        // answers, so the order of the results matters.
        for (qsizetype i = 0; i < calls.size(); ++i)
            messages.append(QJsonObject{{"role", "tool"}, {"content", results.value(i)}});
        turn.body["messages"] = messages;
    }
    return turn;
}

// A body that a path of the JSON object names is changed in: "a.b" sets, or
// removes when value is undefined.
QJsonObject withValue(QJsonObject object, const QStringList& path, const QJsonValue& value)
{
    // Works on copies and rebuilds the object on the way back up, so the caller's body is
    // untouched. The path must have at least one name. With {"generationConfig", "temperature"}
    // and 3 on a body without generationConfig, the inner step gets an empty object and returns
    // {"temperature": 3}, which the outer step stores under generationConfig.
    if (path.size() == 1) {
        if (value.isUndefined())
            object.remove(path.first());
        else
            object[path.first()] = value;
        return object;
    }
    object[path.first()] = withValue(object[path.first()].toObject(), path.mid(1), value);
    return object;
}

// These names select the port, the data rows and the branch in each helper. The helpers take any
// name other than the first three for Ollama, so a further provider needs its own branch in all of
// them.
const QStringList providers{"openai", "anthropic", "gemini", "ollama"};

// Every text of a JSON value, one after the other.
QString textsOf(const QJsonValue& value)
{
    // Collects values only, not key names, and numbers add nothing. At most one of the two loops
    // runs, since a value that is no object or array converts to an empty one. For {"error":
    // {"message": "m", "type": "t"}} the result contains "m t", so a test can look for a message
    // without knowing where a provider puts it.
    QString all = value.toString();
    for (const QJsonValue& inner : value.toObject())
        all += ' ' + textsOf(inner);
    for (const QJsonValue& inner : value.toArray())
        all += ' ' + textsOf(inner);
    return all;
}

// The texts of a JSON body, or the body itself when it is not JSON.
QString textsOf(const QByteArray& body)
{
    // Plain-text errors fall back to the raw body. A body whose top level is an array counts as
    // JSON but has no object, so its texts are not collected.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isNull() ? QString::fromUtf8(body) : textsOf(document.object());
}

} // namespace

// The fake model services as the AI engine and the official clients meet
// them: each wire format's answers (text, tool calls, truncation, errors,
// bodies that are not JSON, slow answers), the checks of each API with the
// services' own errors, the keys, the model lists, the demo conversation,
// the bounds of what a request may be, and the program's admin interface.
class tst_fakemodel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void demoConversationCallsRealTools_data();
    void demoConversationCallsRealTools();
    void useCallsTheNamedTool_data();
    void useCallsTheNamedTool();
    void scriptedTurns_data();
    void scriptedTurns();
    void toolCallChain_data();
    void toolCallChain();
    void malformedRequestsGetTheServiceError_data();
    void malformedRequestsGetTheServiceError();
    void openaiReasoningItemsComeBackEncrypted();
    void ollamaStreamsUnlessAskedNotTo();
    void keysAreCheckedAndMaskedInTheLog();
    void modelLists_data();
    void modelLists();
    void boundsAndHttpSyntax_data();
    void boundsAndHttpSyntax();
    void chunkedAndPipelinedRequests();
    void programIsScriptedThroughItsAdminInterface();

private:
    response send(const QString& provider, const QByteArray& verb, const QString& pathAndQuery,
                  const headerList& headers, const QByteArray& body = {});
    response post(const QString& provider, const exchange& turn);
    // The raw answer to raw bytes sent to the provider's port.
    QByteArray raw(const QString& provider, const QByteArray& bytes);

    // Shared by all tests except the last one. State set by one row, such as keys, model lists or
    // queued turns, lasts until init() runs before the next.
    fakeModel m_model;
    QNetworkAccessManager m_network;
};

void tst_fakemodel::initTestCase()
{
    // Keeps a proxy configured on the machine from catching the requests to 127.0.0.1.
    m_network.setProxy(QNetworkProxy::NoProxy);
    QString error;
    // The tests ask port(provider) for the port instead of fixing one. If listening fails, Qt Test
    // runs none of the test functions, so they need not check for it.
    QVERIFY2(m_model.listen(0, &error), qPrintable(error));
}

void tst_fakemodel::init()
{
    // Runs before each data row as well as each function. Several tests rely on it by counting the
    // log from zero, and a turn left over from a failed row would otherwise answer the next row's
    // first request.
    m_model.reset();
}

response tst_fakemodel::send(const QString& provider, const QByteArray& verb, const QString& pathAndQuery,
                             const headerList& headers, const QByteArray& body)
{
    // The path is filled in last, so percent signs in it are not taken for place markers by a
    // later arg().
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_model.port(provider)).arg(pathAndQuery)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // One call serves GET and POST alike, since the verb is passed as bytes; a GET simply has an
    // empty body.
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    // Connecting after the request has started loses nothing, because finished is emitted from the
    // event loop, and that only runs once the wait begins.
    waitFor(20000, [reply](QEventLoop& loop) { connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit); });
    // Everything is copied out of the reply before it is released, so the result stays valid on
    // its own.
    response result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                    reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    reply->deleteLater();
    return result;
}

response tst_fakemodel::post(const QString& provider, const exchange& turn)
{
    return send(provider, "POST", turn.path, turn.headers, QJsonDocument(turn.body).toJson(QJsonDocument::Compact));
}

QByteArray tst_fakemodel::raw(const QString& provider, const QByteArray& bytes)
{
    QTcpSocket socket;
    // There is no wait for the connection: the socket buffers what is written and sends it once
    // connected, while the event loop below runs.
    socket.connectToHost(QHostAddress::LocalHost, m_model.port(provider));
    socket.write(bytes);
    QByteArray answer;
    waitFor(20000, [&socket, &answer](QEventLoop& loop) {
        // The loop is the context object of the connection, so the lambda cannot run after the
        // loop is gone, when its references to local variables would no longer hold.
        connect(&socket, &QTcpSocket::readyRead, &loop, [&socket, &answer, &loop] {
            answer += socket.readAll();
            // Answers may arrive in pieces, so the end is worked out again after each read. Both
            // the blank line after the head and the length must have arrived first.
            const qsizetype head = answer.indexOf("\r\n\r\n");
            const qsizetype length = answer.indexOf("Content-Length: ");
            // The 4 is the blank line's "\r\n\r\n" and the 16 the length of "Content-Length: ".
            // With the head ending at offset 100 and a length of 12, the answer is complete at 116
            // bytes.
            if (head >= 0 && length >= 0
                && answer.size() >= head + 4 + answer.mid(length + 16, answer.indexOf('\r', length) - length - 16).toInt())
                loop.quit();
        });
        // A closed connection also ends the wait, which covers an answer that states no length.
        connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    });
    return answer;
}

void tst_fakemodel::demoConversationCallsRealTools_data()
{
    QTest::addColumn<QString>("provider");
    // The provider is the row's name as well as its value, so a failure shows which format broke.
    // Other tests reuse this function for the same rows.
    for (const QString& provider : providers)
        QTest::newRow(qPrintable(provider)) << provider;
}

// Without a script the demo asks for the program's tools and answers in
// words from their results; what it does not know it says so.
void tst_fakemodel::demoConversationCallsRealTools()
{
    QFETCH(QString, provider);
    const QStringList tools{"queues_status", "current_time"};
    const exchange asked = firstTurn(provider, "What time is it?", tools);
    const response call = post(provider, asked);
    QCOMPARE(call.status, 200);
    const QList<QJsonObject> calls = callsOf(provider, call.object());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first()["name"].toString(), "current_time");
    const QString time = R"({"localTime":"2026-12-17T23:05:00","timeZone":"Europe/Berlin","weekday":"Thursday"})";
    // The second request contains the question, the reply with the call, and the result. The
    // demo's sentence must be built from the result: weekday, local time and zone all come from
    // the JSON above.
    const response answer = post(provider, continued(provider, asked, call.object(), {time}));
    QCOMPARE(answer.status, 200);
    QCOMPARE(textOf(provider, answer.object()), "It is Thursday, 2026-12-17T23:05:00 (Europe/Berlin).");

    const exchange queues = firstTurn(provider, "Show my queue statistics", tools);
    const response queueCall = post(provider, queues);
    // value(0) gives an empty object when no call came back, so the comparison fails cleanly,
    // where first() on an empty list would not be allowed.
    QCOMPARE(callsOf(provider, queueCall.object()).value(0)["name"].toString(), "queues_status");
    const response queueAnswer = post(provider, continued(provider, queues, queueCall.object(), {R"({"queues":[]})"}));
    // Only the beginning is fixed; the demo may add words after the quoted result.
    QVERIFY(textOf(provider, queueAnswer.object()).startsWith("Here are your queue statistics: {\"queues\":[]}"));

    // With the widget tools offered, the statistics come back as figures,
    // bars per queue and follow-up questions, then a short text.
    const QStringList withWidgets = tools + QStringList{"render_stats", "render_bars", "suggest_followups"};
    const exchange shown = firstTurn(provider, "Show my queue statistics", withWidgets);
    const response statusCall = post(provider, shown);
    // The second queue leaves out agentsAvailable and completed, so the widgets must also cope
    // with a row that lacks figures.
    const QString status = R"([{"name":"Sales","waiting":2,"agentsAvailable":3,"completed":7},{"name":"VIP","waiting":1}])";
    const exchange widgetTurn = continued(provider, shown, statusCall.object(), {status});
    const response widgetCalls = post(provider, widgetTurn);
    const QList<QJsonObject> drawn = callsOf(provider, widgetCalls.object());
    // All three calls must come in one reply and in this order, because the checks below address
    // them by index.
    QCOMPARE(drawn.size(), 3);
    QCOMPARE(drawn.value(0)["name"].toString(), "render_stats");
    QCOMPARE(drawn.value(1)["name"].toString(), "render_bars");
    QCOMPARE(drawn.value(2)["name"].toString(), "suggest_followups");
    const QJsonArray stats = drawn.value(0)["arguments"].toObject()["items"].toArray();
    QCOMPARE(stats.first().toObject()["display"].toString(), "3");
    const QJsonArray bars = drawn.value(1)["arguments"].toObject()["items"].toArray();
    // One bar per queue in the order of the status, so "VIP" is at index 1 even though its row is
    // incomplete.
    QCOMPARE(bars.size(), 2);
    QCOMPARE(bars.at(1).toObject()["label"].toString(), "VIP");

    // Without the tool offered, and for anything else: a short text.
    for (const exchange& plain : {firstTurn(provider, "What time is it?"), firstTurn(provider, "Hello", tools)}) {
        // Two cases go through here: the time question without any tool to answer it, and a
        // greeting with tools that do not fit. Neither may produce a call.
        const response text = post(provider, plain);
        QVERIFY(callsOf(provider, text.object()).isEmpty());
        QVERIFY(textOf(provider, text.object()).contains("demo model"));
    }
}

void tst_fakemodel::useCallsTheNamedTool_data()
{
    demoConversationCallsRealTools_data();
}

// "use <tool> <JSON object>" calls exactly that offered tool with those
// arguments and answers with the first line of its result; a tool not
// offered or arguments that are no object get a text and no call.
void tst_fakemodel::useCallsTheNamedTool()
{
    QFETCH(QString, provider);
    const QStringList tools{"queue_members", "current_time", "transcription_get"};
    // The named tool is last in the list, so a model that just took the first one would fail. The
    // capital "Use" here and the small "use" further down must both work.
    const exchange asked =
        firstTurn(provider, R"(Use transcription_get {"transcriptionId":"tr-7","summaryOnly":true})", tools);
    const response call = post(provider, asked);
    QCOMPARE(call.status, 200);
    const QList<QJsonObject> calls = callsOf(provider, call.object());
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first()["name"].toString(), "transcription_get");
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between the macro's arguments.
    QCOMPARE(calls.first()["arguments"].toObject(), (QJsonObject{{"transcriptionId", "tr-7"}, {"summaryOnly", true}}));
    // The result has two lines, and the expected answer quotes only the part before the line
    // break.
    const response answer = post(provider, continued(provider, asked, call.object(), {"{\"a\":1}\nsecond line"}));
    QCOMPARE(answer.status, 200);
    QCOMPARE(textOf(provider, answer.object()), R"(The tool transcription_get answered: {"a":1})");

    // Without arguments: an empty object; a failure is quoted as it came.
    const exchange bare = firstTurn(provider, "use current_time", tools);
    const response bareCall = post(provider, bare);
    QCOMPARE(callsOf(provider, bareCall.object()).value(0)["name"].toString(), "current_time");
    QCOMPARE(callsOf(provider, bareCall.object()).value(0)["arguments"].toObject(), QJsonObject());
    const response failed = post(provider, continued(provider, bare, bareCall.object(), {"Error: no clock"}));
    QCOMPARE(textOf(provider, failed.object()), "The tool current_time answered: Error: no clock");

    // Three ways to fail: a tool that was not offered, JSON that breaks off, and valid JSON that
    // is an array. The last must also say what was wrong, so its expected text is longer.
    const QList<QPair<QString, QString>> refused{{"use call {\"number\":\"200\"}", "no tool named call"},
                                                 {"use queue_members {\"queueName\":", "must be one JSON object"},
                                                 {"use queue_members [1,2]", "must be one JSON object: not an object"}};
    for (const auto& [text, said] : refused) {
        const response plain = post(provider, firstTurn(provider, text, tools));
        QVERIFY2(callsOf(provider, plain.object()).isEmpty(), qPrintable(text));
        QVERIFY2(textOf(provider, plain.object()).contains(said), qPrintable(textOf(provider, plain.object())));
    }
}

void tst_fakemodel::scriptedTurns_data()
{
    QTest::addColumn<QString>("provider");
    // The next three columns hold what endOf() should return for a plain answer, for one with tool
    // calls and for one cut short. The last column is the whole error body, compared for equality.
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("toolTurn");
    QTest::addColumn<QString>("truncated");
    QTest::addColumn<QJsonObject>("failure");
    const QString message = QStringLiteral("The server had an error.");
    // A default QJsonValue is null, so param and code must be present with the value null; leaving
    // them out would not compare equal.
    QTest::newRow("openai") << "openai" << "completed" << "completed" << "incomplete"
                            << QJsonObject{{"error", QJsonObject{{"message", message}, {"type", "server_error"},
                                                                 {"param", QJsonValue()}, {"code", QJsonValue()}}}};
    QTest::newRow("anthropic") << "anthropic" << "end_turn" << "tool_use" << "max_tokens"
                               << QJsonObject{{"type", "error"},
                                              {"error", QJsonObject{{"type", "overloaded_error"}, {"message", message}}}};
    // Gemini repeats the HTTP status inside the body, so the 529 here has to match the status of
    // the scripted failure.
    QTest::newRow("gemini") << "gemini" << "STOP" << "STOP" << "MAX_TOKENS"
                            << QJsonObject{{"error", QJsonObject{{"code", 529}, {"message", message}, {"status", "INTERNAL"}}}};
    QTest::newRow("ollama") << "ollama" << "stop" << "stop" << "length" << QJsonObject{{"error", message}};
}

// Each kind of scripted turn in each wire format, used in order and then
// the demo again.
void tst_fakemodel::scriptedTurns()
{
    QFETCH(QString, provider);
    QFETCH(QString, completed);
    QFETCH(QString, toolTurn);
    QFETCH(QString, truncated);
    QFETCH(QJsonObject, failure);
    // Turns are used up from the front, one per request, so the posts below must stay in this
    // order.
    const QJsonArray turns{
        QJsonObject{{"text", "Plain answer."}},
        QJsonObject{{"text", "Let me look."},
                    {"toolCalls", QJsonArray{QJsonObject{{"name", "contacts_search"}, {"arguments", QJsonObject{{"query", "Ada"}}}},
                                             QJsonObject{{"name", "current_time"}}}}},
        QJsonObject{{"text", "Cut he"}, {"truncated", true}},
        QJsonObject{{"status", 529}, {"error", "The server had an error."}},
        QJsonObject{{"body", "<html>gateway</html>"}, {"contentType", "text/html"}},
        QJsonObject{{"text", "Slowly."}, {"delayMs", 300}}};
    QString error;
    QVERIFY2(m_model.addTurns(provider, turns, &error), qPrintable(error));
    QCOMPARE(m_model.pendingTurns(provider), 6);
    // The same request is sent each time. Whatever differs between the answers therefore comes
    // from the script.
    const exchange turn = firstTurn(provider, "Hi", {"contacts_search", "current_time"});

    const response plain = post(provider, turn);
    QCOMPARE(plain.status, 200);
    QCOMPARE(textOf(provider, plain.object()), "Plain answer.");
    QCOMPARE(endOf(provider, plain.object()), completed);

    const response tools = post(provider, turn);
    const QList<QJsonObject> calls = callsOf(provider, tools.object());
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0]["name"].toString(), "contacts_search");
    QCOMPARE(calls[0]["arguments"].toObject(), QJsonObject({{"query", "Ada"}}));
    QCOMPARE(calls[1]["name"].toString(), "current_time");
    QCOMPARE(textOf(provider, tools.object()), "Let me look.");
    QCOMPARE(endOf(provider, tools.object()), toolTurn);
    // Only these two formats have ids. Two calls in one reply with the same id could not be told
    // apart when their results come back.
    if (provider == "openai" || provider == "anthropic")
        QVERIFY(calls[0]["id"].toString() != calls[1]["id"].toString());

    const response cut = post(provider, turn);
    QCOMPARE(endOf(provider, cut.object()), truncated);
    QCOMPARE(textOf(provider, cut.object()), "Cut he");

    const response failed = post(provider, turn);
    QCOMPARE(failed.status, 529);
    QJsonObject refusal = failed.object();
    // Anthropic's request id differs each time.
    QCOMPARE(refusal.take("request_id").isString(), provider == "anthropic");
    QCOMPARE(refusal, failure);

    const response notJson = post(provider, turn);
    // A scripted body is sent with status 200, so a client that only looks at the status would go
    // on to parse HTML.
    QCOMPARE(notJson.status, 200);
    QCOMPARE(notJson.body, "<html>gateway</html>");
    QVERIFY(QJsonDocument::fromJson(notJson.body).isNull());

    QElapsedTimer clock;
    // The clock starts before the request, so the measured time includes the whole 300 ms delay.
    // There is no upper limit, which keeps a busy machine from failing the test.
    clock.start();
    const response slow = post(provider, turn);
    QVERIFY(clock.elapsed() >= 300);
    QCOMPARE(textOf(provider, slow.object()), "Slowly.");

    QCOMPARE(m_model.pendingTurns(provider), 0);
    QVERIFY(textOf(provider, post(provider, turn).object()).contains("demo model"));
    // A turn for every provider ("*"), and one that is not a turn.
    QVERIFY(m_model.addTurns("*", {QJsonObject{{"text", "To all."}}}, &error));
    QCOMPARE(textOf(provider, post(provider, turn).object()), "To all.");
    // The error cases: a tool call without a name, and a provider that does not exist. Both must
    // be refused when added, not when a request later meets them.
    QVERIFY(!m_model.addTurns(provider, {QJsonObject{{"toolCalls", QJsonArray{QJsonObject()}}}}, &error));
    QVERIFY(!m_model.addTurns("mistral", {QJsonObject{{"text", "x"}}}, &error));
}

void tst_fakemodel::toolCallChain_data()
{
    demoConversationCallsRealTools_data();
}

// A chain: a call, then three at once answered in reply order, then the
// answer; every continuation passes the provider's checks.
void tst_fakemodel::toolCallChain()
{
    QFETCH(QString, provider);
    const auto call = [](const QString& name) { return QJsonObject{{"name", name}}; };
    QString error;
    QVERIFY(m_model.addTurns(provider,
                             {QJsonObject{{"toolCalls", QJsonArray{call("queues_status")}}},
                              QJsonObject{{"toolCalls", QJsonArray{call("queue_members"), call("current_time"),
                                                                   call("queues_history")}}},
                              QJsonObject{{"text", "All done."}}},
                             &error));
    exchange turn = firstTurn(provider, "Compare my queues", {"queues_status", "queue_members", "current_time", "queues_history"});
    response reply = post(provider, turn);
    // The continued request replaces the old one, so the history grows with each round and the
    // last request holds both rounds of calls and results.
    turn = continued(provider, turn, reply.object(), {"one"});
    reply = post(provider, turn);
    QCOMPARE(reply.status, 200);
    QCOMPARE(callsOf(provider, reply.object()).size(), 3);
    turn = continued(provider, turn, reply.object(), {"a", "b", "c"});
    reply = post(provider, turn);
    QCOMPARE(reply.status, 200);
    QCOMPARE(textOf(provider, reply.object()), "All done.");
    const QJsonArray seen = m_model.requests();
    // One entry per post, which holds only because init() emptied the log before this row.
    QCOMPARE(seen.size(), 3);
    // Compared as parsed objects, so the order of keys and white space do not matter. It proves
    // that the complete history reached the server.
    QCOMPARE(QJsonDocument::fromJson(seen.last()["body"].toString().toUtf8()).object(), turn.body);
}

void tst_fakemodel::malformedRequestsGetTheServiceError_data()
{
    QTest::addColumn<QString>("provider");
    // Each row changes one place of a valid first request: the path says where, and the value what
    // goes there. The message is a fragment that must occur somewhere in the error's texts.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // An undefined value tells withValue() to remove the field, which a JSON null would not do.
    const QJsonValue removed = QJsonValue(QJsonValue::Undefined);
    // The call is followed by ordinary text instead of a tool_result. The next list is the
    // reverse: a result for an id that no message before it has called.
    const QJsonArray toolUseUnanswered{
        QJsonObject{{"role", "user"}, {"content", "Hi"}},
        QJsonObject{{"role", "assistant"},
                    {"content", QJsonArray{QJsonObject{{"type", "tool_use"}, {"id", "toolu_1"}, {"name", "current_time"},
                                                       {"input", QJsonObject()}}}}},
        QJsonObject{{"role", "user"}, {"content", "and?"}}};
    const QJsonArray strayResult{QJsonObject{
        {"role", "user"},
        {"content", QJsonArray{QJsonObject{{"type", "tool_result"}, {"tool_use_id", "toolu_9"}, {"content", "x"}}}}}};
    const QJsonArray strayOutput{QJsonObject{{"role", "user"}, {"content", "Hi"}},
                                 QJsonObject{{"type", "function_call_output"}, {"call_id", "call_9"}, {"output", "x"}}};
    const QJsonArray unansweredCall{QJsonObject{{"role", "user"}, {"content", "Hi"}},
                                    QJsonObject{{"type", "function_call"}, {"call_id", "call_1"}, {"name", "current_time"},
                                                {"arguments", "{}"}}};
    // OpenAI wants the arguments as JSON text and refuses an object. For Ollama it is the other
    // way round, which stringArguments below covers.
    const QJsonArray objectArguments{QJsonObject{{"role", "user"}, {"content", "Hi"}},
                                     QJsonObject{{"type", "function_call"}, {"call_id", "call_1"},
                                                 {"name", "current_time"}, {"arguments", QJsonObject()}}};
    const QJsonArray responseWithoutCall{
        QJsonObject{{"role", "user"}, {"parts", QJsonArray{QJsonObject{{"text", "Hi"}}}}},
        QJsonObject{{"role", "user"},
                    {"parts", QJsonArray{QJsonObject{{"functionResponse", QJsonObject{{"name", "current_time"},
                                                                                       {"response", QJsonObject()}}}}}}}};
    // A common JSON Schema keyword that the Gemini format does not know; the error must name it.
    const QJsonObject looseSchema{{"type", "object"}, {"additionalProperties", false}, {"properties", QJsonObject()}};
    const QJsonArray looseTool{
        QJsonObject{{"functionDeclarations", QJsonArray{QJsonObject{{"name", "t"}, {"parameters", looseSchema}}}}}};
    const QJsonArray stringArguments{
        QJsonObject{{"role", "assistant"}, {"content", ""},
                    {"tool_calls", QJsonArray{QJsonObject{{"function", QJsonObject{{"name", "t"}, {"arguments", "{}"}}}}}}}};

    QTest::newRow("openai no model") << "openai" << QStringList{"model"} << removed << 400 << "Missing required parameter: 'model'.";
    QTest::newRow("openai unknown model") << "openai" << QStringList{"model"} << QJsonValue("gpt-0") << 404 << "does not exist";
    QTest::newRow("openai unknown key") << "openai" << QStringList{"max_tokens"} << QJsonValue(10) << 400 << "Unknown parameter: 'max_tokens'.";
    // This row expects success. Its empty message is contained in any text, so only the status
    // counts.
    QTest::newRow("openai temperature, reasoning model")
        << "openai" << QStringList{"model"} << QJsonValue("gpt-5.4-mini") << 200 << "";
    QTest::newRow("openai output without call") << "openai" << QStringList{"input"} << QJsonValue(strayOutput) << 400 << "No tool call found for function call output with call_id call_9.";
    QTest::newRow("openai call without output") << "openai" << QStringList{"input"} << QJsonValue(unansweredCall) << 400 << "No tool output found for function call call_1.";
    QTest::newRow("openai arguments as object") << "openai" << QStringList{"input"} << QJsonValue(objectArguments) << 400 << "expected a string";
    QTest::newRow("openai input object") << "openai" << QStringList{"input"} << QJsonValue(QJsonObject()) << 400 << "Invalid type for 'input'";
    QTest::newRow("anthropic no max_tokens") << "anthropic" << QStringList{"max_tokens"} << removed << 400 << "max_tokens: Field required";
    QTest::newRow("anthropic tool_use unanswered") << "anthropic" << QStringList{"messages"} << QJsonValue(toolUseUnanswered) << 400 << "`tool_use` ids were found without `tool_result` blocks immediately after: toolu_1";
    QTest::newRow("anthropic stray tool_result") << "anthropic" << QStringList{"messages"} << QJsonValue(strayResult) << 400 << "unexpected `tool_use_id` found in `tool_result` blocks: toolu_9";
    QTest::newRow("anthropic role") << "anthropic" << QStringList{"messages"} << QJsonValue(QJsonArray{QJsonObject{{"role", "system"}, {"content", "x"}}}) << 400 << "messages.0.role";
    QTest::newRow("anthropic temperature") << "anthropic" << QStringList{"temperature"} << QJsonValue(1.5) << 400 << "temperature";
    QTest::newRow("anthropic unknown model") << "anthropic" << QStringList{"model"} << QJsonValue("claude-0") << 404 << "model: claude-0";
    QTest::newRow("gemini no contents") << "gemini" << QStringList{"contents"} << removed << 400 << "contents is not specified";
    QTest::newRow("gemini additionalProperties") << "gemini" << QStringList{"tools"} << QJsonValue(looseTool) << 400 << "Unknown name \"additionalProperties\"";
    QTest::newRow("gemini response without call") << "gemini" << QStringList{"contents"} << QJsonValue(responseWithoutCall) << 400 << "function response turn comes immediately after a function call turn";
    QTest::newRow("gemini unknown field") << "gemini" << QStringList{"model"} << QJsonValue("x") << 400 << "Unknown name \"model\"";
    // The only path with two names: the first turn has no generationConfig, so withValue() creates
    // it around the temperature.
    QTest::newRow("gemini temperature") << "gemini" << QStringList{"generationConfig", "temperature"} << QJsonValue(3) << 400 << "temperature";
    QTest::newRow("ollama no model") << "ollama" << QStringList{"model"} << removed << 400 << "model is required";
    QTest::newRow("ollama unknown model") << "ollama" << QStringList{"model"} << QJsonValue("mistral") << 404 << "model \"mistral\" not found, try pulling it first";
    QTest::newRow("ollama arguments as text") << "ollama" << QStringList{"messages"} << QJsonValue(stringArguments) << 400 << "cannot unmarshal string";
    QTest::newRow("ollama role") << "ollama" << QStringList{"messages"} << QJsonValue(QJsonArray{QJsonObject{{"role", "robot"}, {"content", "x"}}}) << 400 << "invalid role";
}

// A request its API refuses gets that API's status and error; the reasoning
// row only checks that a model without temperature passes.
void tst_fakemodel::malformedRequestsGetTheServiceError()
{
    QFETCH(QString, provider);
    QFETCH(QStringList, path);
    QFETCH(QJsonValue, value);
    QFETCH(int, status);
    QFETCH(QString, message);
    exchange turn = firstTurn(provider, "Hi");
    turn.body = withValue(turn.body, path, value);
    const response refused = post(provider, turn);
    // The status is checked first, since a wrong one shows more directly that a different check
    // refused the request.
    QCOMPARE(refused.status, status);
    QVERIFY2(textsOf(refused.body).contains(message), refused.body.constData());
    // Gemini is exempt from having to answer in JSON; for it, the message may have been found in a
    // plain-text body.
    if (status != 200)
        QVERIFY2(!QJsonDocument::fromJson(refused.body).isNull() || provider == "gemini", refused.body.constData());

    // The same request as it should be passes; a body that is not JSON does not.
    const response fine = post(provider, firstTurn(provider, "Hi"));
    QCOMPARE(fine.status, 200);
    exchange broken = firstTurn(provider, "Hi");
    // The JSON breaks off after a key, so it cannot be parsed, while path and headers are valid.
    // That makes the body the only reason for the 400.
    QCOMPARE(send(provider, "POST", broken.path, broken.headers, "{\"model\": ").status, 400);
}

// A reasoning model's reasoning item comes back only with its encrypted
// content, which a request without storage needs to send it again; such a
// model takes no temperature.
void tst_fakemodel::openaiReasoningItemsComeBackEncrypted()
{
    exchange turn = firstTurn("openai", "What time is it?", {"current_time"});
    turn.body["model"] = "gpt-5.4-mini";
    // Copied before the temperature is added, so turn itself stays acceptable for the requests
    // that follow.
    exchange warm = turn;
    warm.body["temperature"] = 0.2;
    const response refused = post("openai", warm);
    QCOMPARE(refused.status, 400);
    QVERIFY(refused.body.contains("Unsupported parameter: 'temperature' is not supported with this model."));
    const response bare = post("openai", turn);
    QCOMPARE(listOf(bare.object(), "output").first()["type"].toString(), "reasoning");
    QVERIFY(!listOf(bare.object(), "output").first().toObject().contains("encrypted_content"));
    // The reasoning item from the bare reply is sent back with nothing but its id to go by. As
    // nothing was stored, the service cannot find it and answers 404, not 400.
    const response lost = post("openai", continued("openai", turn, bare.object(), {"{}"}));
    QCOMPARE(lost.status, 404);
    QVERIFY(lost.body.contains("Items are not persisted when `store` is set to false"));

    // Asks for the one thing that lets the item stand on its own. The request is otherwise the
    // same, so the 200 further down is due to this field.
    turn.body["include"] = QJsonArray{"reasoning.encrypted_content"};
    const response kept = post("openai", turn);
    QVERIFY(listOf(kept.object(), "output").first()["encrypted_content"].isString());
    const response answered = post("openai", continued("openai", turn, kept.object(), {"{}"}));
    QCOMPARE(answered.status, 200);
    // An unknown value must be refused, not ignored, or a misspelt include would only show up
    // later as a lost item.
    turn.body["include"] = QJsonArray{"reasoning.everything"};
    QCOMPARE(post("openai", turn).status, 400);
}

// Ollama streams newline-delimited JSON unless the request says "stream": false.
void tst_fakemodel::ollamaStreamsUnlessAskedNotTo()
{
    exchange turn = firstTurn("ollama", "Hi");
    // Removing the field differs from setting it to true: this tests the default.
    turn.body.remove("stream");
    const response streamed = post("ollama", turn);
    QCOMPARE(streamed.status, 200);
    QCOMPARE(streamed.contentType, "application/x-ndjson");
    // trimmed() drops the final line break, which would otherwise give an empty third entry. The
    // first line carries "done": false and the last one true, which is how a client knows that the
    // stream has ended.
    const QList<QByteArray> lines = streamed.body.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(lines[0])["done"].toBool(), false);
    QCOMPARE(QJsonDocument::fromJson(lines[1])["done"].toBool(), true);
    QVERIFY(QJsonDocument::fromJson(streamed.body).isNull());
}

// Each provider looks for its key in its own place; a set key is the only
// one taken; the log masks every key and tells whether one matched. Gemini
// refuses a key in the URL.
void tst_fakemodel::keysAreCheckedAndMaskedInTheLog()
{
    QString error;
    // Keys are set for two providers only. Anthropic and Ollama are left without, and below
    // Anthropic accepts any key but still insists on having one.
    QVERIFY(m_model.configure(QJsonObject{{"keys", QJsonObject{{"openai", "sk-right"}, {"gemini", "g-right"}}}}, &error));
    exchange openai = firstTurn("openai", "Hi");
    // firstTurn() sends the test key, which was fine while no key was set and is now the wrong
    // one.
    QCOMPARE(post("openai", openai).status, 401);
    openai.headers = {{"Authorization", "Bearer sk-right"}};
    QCOMPARE(post("openai", openai).status, 200);
    openai.headers.clear();
    QVERIFY(post("openai", openai).body.contains("You didn't provide an API key"));

    exchange gemini = firstTurn("gemini", "Hi");
    gemini.headers = {{"x-goog-api-key", "g-right"}};
    QCOMPARE(post("gemini", gemini).status, 200);
    // The key is the right one, so the refusal is about its place in the URL. The request is
    // logged all the same, which the masking check below needs.
    QCOMPARE(send("gemini", "POST", gemini.path + "?key=g-right", {}, "{}").status, 400);
    gemini.headers.clear();
    QCOMPARE(post("gemini", gemini).status, 403);

    exchange anthropic = firstTurn("anthropic", "Hi");
    anthropic.headers = {{"x-api-key", "any"}};
    const response noVersion = post("anthropic", anthropic);
    QCOMPARE(noVersion.status, 400);
    QVERIFY(noVersion.body.contains("anthropic-version: header is required"));
    anthropic.headers.clear();
    QCOMPARE(post("anthropic", anthropic).status, 401);
    // Newer clients send the key as a bearer token and a later version.
    anthropic.headers = {{"Authorization", "Bearer any"}, {"anthropic-version", "2026-10-21"}};
    QCOMPARE(post("anthropic", anthropic).status, 200);
    // Ollama needs none.
    exchange ollama = firstTurn("ollama", "Hi");
    ollama.headers.clear();
    QCOMPARE(post("ollama", ollama).status, 200);

    const QJsonArray seen = m_model.requests();
    // Refused requests count too. The order is OpenAI 0 to 2, Gemini 3 to 5, Anthropic 6 to 8 and
    // Ollama 9; the indexes below depend on it, so a request added above shifts them.
    QCOMPARE(seen.size(), 10);
    const QByteArray log = QJsonDocument(seen).toJson();
    // Searches the whole log as text, so a key that slipped into another field, such as the query,
    // would be found as well.
    QVERIFY(!log.contains("sk-right") && !log.contains("g-right") && !log.contains("test-key"));
    // The scheme stays readable and only the key is masked, so the log still shows how the key was
    // sent.
    QCOMPARE(seen[0]["headers"]["authorization"].toString(), "Bearer ***");
    QCOMPARE(seen[4]["query"].toString(), "key=***");
    QCOMPARE(seen[0]["status"].toInt(), 401);
    // The log itself no longer holds the key, so this question is the way to check it. The answer
    // has three values: matched, did not match, and nothing for a sequence number that is not in
    // the log.
    QCOMPARE(m_model.keyWas(seen[1]["seq"].toInteger(), "sk-right"), std::optional<bool>(true));
    QCOMPARE(m_model.keyWas(seen[0]["seq"].toInteger(), "sk-right"), std::optional<bool>(false));
    QCOMPARE(m_model.keyWas(seen[3]["seq"].toInteger(), "g-right"), std::optional<bool>(true));
    QCOMPARE(m_model.keyWas(999999, "x"), std::nullopt);
}

void tst_fakemodel::modelLists_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("path");
    // The list column is the key that holds the array, and name the key of the model's name within
    // an entry. Both differ between the formats.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::newRow("openai") << "openai" << "/v1/models" << "data" << "id" << "gpt-5.4-mini";
    // 1000 is the highest limit that passes; the test tries 1001 as well and expects a 400.
    QTest::newRow("anthropic") << "anthropic" << "/v1/models?limit=1000" << "data" << "id" << "claude-sonnet-4-5";
    QTest::newRow("gemini") << "gemini" << "/v1beta/models" << "models" << "name" << "models/gemini-2.5-flash";
    QTest::newRow("ollama") << "ollama" << "/api/tags" << "models" << "name" << "llama3.2:latest";
}

// Each list in its provider's shape; a set list replaces the defaults.
void tst_fakemodel::modelLists()
{
    QFETCH(QString, provider);
    QFETCH(QString, path);
    QFETCH(QString, list);
    QFETCH(QString, name);
    QFETCH(QString, first);
    const response models = send(provider, "GET", path, keyHeaders(provider));
    QCOMPARE(models.status, 200);
    QCOMPARE(listOf(models.object(), list).first()[name].toString(), first);
    QString error;
    QVERIFY(m_model.configure(QJsonObject{{"models", QJsonObject{{provider, QJsonArray{"tiny"}}}}}, &error));
    const QJsonArray changed = listOf(send(provider, "GET", path, keyHeaders(provider)).object(), list);
    QCOMPARE(changed.size(), 1);
    // Only the ending is compared, because Gemini puts "models/" in front of each name.
    QVERIFY(changed.first()[name].toString().endsWith("tiny"));
    QCOMPARE(send(provider, "GET", "/nowhere", keyHeaders(provider)).status, 404);
    if (provider == "anthropic")
        QCOMPARE(send(provider, "GET", "/v1/models?limit=1001", keyHeaders(provider)).status, 400);
    // An unknown provider is refused even with an empty list, so a misspelt name in a
    // configuration does not go unnoticed.
    QVERIFY(!m_model.configure(QJsonObject{{"models", QJsonObject{{"mistral", QJsonArray()}}}}, &error));
}

void tst_fakemodel::boundsAndHttpSyntax_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    // Stops after a header line, without the blank line that ends a head, so that each row can add
    // its own headers.
    const QByteArray head = "POST /api/chat HTTP/1.1\r\nHost: x\r\n";
    // Only the length is sent, no body. The 413 therefore has to come from the header alone, and a
    // server that waited for the body would let the test run into its time limit.
    QTest::newRow("body over the bound")
        << head + "Content-Length: " + QByteArray::number(httpRequestReader::maxBodyBytes + 1) + "\r\n\r\n" << 413;
    // Far beyond what 64 bits hold. It must count as too large, not wrap around or be taken for a
    // malformed number, which would be a 400.
    QTest::newRow("huge length") << head + "Content-Length: 99999999999999999999999\r\n\r\n" << 413;
    // The padding alone is as long as the bound, so the lines before it push the head over. The
    // head never ends, which shows that the bound applies while it is still being read.
    QTest::newRow("head over the bound") << head + "X-Pad: " + QByteArray(httpRequestReader::maxHeadBytes, 'a') << 431;
    QByteArray many = head;
    // The loop runs one time more than the bound allows, and the Host line comes on top.
    for (int i = 0; i <= httpRequestReader::maxHeaderLines; ++i)
        many += "X-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("too many header lines") << many + "\r\n" << 431;
    QTest::newRow("request line") << QByteArray("POST\r\n\r\n") << 400;
    QTest::newRow("bare line feed") << QByteArray("\n\r\n\r\n") << 400;
    QTest::newRow("version") << QByteArray("GET /api/tags HTTP/2.0\r\n\r\n") << 505;
    QTest::newRow("header without colon") << head + "Broken\r\n\r\n" << 400;
    // With two different lengths it is unclear where the body ends and the next request begins.
    // The same goes for a length together with chunks, in the row below.
    QTest::newRow("two lengths") << head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n" << 400;
    QTest::newRow("length and chunks") << head + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n" << 400;
    QTest::newRow("other coding") << head + "Transfer-Encoding: gzip\r\n\r\n" << 501;
    // Chunk sizes are hexadecimal, hence the base 16. The chunk's data is not sent, so the size
    // line alone must lead to the refusal.
    QTest::newRow("chunk over the bound")
        << head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(httpRequestReader::maxBodyBytes + 1, 16) + "\r\n" << 413;
    QTest::newRow("bad chunk size") << head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << 400;
}

// What breaks a bound or HTTP's syntax gets a status and a closed
// connection, before any body beyond the bound is read.
void tst_fakemodel::boundsAndHttpSyntax()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    // Ollama's port is used because it asks for no key, so a missing key cannot be the reason for
    // an answer.
    const QByteArray answer = raw("ollama", request);
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.left(200).constData());
    QVERIFY(answer.contains("Connection: close"));
}

// A chunked body is read as one, and requests sent back to back on one
// connection are answered in order.
void tst_fakemodel::chunkedAndPipelinedRequests()
{
    const QByteArray body = QJsonDocument(firstTurn("ollama", "Hi").body).toJson(QJsonDocument::Compact);
    // The first chunk has 10 bytes, so its size line reads "a". The second holds the rest and
    // carries an extension after the semicolon; the final 0 is followed by a trailer line. The
    // reader must skip both extras without taking them for data.
    const QByteArray chunked = "POST /api/chat HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                               + QByteArray::number(10, 16) + "\r\n" + body.left(10) + "\r\n"
                               + QByteArray::number(body.size() - 10, 16) + ";ext=1\r\n" + body.mid(10)
                               + "\r\n0\r\nTrailer: x\r\n\r\n";
    // Asks the server to close after this answer. The wait below ends on that, since it does not
    // look for the end of either answer.
    const QByteArray tags = "GET /api/tags HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    QString error;
    QVERIFY(m_model.addTurns("ollama", {QJsonObject{{"text", "Chunks arrived."}}}, &error));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_model.port("ollama"));
    // Both requests go out in one write, so the second can already be in the server's buffer while
    // the first is being answered.
    socket.write(chunked + tags);
    QByteArray answer;
    waitFor(20000, [&socket, &answer](QEventLoop& loop) {
        connect(&socket, &QTcpSocket::readyRead, &loop, [&socket, &answer] { answer += socket.readAll(); });
        connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    });
    QCOMPARE(answer.count("HTTP/1.1 200 OK"), 2);
    QVERIFY(answer.indexOf("Chunks arrived.") < answer.indexOf("\"models\""));
    // The logged body equals the original, so size lines, extension and trailer were all taken out
    // and the two chunks joined without a gap.
    QCOMPARE(m_model.requests().first()["body"].toString().toUtf8(), body);
}

// The program reports its ports, takes its script and keys through the
// admin interface, and shows its log there.
void tst_fakemodel::programIsScriptedThroughItsAdminInterface()
{
    // Has its own ports, script and log, so nothing set here touches m_model, and init() does not
    // reset it.
    fakeModelProcess program;
    QVERIFY2(program.start(), qPrintable(program.errorString()));
    QVERIFY(program.addTurns("anthropic", {QJsonObject{{"text", "From the script."}}}));
    QVERIFY(!program.addTurns("anthropic", {QJsonObject{{"status", 700}}}));
    // Still one turn: the refused one with status 700 added nothing and did not disturb the one
    // before it.
    QCOMPARE(program.pendingTurns()["anthropic"].toInt(), 1);
    QVERIFY(program.setKey("anthropic", "ak-1"));
    QVERIFY(program.setModels("anthropic", {"claude-haiku-4-5"}));
    QCOMPARE(program.configuration().value("urls")["gemini"].toString(), program.baseUrl("gemini"));
    QVERIFY(program.baseUrl("openai").endsWith("/v1"));

    const exchange turn = firstTurn("anthropic", "Hi");
    // The path already begins with /v1, so Anthropic's base URL must end before it, unlike the one
    // for OpenAI checked above.
    QNetworkRequest request(QUrl(program.baseUrl("anthropic") + turn.path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("x-api-key", "ak-1");
    request.setRawHeader("anthropic-version", "2023-06-01");
    QNetworkReply* reply = m_network.post(request, QJsonDocument(turn.body).toJson());
    waitFor(20000, [reply](QEventLoop& loop) { connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit); });
    QCOMPARE(textOf("anthropic", QJsonDocument::fromJson(reply->readAll()).object()), "From the script.");
    // The header has to be read before the reply is released. It is checked only here, because
    // response does not keep it.
    QVERIFY(!reply->rawHeader("request-id").isEmpty());
    reply->deleteLater();

    const QJsonArray seen = program.requests("anthropic");
    // Just the one request to the model: the calls that set up the script, the key and the models
    // are not part of this log.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first()["headers"]["x-api-key"].toString(), "***");
    QVERIFY(program.keyWas(seen.first()["seq"].toInteger(), "ak-1"));
    QVERIFY(!program.keyWas(seen.first()["seq"].toInteger(), "ak-2"));
    QVERIFY(program.clearRequests());
    QCOMPARE(program.requests().size(), 0);
    QVERIFY(program.reset());
    // The configuration tells only whether a key is set, not the key itself. False here shows that
    // reset() also forgets keys, not just turns and requests.
    QCOMPARE(program.configuration().value("keysSet")["anthropic"].toBool(), false);
}

// Runs without a display but still creates the application object that the sockets' event loops
// need.
QTEST_GUILESS_MAIN(tst_fakemodel)
#include "tst_fakemodel.moc"
