// The Gemini generateContent client against a loopback service: the
// address, with the model in its path and the key in a header (never in an
// address), the exact bodies of a first turn, of continuations with one and
// with three tool results and of one-shot queries; the cut tool schemas;
// the reading of replies, answers that did not finish and the model list.
#include "providerrig.h"
#include "testtool.h"

#include "ai/googleclient.h"

#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using zuv::GoogleClient;
using zuv::llmClient;

namespace {

const QString key = QStringLiteral("AIza-gemini-test-key");
const QString model = QStringLiteral("gemini-2.5-flash");
const QString endpoint = QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent");

using rig = providerRig<GoogleClient>;
using probe = providerProbe<GoogleClient>;

// A tool with a schema the service would refuse as it stands.
class schemaTool : public testTool
{
public:
    schemaTool()
        : testTool(QStringLiteral("create_schedule"), testTool::mode::echo)
    {
    }

    QJsonObject parameters() const override { return schema; }

    const QJsonObject schema{
        {"$schema", "http://json-schema.org/draft-07/schema#"},
        {"type", "object"},
        {"additionalProperties", false},
        {"properties",
         QJsonObject{{"when", QJsonObject{{"type", "object"},
                                          {"additionalProperties", false},
                                          {"properties", QJsonObject{{"from", QJsonObject{{"type", "string"}}}}}}},
                     {"days", QJsonObject{{"type", "array"},
                                          {"items", QJsonObject{{"type", "object"}, {"additionalProperties", true}}}}},
                     {"either", QJsonObject{{"anyOf", QJsonArray{QJsonObject{{"additionalProperties", false}}}}}},
                     {"odd", 5}}},
        {"required", QJsonArray{"when"}}};
};

// The schema above as it goes out: the four members the service refuses
// removed, the schema under anyOf as it was, a property that is no object
// made an empty one.
const QJsonObject sentSchema{
    {"type", "object"},
    {"properties",
     QJsonObject{{"when", QJsonObject{{"type", "object"},
                                      {"properties", QJsonObject{{"from", QJsonObject{{"type", "string"}}}}}}},
                 {"days", QJsonObject{{"type", "array"}, {"items", QJsonObject{{"type", "object"}}}}},
                 {"either", QJsonObject{{"anyOf", QJsonArray{QJsonObject{{"additionalProperties", false}}}}}},
                 {"odd", QJsonObject()}}},
    {"required", QJsonArray{"when"}}};

QJsonObject content(const QString& role, const QString& text)
{
    return {{"role", role}, {"parts", QJsonArray{QJsonObject{{"text", text}}}}};
}

QJsonObject instruction(const QString& text)
{
    return {{"parts", QJsonArray{QJsonObject{{"text", text}}}}};
}

QJsonObject declaration(const QString& name, const QJsonObject& parameters)
{
    return {{"name", name}, {"description", "Test tool " + name}, {"parameters", parameters}};
}

const QJsonObject emptySchema{{"type", "object"}, {"properties", QJsonObject()}};

QJsonObject callPart(const QString& name, const QJsonObject& args)
{
    return {{"functionCall", QJsonObject{{"name", name}, {"args", args}}}};
}

QJsonObject textPart(const QString& text)
{
    return {{"text", text}};
}

QJsonObject candidateReply(const QJsonArray& parts, const QString& finish = QStringLiteral("STOP"))
{
    const QJsonObject candidate{{"content", QJsonObject{{"role", "model"}, {"parts", parts}}},
                                {"finishReason", finish},
                                {"index", 0}};
    return {{"candidates", QJsonArray{candidate}}, {"modelVersion", model}};
}

bool isUuid(const QString& id)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(id).hasMatch();
}

} // namespace

class tst_googleClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstTurnAddressHeadersAndBody();
    void keyStaysOutOfAddressesAndLogs();
    void modelNameIsOnePathSegment();
    void continuationCarriesCandidateAndResultsInCallOrder_data();
    void continuationCarriesCandidateAndResultsInCallOrder();
    void queryBody_data();
    void queryBody();
    void schemaSanitising();
    void replyReading_data();
    void replyReading();
    void callIdsAreMadeUp();
    void unfinishedAnswerFails_data();
    void unfinishedAnswerFails();
    void modelList();
};

void tst_googleClient::firstTurnAddressHeadersAndBody()
{
    rig r("/v1beta", key, model);
    r.provider.setSystemPrompt("Be brief.");
    auto* tool = new schemaTool;
    r.provider.registerTool(tool);
    r.server.scriptJson(candidateReply({textPart("Hello")}));
    r.server.scriptJson(candidateReply({textPart("Fine")}));
    const QString id = r.provider.prompt("hi");
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "Hello"}));

    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "POST");
    QCOMPARE(sent.target, endpoint);
    QCOMPARE(sent.headers.value("x-goog-api-key"), key.toUtf8());
    QCOMPARE(sent.headers.value("content-type"), "application/json");
    QVERIFY(!sent.headers.contains("authorization"));
    const QJsonArray tools{QJsonObject{{"functionDeclarations", QJsonArray{declaration("create_schedule", sentSchema)}}}};
    // No model and no generation settings in a conversation's body.
    QCOMPARE(sent.json(), (QJsonObject{{"contents", QJsonArray{content("user", "hi")}},
                                       {"systemInstruction", instruction("Be brief.")},
                                       {"tools", tools}}));
    QCOMPARE(tool->parameters(), tool->schema);

    // The assistant's turns go out in the role "model".
    r.provider.prompt("and you?");
    QTRY_COMPARE(r.finished.count(), 2);
    QCOMPARE(r.server.requests.at(1).json().value("contents").toArray(),
             (QJsonArray{content("user", "hi"), content("model", "Hello"), content("user", "and you?")}));

    // Without a key, no key header; without a system prompt, no instruction.
    rig bare("/v1beta/", QString(), model);
    bare.server.scriptJson(candidateReply({textPart("x")}));
    bare.provider.prompt("hi");
    QTRY_COMPARE(bare.finished.count(), 1);
    const modelServer::request& plain = bare.server.requests.first();
    QCOMPARE(plain.target, endpoint);
    QVERIFY(!plain.headers.contains("x-goog-api-key"));
    QCOMPARE(plain.json(), (QJsonObject{{"contents", QJsonArray{content("user", "hi")}}}));
}

void tst_googleClient::keyStaysOutOfAddressesAndLogs()
{
    const logTail tail;
    rig r("/v1beta", key, model);
    r.server.scriptJson(candidateReply({textPart("a")}));
    r.server.scriptJson(candidateReply({textPart("b")}));
    r.server.scriptJson({{"models", QJsonArray()}});
    r.server.script({500, "{}"});
    r.provider.prompt("hi");
    QTRY_COMPARE(r.finished.count(), 1);
    r.provider.query("Translate", "hej");
    QTRY_COMPARE(r.queried.count(), 1);
    r.provider.listModels();
    QTRY_COMPARE(r.listed.count(), 1);
    r.provider.prompt("fails");
    QTRY_COMPARE(r.failed.count(), 1);
    QCOMPARE(r.server.requests.size(), 4);
    for (const modelServer::request& sent : std::as_const(r.server.requests)) {
        QVERIFY2(!sent.target.contains(key.toUtf8()), sent.target.constData());
        QVERIFY(!sent.target.contains("key="));
        QCOMPARE(sent.headers.value("x-goog-api-key"), key.toUtf8());
    }
    QVERIFY(!r.failed.first().at(1).toString().contains(key));
    QTRY_VERIFY(tail.text().contains("model request failed"));
    QVERIFY(!tail.text().contains(key.toUtf8()));
}

void tst_googleClient::modelNameIsOnePathSegment()
{
    // A name from provisioning or settings reaches no other path and adds no query.
    rig r("/v1beta", key, "../../files?alt=media#x");
    r.server.scriptJson(candidateReply({textPart("a")}));
    r.provider.prompt("hi");
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.server.requests.first().target, "/v1beta/models/..%2F..%2Ffiles%3Falt%3Dmedia%23x:generateContent");
}

void tst_googleClient::continuationCarriesCandidateAndResultsInCallOrder_data()
{
    QTest::addColumn<int>("calls");
    QTest::newRow("one result") << 1;
    QTest::newRow("three results") << 3;
}

void tst_googleClient::continuationCarriesCandidateAndResultsInCallOrder()
{
    QFETCH(int, calls);
    rig r("/v1beta", key, model);
    r.provider.setSystemPrompt("sys");
    QList<testTool*> tools;
    QJsonArray parts{textPart("Let me look.")};
    QJsonArray responses;
    QJsonArray declarations;
    for (int i = 0; i < calls; ++i) {
        const QString name = QStringLiteral("tool%1").arg(i);
        tools << new testTool(name, testTool::mode::silent);
        r.provider.registerTool(tools.last());
        declarations.append(declaration(name, emptySchema));
        QJsonObject part = callPart(name, {{"n", i}});
        // Whatever else the service puts into a part travels back with it.
        part.insert("thoughtSignature", QStringLiteral("sig%1").arg(i));
        parts.append(part);
        responses.append(QJsonObject{
            {"functionResponse", QJsonObject{{"name", name}, {"response", QJsonObject{{"content", QStringLiteral("result %1").arg(i)}}}}}});
    }
    const QJsonObject reply = candidateReply(parts);
    r.server.scriptJson(reply);
    r.server.scriptJson(candidateReply({textPart("Done.")}));
    const QString id = r.provider.prompt("check");
    QTRY_COMPARE(tools.last()->invoked.size(), 1);
    // The tools answer last to first; the results still go in call order.
    for (int i = calls - 1; i >= 0; --i)
        tools.at(i)->answer(tools.at(i)->invoked.first(), QStringLiteral("result %1").arg(i));
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "Done."}));

    QCOMPARE(r.server.requests.size(), 2);
    QCOMPARE(r.server.requests.at(1).target, endpoint);
    const QJsonObject candidateContent = reply.value("candidates").toArray().first().toObject().value("content").toObject();
    QCOMPARE(r.server.requests.at(1).json(),
             (QJsonObject{{"contents", QJsonArray{content("user", "check"), candidateContent,
                                                  QJsonObject{{"role", "user"}, {"parts", responses}}}},
                          {"systemInstruction", instruction("sys")},
                          {"tools", QJsonArray{QJsonObject{{"functionDeclarations", declarations}}}}}));
}

void tst_googleClient::queryBody_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonArray contents{content("user", "Hello there")};
    const QJsonObject generation{{"temperature", 0.2}};
    QTest::newRow("system text") << "Translate to sv"
                                 << QJsonObject{{"contents", contents}, {"generationConfig", generation},
                                                {"systemInstruction", instruction("Translate to sv")}};
    QTest::newRow("no system text") << "" << QJsonObject{{"contents", contents}, {"generationConfig", generation}};
}

void tst_googleClient::queryBody()
{
    QFETCH(QString, system);
    QFETCH(QJsonObject, expected);
    rig r("/v1beta", key, model);
    r.provider.setSystemPrompt("never sent with a query");
    r.provider.registerTool(new testTool("never_sent", testTool::mode::echo));
    r.server.scriptJson(candidateReply({textPart("Hej")}));
    const QString id = r.provider.query(system, "Hello there");
    QTRY_COMPARE(r.queried.count(), 1);
    QCOMPARE(r.queried.first(), (QVariantList{id, "Hej"}));
    QCOMPARE(r.server.requests.first().target, endpoint);
    QCOMPARE(r.server.requests.first().json(), expected);
}

void tst_googleClient::schemaSanitising()
{
    QJsonObject schema = schemaTool().schema;
    GoogleClient::sanitizeSchema(schema);
    QCOMPARE(schema, sentSchema);
    // An "items" list stays as it is.
    QJsonObject tuple{{"type", "array"}, {"items", QJsonArray{QJsonObject{{"additionalProperties", false}}}}};
    const QJsonObject unchanged = tuple;
    GoogleClient::sanitizeSchema(tuple);
    QCOMPARE(tuple, unchanged);
}

void tst_googleClient::replyReading_data()
{
    addReplyReadingColumns();
    QTest::newRow("text, call, text") << candidateReply({textPart("a"), callPart("f", {}), textPart("b")}) << "ab"
                                      << "function_call" << 1;
    QTest::newRow("plain answer") << candidateReply({textPart("Hello")}) << "Hello" << "STOP" << 0;
    QTest::newRow("empty call is none") << candidateReply({QJsonObject{{"functionCall", QJsonObject()}}, textPart("x")})
                                        << "x" << "STOP" << 0;
    QTest::newRow("cut at the limit") << candidateReply({textPart("half")}, "MAX_TOKENS") << "half" << "max_tokens" << 0;
    QTest::newRow("stopped by a filter") << candidateReply({}, "SAFETY") << "" << "incomplete" << 0;
    QTest::newRow("malformed call") << candidateReply({}, "MALFORMED_FUNCTION_CALL") << "" << "incomplete" << 0;
    QTest::newRow("no finish reason") << QJsonObject{{"candidates", QJsonArray{QJsonObject{{"content", QJsonObject()}}}}}
                                      << "" << "incomplete" << 0;
    QTest::newRow("blocked prompt") << QJsonObject{{"promptFeedback", QJsonObject{{"blockReason", "SAFETY"}}}} << ""
                                    << "incomplete" << 0;
    QTest::newRow("empty object") << QJsonObject() << "" << "incomplete" << 0;
    QTest::newRow("candidates not an array") << QJsonObject{{"candidates", "x"}} << "" << "incomplete" << 0;
    // Only the first candidate counts.
    QTest::newRow("second candidate") << QJsonObject{{"candidates", QJsonArray{candidateReply({textPart("one")})["candidates"][0],
                                                                                candidateReply({callPart("g", {})})["candidates"][0]}}}
                                      << "one" << "STOP" << 0;
}

void tst_googleClient::replyReading()
{
    checkReplyReading<GoogleClient>();
}

void tst_googleClient::callIdsAreMadeUp()
{
    const probe p(model);
    QJsonObject withId = callPart("f", {{"a", 2}});
    withId["functionCall"] = QJsonObject{{"id", "service-id"}, {"name", "f"}, {"args", "not an object"}};
    const QList<llmClient::toolCall> calls =
        p.parseToolCalls(candidateReply({callPart("f", {{"a", 1}}), withId, QJsonObject{{"functionCall", QJsonObject{{"args", QJsonObject()}}}}}));
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(0).name, "f");
    QCOMPARE(calls.at(0).arguments, (QJsonObject{{"a", 1}}));
    QCOMPARE(calls.at(1).arguments, QJsonObject());
    QCOMPARE(calls.at(2).name, QString());
    for (const llmClient::toolCall& call : calls)
        QVERIFY2(isUuid(call.callId), qPrintable(call.callId));
    // Two calls of one function are told apart; the service's own id is not read.
    QVERIFY(calls.at(0).callId != calls.at(1).callId);
    QVERIFY(calls.at(1).callId != "service-id");
}

void tst_googleClient::unfinishedAnswerFails_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("error");
    QTest::newRow("token limit") << candidateReply({textPart("The answer is")}, "MAX_TOKENS")
                                 << "Response truncated (max_tokens reached)";
    QTest::newRow("safety") << candidateReply({textPart("Partly")}, "SAFETY") << "The model's answer was incomplete";
    QTest::newRow("blocked prompt") << QJsonObject{{"promptFeedback", QJsonObject{{"blockReason", "OTHER"}}}}
                                    << "The model's answer was incomplete";
}

void tst_googleClient::unfinishedAnswerFails()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, error);
    rig r("/v1beta", key, model);
    checkTurnFails(r, reply, error);
}

void tst_googleClient::modelList()
{
    rig r("/v1beta", key, model);
    r.server.scriptJson({{"models", QJsonArray{QJsonObject{{"name", "models/gemini-2.5-flash"}}, QJsonObject{{"name", "plain"}},
                                               QJsonObject{{"name", "models/"}}, QJsonObject{{"displayName", "No name"}},
                                               QJsonObject{{"name", "tunedModels/a/b"}}}}});
    r.provider.listModels();
    QTRY_COMPARE(r.listed.count(), 1);
    QCOMPARE(r.listed.first().at(0).toStringList(), (QStringList{"gemini-2.5-flash", "plain", "b"}));
    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.method, "GET");
    QCOMPARE(sent.target, "/v1beta/models");
    QCOMPARE(sent.headers.value("x-goog-api-key"), key.toUtf8());
}

QTEST_GUILESS_MAIN(tst_googleClient)
#include "tst_googleclient.moc"
