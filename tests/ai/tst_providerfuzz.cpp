// The Anthropic, Gemini and Ollama reply readers against a corpus of
// replies and their structural mutations (members dropped or added, values
// of the wrong type, lists doubled, deep nesting), from a fixed seed: the
// readers never crash, a reply asks for tools exactly when it should, call
// ids are told apart and a continuation carries the reply's own turn and
// every result. A share of the cases goes through the whole turn over the
// loopback, which must end each turn exactly once.
#include "providerrig.h"
#include "testtool.h"

#include "ai/claudeclient.h"
#include "ai/googleclient.h"
#include "ai/ollamaclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <functional>

using zuv::llmClient;

namespace {

constexpr quint32 seed = 66;
constexpr int cases = 6000;
// Every so many cases one goes through a whole turn.
constexpr int turnEvery = 300;

const QStringList knownKeys{"type", "text", "content", "parts", "functionCall", "args", "name", "id", "input",
                            "message", "tool_calls", "function", "arguments", "candidates", "finishReason",
                            "stop_reason", "done_reason", "models", "data", "role"};

QJsonValue randomScalar(QRandomGenerator& random)
{
    static const QList<QJsonValue> scalars{QJsonValue(), true, -1, 1e300, "", "tool_use", "STOP", "MAX_TOKENS",
                                           "length", "max_tokens", "function_call", "text", QString(70000, 'x')};
    return scalars.at(random.bounded(int(scalars.size())));
}

QJsonValue deepValue(QRandomGenerator& random)
{
    QJsonValue value = randomScalar(random);
    for (int depth = random.bounded(200); depth > 0; --depth)
        value = random.bounded(2) ? QJsonValue(QJsonArray{value}) : QJsonValue(QJsonObject{{"parts", value}});
    return value;
}

// One change at a node found by a random walk from the root.
QJsonValue mutateOnce(const QJsonValue& value, QRandomGenerator& random)
{
    const bool descend = random.bounded(3) > 0;
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        const QStringList keys = object.keys();
        if (descend && !keys.isEmpty()) {
            const QString keyName = keys.at(random.bounded(int(keys.size())));
            object.insert(keyName, mutateOnce(object.value(keyName), random));
            return object;
        }
        switch (random.bounded(4)) {
        case 0:
            if (!keys.isEmpty())
                object.remove(keys.at(random.bounded(int(keys.size()))));
            return object;
        case 1:
            object.insert(knownKeys.at(random.bounded(int(knownKeys.size()))), randomScalar(random));
            return object;
        case 2:
            object.insert(knownKeys.at(random.bounded(int(knownKeys.size()))), deepValue(random));
            return object;
        default:
            return randomScalar(random);
        }
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        const int at = array.isEmpty() ? 0 : random.bounded(int(array.size()));
        if (descend && !array.isEmpty()) {
            array.replace(at, mutateOnce(array.at(at), random));
            return array;
        }
        switch (random.bounded(4)) {
        case 0:
            if (!array.isEmpty())
                array.removeAt(at);
            return array;
        case 1:
            if (!array.isEmpty())
                array.insert(at, array.at(at));
            return array;
        case 2:
            array.insert(at, randomScalar(random));
            return array;
        default:
            return QJsonObject();
        }
    }
    return random.bounded(2) ? randomScalar(random) : deepValue(random);
}

QJsonObject mutate(const QJsonObject& reply, QRandomGenerator& random)
{
    QJsonValue value = reply;
    for (int step = 1 + random.bounded(4); step > 0; --step)
        value = mutateOnce(value, random);
    return value.toObject();
}

QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// What every provider's readers must hold for any reply: given the probe,
// the reply and what its readers found.
template <class client>
using invariant = std::function<void(const providerProbe<client>&, const QJsonObject&, const QList<llmClient::toolCall>&)>;

template <class client>
void checkReaders(const providerProbe<client>& probe, const QJsonObject& reply, const invariant<client>& own)
{
    const QList<llmClient::toolCall> calls = probe.parseToolCalls(reply);
    probe.parseText(reply);
    probe.parseModels(reply);
    probe.stopReason(reply);
    own(probe, reply, calls);
}

// Made-up call ids are new for every call.
void checkDistinctIds(const QList<llmClient::toolCall>& calls)
{
    QSet<QString> ids;
    for (const llmClient::toolCall& call : calls)
        ids.insert(call.callId);
    QCOMPARE(ids.size(), calls.size());
}

QList<llmClient::toolResult> resultsFor(const QList<llmClient::toolCall>& calls)
{
    QList<llmClient::toolResult> results;
    for (const llmClient::toolCall& call : calls)
        results.append({call.callId, call.name, QStringLiteral("ok"), false});
    return results;
}

// Continuations grow the list under the key by the number given.
template <class client>
void checkGrowth(const providerProbe<client>& probe, const QJsonObject& reply,
                 const QList<llmClient::toolCall>& calls, const char* listKey, qsizetype added)
{
    const QJsonObject previous = probe.buildConversationRequest();
    const QJsonObject next = probe.appendToolResults(previous, reply, resultsFor(calls));
    QCOMPARE(next.value(QLatin1String(listKey)).toArray().size(),
             previous.value(QLatin1String(listKey)).toArray().size() + added);
}

template <class client>
void fuzz(const QList<QJsonObject>& corpus, const QString& basePath, const invariant<client>& own)
{
    QRandomGenerator random(seed);
    const providerProbe<client> probe;

    providerRig<client> r(basePath, QString(), QStringLiteral("test-model"));
    r.provider.setToolTimeout(50);
    r.provider.setMaxToolContinuations(2);
    r.provider.registerTool(new testTool("t", testTool::mode::echo));
    int turns = 0;

    for (int i = 0; i < cases; ++i) {
        const QJsonObject& seedReply = corpus.at(i % corpus.size());
        const QJsonObject reply = i < corpus.size() ? seedReply : mutate(seedReply, random);
        checkReaders(probe, reply, own);
        if (QTest::currentTestFailed()) {
            qWarning("case %d: %s", i, QJsonDocument(reply).toJson(QJsonDocument::Compact).left(2000).constData());
            return;
        }
        if (i % turnEvery)
            continue;
        // Continuations, should the reply call the tool, get the same body.
        for (int answer = 0; answer < 3; ++answer)
            r.server.scriptJson(reply);
        QVERIFY(!r.provider.prompt(QStringLiteral("case %1").arg(i)).isEmpty());
        ++turns;
        QVERIFY(QTest::qWaitFor([&] { return r.finished.count() + r.failed.count() >= turns; }, scaledMs(5000)));
        QCOMPARE(r.finished.count() + r.failed.count(), turns);
        QVERIFY(!r.provider.busy());
        // What the turn did not take is dropped before the next one.
        r.server.clearScript();
    }
}

} // namespace

class tst_providerFuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void claude();
    void google();
    void ollama();
};

void tst_providerFuzz::claude()
{
    using zuv::ClaudeClient;
    const QList<QJsonObject> corpus{
        parse(R"({"id":"m","type":"message","role":"assistant","content":[{"type":"text","text":"Hi"}],"stop_reason":"end_turn"})"),
        parse(R"({"content":[{"type":"text","text":"Looking"},{"type":"tool_use","id":"t1","name":"t","input":{"a":1}},{"type":"tool_use","id":"t2","name":"t","input":{}}],"stop_reason":"tool_use"})"),
        parse(R"({"content":[{"type":"text","text":"cut"}],"stop_reason":"max_tokens"})"),
        parse(R"({"data":[{"id":"claude-sonnet-4-5"},{"type":"model"}],"has_more":false})"),
        parse(R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})"),
    };
    fuzz<ClaudeClient>(corpus, QString(), [](const auto& probe, const QJsonObject& reply, const auto& calls) {
        // The reply's content and one turn of results, whatever they hold.
        checkGrowth(probe, reply, calls, "messages", 2);
    });
}

void tst_providerFuzz::google()
{
    using zuv::GoogleClient;
    const QList<QJsonObject> corpus{
        parse(R"({"candidates":[{"content":{"role":"model","parts":[{"text":"Hi"}]},"finishReason":"STOP"}]})"),
        parse(R"({"candidates":[{"content":{"role":"model","parts":[{"text":"a"},{"functionCall":{"name":"t","args":{"a":1}},"thoughtSignature":"s"},{"functionCall":{"name":"t","args":{}}}]},"finishReason":"STOP"}]})"),
        parse(R"({"candidates":[{"content":{"parts":[{"text":"cut"}]},"finishReason":"MAX_TOKENS"}]})"),
        parse(R"({"promptFeedback":{"blockReason":"SAFETY"}})"),
        parse(R"({"models":[{"name":"models/gemini-2.5-flash"},{"name":"models/"},{"displayName":"x"}]})"),
    };
    fuzz<GoogleClient>(corpus, QStringLiteral("/v1beta"), [](const auto& probe, const QJsonObject& reply, const auto& calls) {
        QCOMPARE(probe.stopReason(reply) == QLatin1String("function_call"), !calls.isEmpty());
        checkDistinctIds(calls);
        for (const QString& model : probe.parseModels(reply))
            QVERIFY(!model.isEmpty() && !model.contains('/'));
        checkGrowth(probe, reply, calls, "contents", 2);
    });
}

void tst_providerFuzz::ollama()
{
    using zuv::OllamaClient;
    const QList<QJsonObject> corpus{
        parse(R"({"model":"m","message":{"role":"assistant","content":"Hi"},"done":true,"done_reason":"stop"})"),
        parse(R"({"message":{"role":"assistant","content":"","tool_calls":[{"function":{"name":"t","arguments":{"a":1}}},{"function":{"name":"t","arguments":{}}}]},"done_reason":"stop"})"),
        parse(R"({"message":{"role":"assistant","content":"cut"},"done_reason":"length"})"),
        parse(R"({"models":[{"name":"llama3.2:latest"},{"model":"x"}]})"),
        parse(R"({"error":"model not found"})"),
    };
    fuzz<OllamaClient>(corpus, QString(), [](const auto& probe, const QJsonObject& reply, const auto& calls) {
        // Calls always ask for tools; a done reason of the server's own passes through.
        if (!calls.isEmpty())
            QCOMPARE(probe.stopReason(reply), QStringLiteral("tool_calls"));
        checkDistinctIds(calls);
        for (const QString& model : probe.parseModels(reply))
            QVERIFY(!model.isEmpty());
        // The reply's message, then one tool message a result.
        checkGrowth(probe, reply, calls, "messages", 1 + calls.size());
    });
}

QTEST_GUILESS_MAIN(tst_providerFuzz)
#include "tst_providerfuzz.moc"
