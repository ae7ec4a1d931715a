// The OpenAI Responses client against a loopback service: the address and
// headers, the exact bodies of a first turn, of continuations with one and
// with three tool results, and of one-shot queries, with and without
// temperature; the reading of replies and of the model list.
#include "modelserver.h"
#include "openaiprobe.h"
#include "testtool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using zuv::llmClient;
using zuv::OpenAIClient;

namespace {

// Plays the OpenAI Responses service with scripted replies and checks the client from both ends:
// the requests it sends and the results it signals. A wire test builds a rig, scripts the replies,
// starts the call, waits for the signal and then reads the recorded requests. The parsing tests
// skip the network and call the reading methods through a probe. The builders below make both
// replies and expected bodies, which fits this API, since a continuation sends the reply's own
// items back. The model name matters throughout, as it decides whether temperature or reasoning
// content is asked for.
const QString key = QStringLiteral("sk-openai-test-key");

QJsonObject userEntry(const QString& text)
{
    return {{"role", "user"}, {"content", text}};
}

// The tool entry is flat: name, description and parameters stand beside the type, not inside a
// nested function object.
QJsonObject toolEntry(const QString& name)
{
    return {{"type", "function"},
            {"name", name},
            {"description", "Test tool " + name},
            {"parameters", QJsonObject{{"type", "object"}, {"properties", QJsonObject()}}}};
}

// An item has two ids: its own, such as "fc_c1", and the call id "c1" that a result must quote.
// The arguments are JSON text, not an object, so a test can pass broken text too.
QJsonObject functionCall(const QString& callId, const QString& name, const QString& arguments)
{
    return {{"type", "function_call"}, {"id", "fc_" + callId}, {"call_id", callId}, {"name", name}, {"arguments", arguments}};
}

// The text sits in a list of typed parts, so reading it means walking items and then the parts
// inside them.
QJsonObject messageItem(const QString& text)
{
    return {{"type", "message"},
            {"role", "assistant"},
            {"content", QJsonArray{QJsonObject{{"type", "output_text"}, {"text", text}}}}};
}

// The call id ties this result to its call; the item carries no tool name.
QJsonObject functionOutput(const QString& callId, const QString& output)
{
    return {{"type", "function_call_output"}, {"call_id", callId}, {"output", output}};
}

// The status stays "completed" even when the output holds function calls, so the client has to
// find those in the items.
QJsonObject response(const QJsonArray& output, const QString& status = QStringLiteral("completed"))
{
    return {{"id", "resp_1"}, {"object", "response"}, {"status", status}, {"output", output}};
}

// Holds content the client cannot read. The tests only require that it yields no text and goes
// back unchanged.
const QJsonObject reasoningItem{{"type", "reasoning"}, {"id", "rs_1"}, {"encrypted_content", "gAAAA-opaque"}, {"summary", QJsonArray()}};

// An OpenAI client on its own service, the model and key chosen by the test.
struct rig
{
    // The client needs the server's address, so the server must already exist when this
    // initialiser runs.
    rig(const QString& model, const QString& apiKey = key)
        : client(server.url("/v1"), apiKey, model)
    {
    }

    // Members are built in the order declared and destroyed in reverse: the server comes before
    // the client that takes its address, and the client before the spies that watch it. Reordering
    // them would use a member before it is built.
    modelServer server;
    OpenAIClient client;
    // The spies are connected as soon as the rig is built, before a test can start a turn, so no
    // signal is missed.
    QSignalSpy finished{&client, &llmClient::promptFinished};
    QSignalSpy failed{&client, &llmClient::promptFailed};
};

} // namespace

class tst_openAIClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTurnAddressHeadersAndBody();
    void temperatureAndReasoning_data();
    void temperatureAndReasoning();
    void continuationCarriesReplyItemsAndResultsInCallOrder_data();
    void continuationCarriesReplyItemsAndResultsInCallOrder();
    void queryBody_data();
    void queryBody();
    void replyReading_data();
    void replyReading();
    void toolCallArguments();
    void incompleteAnswerFailsTheTurn();
    void modelList();
};

void tst_openAIClient::firstTurnAddressHeadersAndBody()
{
    rig r("gpt-4o");
    r.client.setSystemPrompt("Be brief.");
    r.client.registerTool(new testTool("queues_status", testTool::mode::echo));
    r.server.scriptJson(response({messageItem("Hello")}));
    const QString id = r.client.prompt("hi");
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "Hello"}));

    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "POST");
    QCOMPARE(sent.target, "/v1/responses");
    QCOMPARE(sent.headers.value("authorization"), "Bearer " + key.toUtf8());
    QCOMPARE(sent.headers.value("content-type"), "application/json");
    // The system prompt travels as instructions, apart from the input list, and store is false.
    // The whole object is compared, so any added key must be added here as well.
    QCOMPARE(sent.json(), (QJsonObject{{"model", "gpt-4o"},
                                       {"store", false},
                                       {"temperature", 0.2},
                                       {"instructions", "Be brief."},
                                       {"input", QJsonArray{userEntry("hi")}},
                                       {"tools", QJsonArray{toolEntry("queues_status")}}}));
    // Compact JSON on the wire.
    QVERIFY(!sent.body.contains('\n'));

    // Without a key, no header; without a system prompt, no instructions.
    rig bare("gpt-4o", QString());
    bare.server.scriptJson(response({messageItem("x")}));
    bare.client.prompt("hi");
    QTRY_COMPARE(bare.finished.count(), 1);
    QVERIFY(!bare.server.requests.first().headers.contains("authorization"));
    QVERIFY(!bare.server.requests.first().json().contains("instructions"));
    // With no tool registered the key is missing, not an empty array.
    QVERIFY(!bare.server.requests.first().json().contains("tools"));
}

void tst_openAIClient::temperatureAndReasoning_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("reasoning");
    QTest::newRow("gpt-5.4-mini") << "gpt-5.4-mini" << true;
    QTest::newRow("o1") << "o1" << true;
    QTest::newRow("o3-mini") << "o3-mini" << true;
    QTest::newRow("o4-mini") << "o4-mini" << true;
    // The match is case-sensitive: "o3-mini" is a reasoning model, "O3-mini" is not.
    QTest::newRow("upper-case O3") << "O3-mini" << false;
    QTest::newRow("gpt-4.1") << "gpt-4.1" << false;
    // An o followed by a digit is not enough; a rule that loose would wrongly accept this name.
    QTest::newRow("o2 is none") << "o2" << false;
}

void tst_openAIClient::temperatureAndReasoning()
{
    QFETCH(QString, model);
    QFETCH(bool, reasoning);
    // The classification is checked on its own first, then by its effect on a real request, so a
    // failure shows which of the two broke.
    QCOMPARE(OpenAIClient::isReasoningModel(model), reasoning);
    rig r(model);
    r.server.scriptJson(response({messageItem("x")}));
    r.client.prompt("hi");
    QTRY_COMPARE(r.finished.count(), 1);
    const QJsonObject sent = r.server.requests.first().json();
    QCOMPARE(sent.contains("temperature"), !reasoning);
    // A missing key reads as an empty array, so this one comparison covers both cases: the exact
    // list for a reasoning model, nothing for the others.
    QCOMPARE(sent.value("include").toArray(), reasoning ? QJsonArray{"reasoning.encrypted_content"} : QJsonArray());
}

void tst_openAIClient::continuationCarriesReplyItemsAndResultsInCallOrder_data()
{
    QTest::addColumn<int>("calls");
    QTest::newRow("one result") << 1;
    QTest::newRow("three results") << 3;
}

void tst_openAIClient::continuationCarriesReplyItemsAndResultsInCallOrder()
{
    QFETCH(int, calls);
    // A reasoning model, so the request must also ask for the encrypted reasoning that the
    // scripted reply contains.
    rig r("gpt-5.4-mini");
    r.client.setSystemPrompt("sys");
    QList<testTool*> tools;
    // The reply opens with reasoning and a message before its calls. These must go back too, not
    // just the calls.
    QJsonArray output{reasoningItem, messageItem("Let me look.")};
    QJsonArray outputs;
    for (int i = 0; i < calls; ++i) {
        const QString name = QStringLiteral("tool%1").arg(i);
        tools << new testTool(name, testTool::mode::silent);
        r.client.registerTool(tools.last());
        // The service names the calls here, so the test knows the ids in advance: the second is
        // "call_1", with the arguments text {"n":1}.
        output.append(functionCall(QStringLiteral("call_%1").arg(i), name, QStringLiteral(R"({"n":%1})").arg(i)));
        outputs.append(functionOutput(QStringLiteral("call_%1").arg(i), QStringLiteral("result %1").arg(i)));
    }
    r.server.scriptJson(response(output));
    r.server.scriptJson(response({messageItem("Done.")}));
    const QString id = r.client.prompt("check");
    // Each tool must have been called before it is answered. Waiting for the last one relies on
    // the calls being started in order.
    QTRY_COMPARE(tools.last()->invoked.size(), 1);
    // The tools answer last to first; the results still go in call order.
    for (int i = calls - 1; i >= 0; --i)
        tools.at(i)->answer(QStringLiteral("call_%1").arg(i), QStringLiteral("result %1").arg(i));
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "Done."}));

    QJsonArray toolEntries;
    for (int i = 0; i < calls; ++i)
        toolEntries.append(toolEntry(QStringLiteral("tool%1").arg(i)));
    // The expected input is the question, then every item of the reply, then the results in call
    // order. With three calls that makes 1 + 5 + 3 = 9 entries, with one call 1 + 3 + 1 = 5.
    QJsonArray input{userEntry("check")};
    for (const QJsonValue& item : output)
        input.append(item);
    for (const QJsonValue& item : outputs)
        input.append(item);
    // Two requests whatever the number of calls: nothing is sent until the last result is in.
    QCOMPARE(r.server.requests.size(), 2);
    QCOMPARE(r.server.requests.at(1).target, "/v1/responses");
    // The continuation repeats the full context, with instructions, tools and include, and has no
    // reference to the earlier response.
    QCOMPARE(r.server.requests.at(1).json(), (QJsonObject{{"model", "gpt-5.4-mini"},
                                                          {"store", false},
                                                          {"instructions", "sys"},
                                                          {"include", QJsonArray{"reasoning.encrypted_content"}},
                                                          {"input", input},
                                                          {"tools", toolEntries}}));
}

void tst_openAIClient::queryBody_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QJsonObject>("expected");
    // A query sends its input as plain text, where a conversation sends a list of entries.
    QTest::newRow("temperature") << "gpt-4o" << "Translate to sv"
                                 << QJsonObject{{"model", "gpt-4o"}, {"store", false}, {"temperature", 0.2},
                                                {"instructions", "Translate to sv"}, {"input", "Hello there"}};
    // Neither temperature nor include is sent: a query to a reasoning model does not ask for
    // encrypted reasoning, unlike a conversation.
    QTest::newRow("reasoning model") << "gpt-5.4-mini" << "Summarise"
                                     << QJsonObject{{"model", "gpt-5.4-mini"}, {"store", false},
                                                    {"instructions", "Summarise"}, {"input", "Hello there"}};
    // An empty system text leaves the instructions key out.
    QTest::newRow("no system text") << "gpt-4o" << ""
                                    << QJsonObject{{"model", "gpt-4o"}, {"store", false}, {"temperature", 0.2},
                                                   {"input", "Hello there"}};
}

void tst_openAIClient::queryBody()
{
    QFETCH(QString, model);
    QFETCH(QString, system);
    QFETCH(QJsonObject, expected);
    rig r(model);
    // The expected bodies have no tools key, so this tool would break the comparison if a query
    // sent it.
    r.client.registerTool(new testTool("never_sent", testTool::mode::echo));
    // The rig has no spy for queries, so one is connected here before the query starts.
    QSignalSpy answered(&r.client, &llmClient::queryFinished);
    r.server.scriptJson(response({messageItem("Hej")}));
    const QString id = r.client.query(system, "Hello there");
    QTRY_COMPARE(answered.count(), 1);
    QCOMPARE(answered.first(), (QVariantList{id, "Hej"}));
    QCOMPARE(r.server.requests.first().target, "/v1/responses");
    QCOMPARE(r.server.requests.first().json(), expected);
}

void tst_openAIClient::replyReading_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("calls");
    // A refusal part between two text parts: it is skipped, and "a" and "b" join to "ab" with
    // nothing between them.
    const QJsonObject twoParts{{"type", "message"},
                               {"content", QJsonArray{QJsonObject{{"type", "output_text"}, {"text", "a"}},
                                                      QJsonObject{{"type", "refusal"}, {"refusal", "no"}},
                                                      QJsonObject{{"type", "output_text"}, {"text", "b"}}}}};
    QTest::newRow("two message items") << response({messageItem("Hello, "), messageItem("world")}) << "Hello, world" << "completed" << 0;
    QTest::newRow("other part types") << response({twoParts}) << "ab" << "completed" << 0;
    // A function call turns the stop reason into "tool_calls" although the status is "completed".
    QTest::newRow("message and call") << response({messageItem("t"), functionCall("c", "f", "{}")}) << "t" << "tool_calls" << 1;
    QTest::newRow("reasoning only") << response({reasoningItem}) << "" << "completed" << 0;
    // Here the reason for being incomplete decides: the output limit becomes "max_tokens", while
    // another reason, as in the next row, leaves the plain status "incomplete".
    QTest::newRow("cut at the limit")
        << QJsonObject{{"status", "incomplete"}, {"incomplete_details", QJsonObject{{"reason", "max_output_tokens"}}},
                       {"output", QJsonArray{messageItem("half")}}}
        << "half" << "max_tokens" << 0;
    QTest::newRow("cut by a filter")
        << QJsonObject{{"status", "incomplete"}, {"incomplete_details", QJsonObject{{"reason", "content_filter"}}}}
        << "" << "incomplete" << 0;
    QTest::newRow("empty object") << QJsonObject() << "" << "" << 0;
    // Values of the wrong type read as absent, so a malformed reply gives empty results.
    QTest::newRow("output not an array") << QJsonObject{{"output", "x"}, {"status", 5}} << "" << "" << 0;
}

void tst_openAIClient::replyReading()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, text);
    QFETCH(QString, stop);
    QFETCH(int, calls);
    // Only the reading methods are called on this probe, so nothing is sent to the address.
    const openAIProbe probe("http://127.0.0.1:9/v1", key, "gpt-4o");
    QCOMPARE(probe.parseText(reply), text);
    QCOMPARE(probe.stopReason(reply), stop);
    QCOMPARE(probe.parseToolCalls(reply).size(), calls);
}

void tst_openAIClient::toolCallArguments()
{
    const openAIProbe probe("http://127.0.0.1:9/v1", key, "gpt-4o");
    // The arguments, in order: a proper object, an empty object, empty text, an array, broken
    // JSON, and a call with no fields beyond its type.
    const QList<llmClient::toolCall> calls = probe.parseToolCalls(response(
        {functionCall("c1", "a", R"({"queue":"sales","limit":3})"), functionCall("c2", "b", "{}"),
         functionCall("c3", "c", ""), functionCall("c4", "d", "[1]"), functionCall("c5", "e", "{broken"),
         QJsonObject{{"type", "function_call"}}}));
    QCOMPARE(calls.size(), 6);
    QCOMPARE(calls.at(0).callId, "c1");
    QCOMPARE(calls.at(0).name, "a");
    QCOMPARE(calls.at(0).arguments, (QJsonObject{{"queue", "sales"}, {"limit", 3}}));
    // Arguments that are not a JSON object become an empty one, and the call is kept. The size of
    // 6 above shows that none is dropped.
    for (int i = 1; i < 6; ++i)
        QCOMPARE(calls.at(i).arguments, QJsonObject());
    QCOMPARE(calls.at(5).callId, QString());
    QCOMPARE(calls.at(5).name, QString());
}

void tst_openAIClient::incompleteAnswerFailsTheTurn()
{
    rig r("gpt-4o");
    // The reply holds usable text, so the failure below comes from the status and reason alone.
    r.server.scriptJson({{"status", "incomplete"},
                         {"incomplete_details", QJsonObject{{"reason", "max_output_tokens"}}},
                         {"output", QJsonArray{messageItem("The answer is")}}});
    r.client.prompt("long question");
    QTRY_COMPARE(r.failed.count(), 1);
    QCOMPARE(r.failed.first().at(1).toString(), "Response truncated (max_tokens reached)");
    QCOMPARE(r.finished.count(), 0);
    // The failed turn leaves no trace: the question is not in the history either, so the next
    // prompt starts without it.
    QVERIFY(r.client.history().isEmpty());
}

void tst_openAIClient::modelList()
{
    rig r("gpt-4o");
    QSignalSpy listed(&r.client, &llmClient::listModelsFinished);
    // Four entries give three names. Of the two without a text id, one is left out and the other
    // leaves an empty string, so a user of the list can meet an empty name.
    r.server.scriptJson({{"object", "list"},
                         {"data", QJsonArray{QJsonObject{{"id", "gpt-4o"}}, QJsonObject{{"object", "model"}},
                                             QJsonObject{{"id", 7}}, QJsonObject{{"id", "o3"}}}}});
    r.client.listModels();
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(listed.first().at(0).toStringList(), (QStringList{"gpt-4o", "", "o3"}));
    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "GET");
    QCOMPARE(sent.target, "/v1/models");
    QCOMPARE(sent.headers.value("authorization"), "Bearer " + key.toUtf8());
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_openAIClient)
#include "tst_openaiclient.moc"
