// The Anthropic Messages client against a loopback service: the address and
// headers, the exact bodies of a first turn, of continuations with one and
// with three tool results and of one-shot queries; the reading of replies,
// an answer cut at the token limit and the model list.
#include "providerrig.h"
#include "testtool.h"

#include "ai/claudeclient.h"

#include <QJsonArray>
#include <QTest>

using zuv::ClaudeClient;
using zuv::llmClient;

namespace {

const QString key = QStringLiteral("sk-ant-test-key");
const QString model = QStringLiteral("claude-sonnet-4-5");

using rig = providerRig<ClaudeClient>;
using probe = providerProbe<ClaudeClient>;

QJsonObject turn(const QString& role, const QJsonValue& content)
{
    return {{"role", role}, {"content", content}};
}

QJsonObject toolEntry(const QString& name)
{
    return {{"name", name},
            {"description", "Test tool " + name},
            {"input_schema", QJsonObject{{"type", "object"}, {"properties", QJsonObject()}}}};
}

QJsonObject textBlock(const QString& text)
{
    return {{"type", "text"}, {"text", text}};
}

QJsonObject toolUse(const QString& id, const QString& name, const QJsonObject& input)
{
    return {{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", input}};
}

QJsonObject message(const QJsonArray& content, const QString& stop)
{
    return {{"id", "msg_1"}, {"type", "message"}, {"role", "assistant"}, {"model", model},
            {"content", content}, {"stop_reason", stop}};
}

} // namespace

class tst_claudeClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTurnAddressHeadersAndBody();
    void emptyAnswerStaysOutOfLaterTurns();
    void continuationCarriesReplyContentAndResultsInCallOrder_data();
    void continuationCarriesReplyContentAndResultsInCallOrder();
    void queryBody_data();
    void queryBody();
    void replyReading_data();
    void replyReading();
    void toolCallFields();
    void answerCutAtTheLimitFails();
    void modelList();
};

void tst_claudeClient::firstTurnAddressHeadersAndBody()
{
    rig r("", key, model);
    r.provider.setSystemPrompt("Be brief.");
    r.provider.registerTool(new testTool("queues_status", testTool::mode::echo));
    r.server.scriptJson(message({textBlock("Hello")}, "end_turn"));
    const QString id = r.provider.prompt("hi");
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "Hello"}));

    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "POST");
    QCOMPARE(sent.target, "/v1/messages");
    QCOMPARE(sent.headers.value("x-api-key"), key.toUtf8());
    QCOMPARE(sent.headers.value("anthropic-version"), "2023-06-01");
    QCOMPARE(sent.headers.value("content-type"), "application/json");
    QVERIFY(!sent.headers.contains("authorization"));
    // No temperature in a conversation; the default token limit.
    QCOMPARE(sent.json(), (QJsonObject{{"model", model},
                                       {"max_tokens", 8192},
                                       {"system", "Be brief."},
                                       {"messages", QJsonArray{turn("user", "hi")}},
                                       {"tools", QJsonArray{toolEntry("queues_status")}}}));
    QVERIFY(!sent.body.contains('\n'));

    // Without a key, no key header but the version all the same; without a
    // system prompt, no system; a base URL that ends in a slash.
    rig bare("/", QString(), model);
    bare.server.scriptJson(message({textBlock("x")}, "end_turn"));
    bare.provider.prompt("hi");
    QTRY_COMPARE(bare.finished.count(), 1);
    const modelServer::request& plain = bare.server.requests.first();
    QCOMPARE(plain.target, "/v1/messages");
    QVERIFY(!plain.headers.contains("x-api-key"));
    QCOMPARE(plain.headers.value("anthropic-version"), "2023-06-01");
    QCOMPARE(plain.json(), (QJsonObject{{"model", model}, {"max_tokens", 8192}, {"messages", QJsonArray{turn("user", "hi")}}}));
}

void tst_claudeClient::emptyAnswerStaysOutOfLaterTurns()
{
    rig r("", key, model);
    r.server.scriptJson(message({}, "end_turn"));
    r.server.scriptJson(message({textBlock("Yes")}, "end_turn"));
    r.provider.prompt("first");
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first().at(1).toString(), QString());
    r.provider.prompt("second");
    QTRY_COMPARE(r.finished.count(), 2);
    QCOMPARE(r.server.requests.at(1).json().value("messages").toArray(),
             (QJsonArray{turn("user", "first"), turn("user", "second")}));
}

void tst_claudeClient::continuationCarriesReplyContentAndResultsInCallOrder_data()
{
    QTest::addColumn<int>("calls");
    // The call whose tool fails, or -1.
    QTest::addColumn<int>("failing");
    QTest::newRow("one result") << 1 << -1;
    QTest::newRow("three results, the second failed") << 3 << 1;
}

void tst_claudeClient::continuationCarriesReplyContentAndResultsInCallOrder()
{
    QFETCH(int, calls);
    QFETCH(int, failing);
    rig r("", key, model);
    r.provider.setSystemPrompt("sys");
    r.provider.setMaxTokens(2048);
    QList<testTool*> tools;
    QJsonArray content{textBlock("Let me look.")};
    QJsonArray blocks;
    QJsonArray toolEntries;
    for (int i = 0; i < calls; ++i) {
        const QString name = QStringLiteral("tool%1").arg(i);
        const QString callId = QStringLiteral("toolu_%1").arg(i);
        tools << new testTool(name, i == failing ? testTool::mode::failing : testTool::mode::silent);
        r.provider.registerTool(tools.last());
        toolEntries.append(toolEntry(name));
        content.append(toolUse(callId, name, {{"n", i}}));
        QJsonObject block{{"type", "tool_result"}, {"tool_use_id", callId}};
        if (i == failing)
            block.insert("is_error", true);
        block.insert("content", i == failing ? QStringLiteral("Error: boom") : QStringLiteral("result %1").arg(i));
        blocks.append(block);
    }
    r.server.scriptJson(message(content, "tool_use"));
    r.server.scriptJson(message({textBlock("Done.")}, "end_turn"));
    const QString id = r.provider.prompt("check");
    QTRY_COMPARE(tools.last()->invoked.size(), 1);
    // The tools answer last to first; the results still go in call order.
    for (int i = calls - 1; i >= 0; --i) {
        if (i != failing)
            tools.at(i)->answer(QStringLiteral("toolu_%1").arg(i), QStringLiteral("result %1").arg(i));
    }
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "Done."}));
    // Tool turns stay out of the history.
    QCOMPARE(r.provider.history().size(), 2);

    QCOMPARE(r.server.requests.size(), 2);
    QCOMPARE(r.server.requests.at(1).target, "/v1/messages");
    QCOMPARE(r.server.requests.at(1).json(),
             (QJsonObject{{"model", model},
                          {"max_tokens", 2048},
                          {"system", "sys"},
                          {"messages", QJsonArray{turn("user", "check"), turn("assistant", content), turn("user", blocks)}},
                          {"tools", toolEntries}}));
}

void tst_claudeClient::queryBody_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("system text") << "Translate to sv"
                                 << QJsonObject{{"model", model}, {"max_tokens", 8192}, {"temperature", 0.2},
                                                {"system", "Translate to sv"},
                                                {"messages", QJsonArray{turn("user", "Hello there")}}};
    QTest::newRow("no system text") << ""
                                    << QJsonObject{{"model", model}, {"max_tokens", 8192}, {"temperature", 0.2},
                                                   {"messages", QJsonArray{turn("user", "Hello there")}}};
}

void tst_claudeClient::queryBody()
{
    QFETCH(QString, system);
    QFETCH(QJsonObject, expected);
    rig r("", key, model);
    r.provider.setSystemPrompt("never sent with a query");
    r.provider.registerTool(new testTool("never_sent", testTool::mode::echo));
    r.server.scriptJson(message({textBlock("Hej")}, "end_turn"));
    const QString id = r.provider.query(system, "Hello there");
    QTRY_COMPARE(r.queried.count(), 1);
    QCOMPARE(r.queried.first(), (QVariantList{id, "Hej"}));
    QCOMPARE(r.server.requests.first().target, "/v1/messages");
    QCOMPARE(r.server.requests.first().headers.value("anthropic-version"), "2023-06-01");
    QCOMPARE(r.server.requests.first().json(), expected);
}

void tst_claudeClient::replyReading_data()
{
    addReplyReadingColumns();
    QTest::newRow("text, call, text") << message({textBlock("a"), toolUse("t1", "f", {}), textBlock("b")}, "tool_use")
                                      << "ab" << "tool_use" << 1;
    QTest::newRow("plain answer") << message({textBlock("Hello")}, "end_turn") << "Hello" << "end_turn" << 0;
    QTest::newRow("other block types")
        << message({QJsonObject{{"type", "thinking"}, {"thinking", "hm"}}, textBlock("x"), QJsonObject{{"text", "untyped"}}},
                   "end_turn")
        << "x" << "end_turn" << 0;
    QTest::newRow("cut at the limit") << message({textBlock("half")}, "max_tokens") << "half" << "max_tokens" << 0;
    QTest::newRow("upper-case MAX_TOKENS is no cut") << message({textBlock("all")}, "MAX_TOKENS") << "all" << "MAX_TOKENS" << 0;
    QTest::newRow("empty object") << QJsonObject() << "" << "" << 0;
    QTest::newRow("content not an array") << QJsonObject{{"content", "x"}, {"stop_reason", 3}} << "" << "" << 0;
}

void tst_claudeClient::replyReading()
{
    checkReplyReading<ClaudeClient>();
}

void tst_claudeClient::toolCallFields()
{
    const probe p(model);
    const QList<llmClient::toolCall> calls =
        p.parseToolCalls(message({toolUse("t1", "queue_members", {{"queue", "sales"}, {"limit", 3}}),
                                  QJsonObject{{"type", "tool_use"}, {"id", "t2"}, {"name", "b"}},
                                  QJsonObject{{"type", "tool_use"}, {"id", "t3"}, {"name", "c"}, {"input", "[1]"}},
                                  QJsonObject{{"type", "tool_use"}}},
                                 "tool_use"));
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.at(0).callId, "t1");
    QCOMPARE(calls.at(0).name, "queue_members");
    QCOMPARE(calls.at(0).arguments, (QJsonObject{{"queue", "sales"}, {"limit", 3}}));
    QCOMPARE(calls.at(1).arguments, QJsonObject());
    QCOMPARE(calls.at(2).arguments, QJsonObject());
    QCOMPARE(calls.at(3).callId, QString());
    QCOMPARE(calls.at(3).name, QString());
}

void tst_claudeClient::answerCutAtTheLimitFails()
{
    rig r("", key, model);
    checkTurnFails(r, message({textBlock("The answer is")}, "max_tokens"), "Response truncated (max_tokens reached)");

    // A query cut short fails too, rather than passing on half a translation.
    r.server.scriptJson(message({textBlock("Half")}, "max_tokens"));
    r.provider.query("Translate", "long text");
    QTRY_COMPARE(r.queryFailed.count(), 1);
    QCOMPARE(r.queried.count(), 0);
}

void tst_claudeClient::modelList()
{
    rig r("", key, model);
    r.server.scriptJson({{"data", QJsonArray{QJsonObject{{"id", "claude-sonnet-4-5"}, {"type", "model"}},
                                             QJsonObject{{"type", "model"}}, QJsonObject{{"id", 7}},
                                             QJsonObject{{"id", "claude-haiku-4-5"}}}},
                         {"has_more", false}});
    r.provider.listModels();
    QTRY_COMPARE(r.listed.count(), 1);
    QCOMPARE(r.listed.first().at(0).toStringList(), (QStringList{"claude-sonnet-4-5", "", "claude-haiku-4-5"}));
    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "GET");
    QCOMPARE(sent.target, "/v1/models?limit=1000");
    QCOMPARE(sent.headers.value("x-api-key"), key.toUtf8());
    QCOMPARE(sent.headers.value("anthropic-version"), "2023-06-01");
}

QTEST_GUILESS_MAIN(tst_claudeClient)
#include "tst_claudeclient.moc"
