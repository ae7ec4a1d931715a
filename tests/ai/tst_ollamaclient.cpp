// The Ollama chat client against a loopback server: the address and the
// optional bearer key, the exact bodies of a first turn, of continuations
// with one and with three tool results and of one-shot queries; the
// reading of replies, an answer cut at the length limit and the model list.
#include "providerrig.h"
#include "testtool.h"

#include "ai/ollamaclient.h"

#include <QJsonArray>
#include <QTest>

using zuv::llmClient;
using zuv::OllamaClient;

namespace {

// Plays an Ollama server with scripted replies, then compares what the client sent and what it
// signalled. A wire test builds its own rig, queues the replies, starts a prompt, query or model
// list, waits for the signal and only then reads the recorded requests. The small builders below
// make both the scripted replies and the expected bodies, so a change to one of them shifts both
// sides of a comparison. Bodies are compared as whole objects, so an extra key fails a test just
// as a missing one does.
const QString key = QStringLiteral("ollama-test-key");
const QString model = QStringLiteral("llama3.2:latest");

using rig = providerRig<OllamaClient>;
using probe = providerProbe<OllamaClient>;

// Serves the system, user, assistant and tool roles alike. A tool result made this way has no call
// id, so its position is all that ties it to its call.
QJsonObject chat(const QString& role, const QString& text)
{
    return {{"role", role}, {"content", text}};
}

// The expected form of a testTool in the request: name, description and parameters sit inside a
// nested function object, and a tool without parameters still sends an empty properties object.
QJsonObject toolEntry(const QString& name)
{
    return {{"type", "function"},
            {"function", QJsonObject{{"name", name},
                                     {"description", "Test tool " + name},
                                     {"parameters", QJsonObject{{"type", "object"}, {"properties", QJsonObject()}}}}}};
}

// Arguments are a JSON object here, not JSON text, and the call has no id.
QJsonObject call(const QString& name, const QJsonObject& arguments)
{
    return {{"function", QJsonObject{{"name", name}, {"arguments", arguments}}}};
}

// The tool_calls key is added only when there are calls, so a plain reply lacks it altogether. The
// done reason stays "stop" even with calls, unless the test passes another.
QJsonObject chatReply(const QString& text, const QJsonArray& calls = {}, const QString& done = QStringLiteral("stop"))
{
    QJsonObject message = chat("assistant", text);
    if (!calls.isEmpty())
        message.insert("tool_calls", calls);
    return {{"model", model}, {"created_at", "2026-01-01T00:00:00Z"}, {"message", message}, {"done", true},
            {"done_reason", done}};
}

} // namespace

class tst_ollamaClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTurnAddressHeadersAndBody();
    void continuationCarriesReplyMessageAndResultsInCallOrder_data();
    void continuationCarriesReplyMessageAndResultsInCallOrder();
    void queryBody_data();
    void queryBody();
    void replyReading_data();
    void replyReading();
    void toolCallFields();
    void answerCutAtTheLengthLimitFails();
    void modelList();
};

void tst_ollamaClient::firstTurnAddressHeadersAndBody()
{
    rig r("", key, model);
    r.provider.setSystemPrompt("Be brief.");
    r.provider.registerTool(new testTool("queues_status", testTool::mode::echo));
    r.server.scriptJson(chatReply("Hello"));
    const QString id = r.provider.prompt("hi");
    QTRY_COMPARE(r.finished.count(), 1);
    // The signal carries the id that prompt returned, which is how a caller matches an answer to
    // its question.
    QCOMPARE(r.finished.first(), (QVariantList{id, "Hello"}));

    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "POST");
    QCOMPARE(sent.target, "/api/chat");
    QCOMPARE(sent.headers.value("authorization"), "Bearer " + key.toUtf8());
    QCOMPARE(sent.headers.value("content-type"), "application/json");
    // No options in a conversation: neither temperature nor token limit.
    QCOMPARE(sent.json(), (QJsonObject{{"model", model},
                                       {"stream", false},
                                       {"messages", QJsonArray{chat("system", "Be brief."), chat("user", "hi")}},
                                       {"tools", QJsonArray{toolEntry("queues_status")}}}));
    // Compact JSON has no line breaks; an indented body would fail here though it parses to the
    // same object.
    QVERIFY(!sent.body.contains('\n'));

    // Without a key (as a rule), no header; without a system prompt, the
    // oldest history entry comes first.
    rig bare("/", QString(), model);
    bare.server.scriptJson(chatReply("x"));
    bare.provider.prompt("hi");
    QTRY_COMPARE(bare.finished.count(), 1);
    const modelServer::request& plain = bare.server.requests.first();
    // This rig was given "/" where the first had an empty string, and the target is the same: the
    // slash is not doubled.
    QCOMPARE(plain.target, "/api/chat");
    QVERIFY(!plain.headers.contains("authorization"));
    // With no tool registered the tools key is left out, not sent as an empty array.
    QCOMPARE(plain.json(), (QJsonObject{{"model", model}, {"stream", false}, {"messages", QJsonArray{chat("user", "hi")}}}));
}

void tst_ollamaClient::continuationCarriesReplyMessageAndResultsInCallOrder_data()
{
    QTest::addColumn<int>("calls");
    QTest::newRow("one result") << 1;
    // One result cannot be out of order; three can, so this row is the one that tests the
    // ordering.
    QTest::newRow("three results") << 3;
}

void tst_ollamaClient::continuationCarriesReplyMessageAndResultsInCallOrder()
{
    QFETCH(int, calls);
    rig r("", QString(), model);
    r.provider.setSystemPrompt("sys");
    QList<testTool*> tools;
    QJsonArray requested;
    QJsonArray toolEntries;
    QJsonArray resultMessages;
    for (int i = 0; i < calls; ++i) {
        const QString name = QStringLiteral("tool%1").arg(i);
        // A silent tool records its call and leaves the answer to the test, which keeps the turn
        // open until every result has been given.
        tools << new testTool(name, testTool::mode::silent);
        r.provider.registerTool(tools.last());
        toolEntries.append(toolEntry(name));
        requested.append(call(name, {{"n", i}}));
        resultMessages.append(chat("tool", QStringLiteral("result %1").arg(i)));
    }
    // Kept in a variable because its message must come back unchanged in the second request, text
    // and calls included.
    const QJsonObject reply = chatReply("Let me look.", requested);
    r.server.scriptJson(reply);
    // Replies are used in the order they are scripted: the first asks for the tools, this one
    // answers the continuation.
    r.server.scriptJson(chatReply("Done."));
    const QString id = r.provider.prompt("check");
    // The loop below takes invoked.first() of each tool, so all must have been called by then.
    // Waiting for the last one relies on the calls being started in order. The ids are read from
    // the tools because the reply holds none.
    QTRY_COMPARE(tools.last()->invoked.size(), 1);
    // The tools answer last to first; the results still go in call order.
    for (int i = calls - 1; i >= 0; --i)
        tools.at(i)->answer(tools.at(i)->invoked.first(), QStringLiteral("result %1").arg(i));
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "Done."}));

    QJsonArray messages{chat("system", "sys"), chat("user", "check"), reply.value("message")};
    for (const QJsonValue& message : std::as_const(resultMessages))
        messages.append(message);
    // The continuation waits for all results: three calls still make two requests in total, not
    // one for each result.
    QCOMPARE(r.server.requests.size(), 2);
    QCOMPARE(r.server.requests.at(1).target, "/api/chat");
    QCOMPARE(r.server.requests.at(1).json(),
             (QJsonObject{{"model", model}, {"stream", false}, {"messages", messages}, {"tools", toolEntries}}));
}

void tst_ollamaClient::queryBody_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QJsonArray>("messages");
    QTest::newRow("system text") << "Translate to sv"
                                 << QJsonArray{chat("system", "Translate to sv"), chat("user", "Hello there")};
    // An empty system text gives no system message at all, not one with empty content.
    QTest::newRow("no system text") << "" << QJsonArray{chat("user", "Hello there")};
}

void tst_ollamaClient::queryBody()
{
    QFETCH(QString, system);
    QFETCH(QJsonArray, messages);
    rig r("", QString(), model);
    // The prompt and the tool belong to conversations. They are set so that the exact comparison
    // below fails if either leaks into a query.
    r.provider.setSystemPrompt("never sent with a query");
    r.provider.registerTool(new testTool("never_sent", testTool::mode::echo));
    r.server.scriptJson(chatReply("Hej"));
    const QString id = r.provider.query(system, "Hello there");
    // A query reports through its own signal, apart from the one that ends a prompt.
    QTRY_COMPARE(r.queried.count(), 1);
    QCOMPARE(r.queried.first(), (QVariantList{id, "Hej"}));
    QCOMPARE(r.server.requests.first().target, "/api/chat");
    // Unlike a conversation, a query sends options, with a fixed temperature.
    QCOMPARE(r.server.requests.first().json(), (QJsonObject{{"model", model},
                                                            {"stream", false},
                                                            {"messages", messages},
                                                            {"options", QJsonObject{{"temperature", 0.2}}}}));
}

void tst_ollamaClient::replyReading_data()
{
    // The rows below must keep the order of these shared columns: reply, text, stop reason, number
    // of calls.
    addReplyReadingColumns();
    // The done reason is "stop", yet the expected one is "tool_calls": the presence of calls
    // decides.
    QTest::newRow("text and two calls") << chatReply("a", {call("f", {}), call("g", {})}) << "a" << "tool_calls" << 2;
    QTest::newRow("plain answer") << chatReply("Hello") << "Hello" << "stop" << 0;
    // An empty call list counts as no calls, so the done reason stands.
    QTest::newRow("empty call list") << QJsonObject{{"message", QJsonObject{{"content", "x"}, {"tool_calls", QJsonArray()}}},
                                                    {"done_reason", "stop"}}
                                     << "x" << "stop" << 0;
    // Ollama's "length" is turned into "max_tokens", the name that also appears in the failure
    // message of a cut answer.
    QTest::newRow("cut at the length limit") << chatReply("half", {}, "length") << "half" << "max_tokens" << 0;
    QTest::newRow("no done reason") << QJsonObject{{"message", QJsonObject{{"content", "y"}}}} << "y" << "" << 0;
    QTest::newRow("empty object") << QJsonObject() << "" << "" << 0;
    // Values of the wrong type read as absent: a message that is text gives no text, a numeric
    // done reason gives an empty one.
    QTest::newRow("message not an object") << QJsonObject{{"message", "x"}, {"done_reason", 1}} << "" << "" << 0;
}

void tst_ollamaClient::replyReading()
{
    checkReplyReading<OllamaClient>();
}

void tst_ollamaClient::toolCallFields()
{
    const probe p(model);
    // Three elements: an ordinary call, one with a server id and its arguments as text, and one
    // with no function at all.
    const QList<llmClient::toolCall> calls = p.parseToolCalls(chatReply(
        "", {call("queue_members", {{"queue", "sales"}}), QJsonObject{{"id", "server-id"}, {"function", QJsonObject{{"name", "f"}, {"arguments", "{}"}}}},
             QJsonObject{{"type", "function"}}}));
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(0).name, "queue_members");
    QCOMPARE(calls.at(0).arguments, (QJsonObject{{"queue", "sales"}}));
    QCOMPARE(calls.at(1).arguments, QJsonObject());
    // An element without a function is still a call, of no tool.
    QCOMPARE(calls.at(2).name, QString());
    // The client makes its own call ids, different for each call, and ignores an id the server
    // sends. Results are matched by these ids inside the client.
    QCOMPARE(calls.at(0).callId.size(), 36);
    QVERIFY(calls.at(0).callId != calls.at(1).callId);
    QVERIFY(calls.at(1).callId != "server-id");
}

void tst_ollamaClient::answerCutAtTheLengthLimitFails()
{
    rig r("", QString(), model);
    // The text that did arrive is not passed off as an answer: the turn fails with this message.
    checkTurnFails(r, chatReply("The answer is", {}, "length"), "Response truncated (max_tokens reached)");
}

void tst_ollamaClient::modelList()
{
    rig r("", QString(), model);
    // Four entries give two names. An entry without a name or with an empty one is dropped, and
    // its "model" key is not used instead.
    r.server.scriptJson({{"models", QJsonArray{QJsonObject{{"name", "llama3.2:latest"}, {"size", 1}},
                                               QJsonObject{{"model", "no-name"}}, QJsonObject{{"name", ""}},
                                               QJsonObject{{"name", "hf.co/org/model:Q4"}}}}});
    r.provider.listModels();
    QTRY_COMPARE(r.listed.count(), 1);
    QCOMPARE(r.listed.first().at(0).toStringList(), (QStringList{"llama3.2:latest", "hf.co/org/model:Q4"}));
    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "GET");
    QCOMPARE(sent.target, "/api/tags");
    QVERIFY(!sent.headers.contains("authorization"));
}

QTEST_GUILESS_MAIN(tst_ollamaClient)
#include "tst_ollamaclient.moc"
