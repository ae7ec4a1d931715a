// The OpenAI client's reading of replies against a corpus of replies and
// their mutations (byte flips, cuts, inserted tokens, values of the wrong
// type, deep nesting), from a fixed seed: the readers never crash, a reply
// asks for tools exactly when calls are read from it, and a continuation
// carries every reply item. A share of the cases goes through the whole
// turn over the loopback, which must end each turn exactly once.
#include "modelserver.h"
#include "openaiprobe.h"
#include "testtool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using zuv::llmClient;

namespace {

constexpr quint32 seed = 66;
constexpr int cases = 20000;
// Every so many cases one goes through a whole turn.
constexpr int turnEvery = 400;

const QList<QByteArray> corpus{
    R"({"id":"r","status":"completed","output":[{"type":"message","role":"assistant","content":[{"type":"output_text","text":"Hi"}]}]})",
    R"({"status":"completed","output":[{"type":"reasoning","id":"rs","encrypted_content":"x","summary":[]},{"type":"function_call","call_id":"c1","name":"t","arguments":"{\"a\":1}"},{"type":"function_call","call_id":"c2","name":"t","arguments":"{}"}]})",
    R"({"status":"incomplete","incomplete_details":{"reason":"max_output_tokens"},"output":[{"type":"message","content":[{"type":"output_text","text":"cut"}]}]})",
    R"({"status":"incomplete","incomplete_details":{"reason":"content_filter"},"output":[]})",
    R"({"object":"list","data":[{"id":"gpt-4o"},{"id":"o3"},{"object":"model"}]})",
    R"({"error":{"message":"Invalid key","type":"invalid_request_error"}})",
    R"({"output":[{"type":"message","content":[{"type":"output_text","text":"a"},{"type":"refusal","refusal":"no"}]},{"type":"web_search_call","id":"w"}]})",
    R"([])",
    R"("text")",
};

const QList<QByteArray> tokens{"{", "}", "[", "]", ",", ":", "\"", "null", "true", "1e999", "-0", "\\u0000",
                               "\"type\":\"function_call\"", "\"output\":", "\"arguments\":\"{\\\"a\\\":[\"",
                               "{\"type\":\"message\",\"content\":7}", "\xff\xfe", "\"call_id\":{}"};

QByteArray mutate(QByteArray body, QRandomGenerator& random)
{
    const int steps = 1 + random.bounded(4);
    for (int step = 0; step < steps; ++step) {
        const int at = body.isEmpty() ? 0 : random.bounded(int(body.size()));
        switch (random.bounded(5)) {
        case 0:
            if (!body.isEmpty())
                body[at] = char(random.bounded(256));
            break;
        case 1:
            body.truncate(at);
            break;
        case 2:
            body.insert(at, tokens.at(random.bounded(int(tokens.size()))));
            break;
        case 3:
            body.remove(at, random.bounded(8));
            break;
        default: {
            const int depth = 1 + random.bounded(300);
            body.insert(at, QByteArray(depth, '[') + QByteArray(depth, ']'));
        }
        }
    }
    return body;
}

void checkReaders(const openAIProbe& probe, const QByteArray& body)
{
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const QList<llmClient::toolCall> calls = probe.parseToolCalls(reply);
    const QString stop = probe.stopReason(reply);
    QCOMPARE(stop == QLatin1String("tool_calls"), !calls.isEmpty());
    probe.parseText(reply);
    probe.parseModels(reply);

    const QJsonObject previous = probe.buildConversationRequest();
    QList<llmClient::toolResult> results;
    for (const llmClient::toolCall& call : calls)
        results.append({call.callId, call.name, QStringLiteral("ok"), false});
    const QJsonObject next = probe.appendToolResults(previous, reply, results);
    const qsizetype items = reply.value(QLatin1String("output")).toArray().size();
    QCOMPARE(next.value(QLatin1String("input")).toArray().size(),
             previous.value(QLatin1String("input")).toArray().size() + items + results.size());
}

} // namespace

class tst_openAIFuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void corpusAndMutations();
};

void tst_openAIFuzz::corpusAndMutations()
{
    QRandomGenerator random(seed);
    const openAIProbe probe("http://127.0.0.1:9/v1", QString(), "gpt-4o");

    modelServer server;
    zuv::OpenAIClient client(server.url("/v1"), QString(), "gpt-4o");
    client.setToolTimeout(50);
    client.setMaxToolContinuations(2);
    client.registerTool(new testTool("t", testTool::mode::echo));
    QSignalSpy finished(&client, &llmClient::promptFinished);
    QSignalSpy failed(&client, &llmClient::promptFailed);
    int turns = 0;

    for (int i = 0; i < cases; ++i) {
        const QByteArray& seedBody = corpus.at(i % corpus.size());
        const QByteArray body = i < corpus.size() ? seedBody : mutate(seedBody, random);
        checkReaders(probe, body);
        if (QTest::currentTestFailed()) {
            qWarning("case %d: %s", i, body.toBase64().constData());
            return;
        }
        if (i % turnEvery)
            continue;
        // Continuations, should the reply call the tool, get the same body.
        for (int reply = 0; reply < 3; ++reply)
            server.script({200, body});
        QVERIFY(!client.prompt(QStringLiteral("case %1").arg(i)).isEmpty());
        ++turns;
        QVERIFY(QTest::qWaitFor([&] { return finished.count() + failed.count() >= turns; }, scaledMs(5000)));
        QCOMPARE(finished.count() + failed.count(), turns);
        QVERIFY(!client.busy());
        // What the turn did not take is dropped before the next one.
        server.clearScript();
    }
}

QTEST_GUILESS_MAIN(tst_openAIFuzz)
#include "tst_openaifuzz.moc"
