// The tool-calling loop's own cost per turn, with a history of 100 messages
// and 25 tool schemas on the OpenAI client: building the request (history,
// tools, compact JSON), reading a reply that asks for three tools (parse,
// stop reason, calls with their arguments) and building the continuation
// (the reply's items, three results, the tools again, compact JSON). The
// baseline is a bare QJsonDocument build and parse of the same bodies from
// plain data. Goal: at most 1.5x the baseline and under 1 ms per turn
// (Release).
// Run by hand: taskset -c 6,7 build-rel/bench/bench_ai [pairs]

#include "ai/llmtool.h"
#include "ai/openaiclient.h"
#include "modelserver.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// Adds to the request size on both sides. It has to stay at 3 or more, because the scripted reply
// calls tool_0, tool_1 and tool_2.
constexpr int toolCount = 25;
// Each turn leaves a user and an assistant message, so 50 turns give the 100 history entries.
constexpr int historyTurns = 50;
// One timed sample covers this many turns and is divided by it again: a sample of 100000 µs counts
// as 500 µs per turn.
constexpr int turnsPerSample = 200;
constexpr double budgetUs = 1000;
constexpr double ratioGoal = 1.5;

// The index is appended to every property name, so no two tools share a schema: index 3 gives
// queue3, from3, to3, limit3 and query3, with only queue3 required.
QJsonObject schemaOf(int index)
{
    QJsonObject properties;
    for (const char* name : {"queue", "from", "to", "limit", "query"}) {
        properties.insert(QString::fromLatin1(name) + QString::number(index),
                          QJsonObject{{"type", "string"}, {"description", "The value the tool filters by, as text."}});
    }
    return {{"type", "object"}, {"properties", properties}, {"required", QJsonArray{"queue" + QString::number(index)}}};
}

// A tool as the assistant's are: a name, two sentences, a schema of five fields.
class benchTool : public zuv::llmTool
{
public:
    explicit benchTool(int index)
        : llmTool(QStringLiteral("tool_%1").arg(index))
        , m_schema(schemaOf(index))
    {
    }
    QString name() const override { return wireName(); }
    QString description() const override
    {
        return QStringLiteral("Returns the figures of one queue over a period. Use it before any chart tool.");
    }
    QJsonObject parameters() const override { return m_schema; }
    // Answers at once with an empty object. The measured turn makes up its own results, so the
    // time of a tool run is not part of the figure.
    void invoke(const QString& callId, const QJsonObject&) override { Q_EMIT finished(callId, QStringLiteral("{}")); }

private:
    QJsonObject m_schema;
};

// The using-declarations make the steps of the client's loop public here, so that programTurn can
// call them one by one without a network round trip between them.
class benchClient : public zuv::OpenAIClient
{
public:
    using OpenAIClient::OpenAIClient;
    using OpenAIClient::addTools;
    using OpenAIClient::appendToolResults;
    using OpenAIClient::buildConversationRequest;
    using OpenAIClient::parseToolCalls;
    using OpenAIClient::stopReason;
};

QString historyText(int turn, const char* role)
{
    return QStringLiteral("%1 message %2 about the queues and the calls of the last week, with a few figures: 12, 40, 7.")
        .arg(QLatin1String(role))
        .arg(turn);
}

QByteArray replyWithThreeCalls()
{
    // The 2000 filler characters give the reasoning item a body of some length, which both sides
    // parse and then send back in the continuation.
    QJsonArray output{QJsonObject{{"type", "reasoning"}, {"id", "rs_1"}, {"encrypted_content", QString(2000, 'e')}},
                      QJsonObject{{"type", "message"},
                                  {"content", QJsonArray{QJsonObject{{"type", "output_text"}, {"text", "Checking."}}}}}};
    for (int i = 0; i < 3; ++i) {
        // The arguments are a string that itself holds JSON. arg() replaces both %1 marks, so call
        // 2 carries {"queue2":"sales","limit2":"10"}, which fits the schema of tool_2.
        output.append(QJsonObject{{"type", "function_call"},
                                  {"call_id", QStringLiteral("call_%1").arg(i)},
                                  {"name", QStringLiteral("tool_%1").arg(i)},
                                  {"arguments", QStringLiteral(R"({"queue%1":"sales","limit%1":"10"})").arg(i)}});
    }
    return QJsonDocument(QJsonObject{{"status", "completed"}, {"output", output}}).toJson(QJsonDocument::Compact);
}

// 50 real turns over the loopback, so the client's history holds 100 entries.
void fillHistory(benchClient& client, modelServer& server)
{
    QEventLoop loop;
    // quit() acts only on a running loop, so this relies on promptFinished arriving after prompt()
    // has returned and exec() has begun.
    QObject::connect(&client, &zuv::llmClient::promptFinished, &loop, &QEventLoop::quit);
    for (int turn = 0; turn < historyTurns; ++turn) {
        // The reply is scripted before the prompt goes out, so the server has it ready when the
        // request arrives.
        server.scriptJson({{"status", "completed"},
                           {"output", QJsonArray{QJsonObject{
                                          {"type", "message"},
                                          {"content", QJsonArray{QJsonObject{{"type", "output_text"},
                                                                             {"text", historyText(turn, "assistant")}}}}}}}});
        client.prompt(historyText(turn, "user"));
        loop.exec();
    }
}

// What the loop does in one turn, through the client's own code.
qsizetype programTurn(benchClient& client, const QByteArray& replyBody)
{
    // Built anew in each turn, since the cost of turning the whole history into JSON is part of
    // what is measured.
    QJsonObject request = client.buildConversationRequest();
    client.addTools(request, client.tools());
    qsizetype sent = QJsonDocument(request).toJson(QJsonDocument::Compact).size();
    const QJsonObject reply = QJsonDocument::fromJson(replyBody).object();
    // Ends the run if the reply is not taken as a tool request; otherwise a turn without calls
    // would be timed and look too cheap.
    if (client.stopReason(reply) != QLatin1String("tool_calls"))
        qFatal("bench_ai: the reply asks for no tools");
    QList<zuv::llmClient::toolResult> results;
    // One result per parsed call, carrying that call's id so that the reply's calls and their
    // results can be matched.
    for (const zuv::llmClient::toolCall& call : client.parseToolCalls(reply))
        results.append({call.callId, call.name, QStringLiteral(R"({"calls":42,"answered":40})"), false});
    QJsonObject next = client.appendToolResults(request, reply, results);
    client.addTools(next, client.tools());
    sent += QJsonDocument(next).toJson(QJsonDocument::Compact).size();
    return sent;
}

// A tool's data as plain values, copied before the timing starts, so the baseline makes no calls
// into the tool classes.
struct plainTool
{
    QString name;
    QString description;
    QJsonObject schema;
};

// The same bodies built and parsed with QJsonDocument alone, from plain data.
qsizetype baselineTurn(const QList<std::pair<QString, QString>>& history, const QList<plainTool>& tools,
                       const QByteArray& replyBody)
{
    // Kept outside the request because the second body extends it: 100 messages first, then 5
    // reply items and 3 results, 108 entries in all.
    QJsonArray input;
    for (const auto& [role, content] : history)
        input.append(QJsonObject{{"role", role}, {"content", content}});
    QJsonArray toolArray;
    for (const plainTool& tool : tools)
        toolArray.append(QJsonObject{{"type", "function"}, {"name", tool.name}, {"description", tool.description},
                                     {"parameters", tool.schema}});
    // Model and instructions repeat what main gives the client; change them together, or the two
    // sides no longer build the same bodies.
    QJsonObject request{{"model", "gpt-5.4-mini"}, {"store", false}, {"instructions", "Be brief."},
                        {"include", QJsonArray{"reasoning.encrypted_content"}}, {"input", input}, {"tools", toolArray}};
    qsizetype sent = QJsonDocument(request).toJson(QJsonDocument::Compact).size();
    const QJsonObject reply = QJsonDocument::fromJson(replyBody).object();
    for (const QJsonValue& item : reply.value("output").toArray()) {
        input.append(item);
        // Each result follows directly after its call. The arguments string is passed on unparsed,
        // whereas the program's turn also reads the calls through parseToolCalls.
        if (item.toObject().value("type").toString() == QLatin1String("function_call"))
            input.append(QJsonObject{{"type", "function_call_output"},
                                     {"call_id", item.toObject().value("call_id")},
                                     {"output", R"({"calls":42,"answered":40})"}});
    }
    // Replaces the earlier input under the same key; the request holds its own value, so the items
    // appended above are not in it until now.
    request.insert("input", input);
    sent += QJsonDocument(request).toJson(QJsonDocument::Compact).size();
    return sent;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    QTextStream out(stdout);

    // Declared before the client, so it is destroyed after it and outlives the client's use of it.
    modelServer server;
    benchClient client(server.url("/v1"), QString(), QStringLiteral("gpt-5.4-mini"));
    client.setSystemPrompt(QStringLiteral("Be brief."));
    QList<plainTool> plainTools;
    for (int i = 0; i < toolCount; ++i) {
        auto* tool = new benchTool(i);
        // Both sides get the same name, description and schema from the one tool object.
        plainTools.append({tool->name(), tool->description(), tool->parameters()});
        client.registerTool(tool);
    }
    fillHistory(client, server);
    QList<std::pair<QString, QString>> plainHistory;
    // Copied only after fillHistory, so the baseline starts from exactly the messages the client
    // holds.
    for (const zuv::llmClient::message& entry : client.history())
        plainHistory.append({entry.role, entry.content});
    const QByteArray replyBody = replyWithThreeCalls();

    // Overwritten by each turn, so the value printed is the size of the last one, both request
    // bodies added up.
    qsizetype programBytes = 0;
    qsizetype baselineBytes = 0;
    // The message count comes from the client's real history, not from the constant, so a history
    // of another length shows in the title.
    benchFigure figure(QStringLiteral("turn with %1 messages, %2 tools, 3 calls").arg(client.history().size()).arg(toolCount),
                       QStringLiteral("µs/turn"));
    interleave(
        pairs,
        [&] {
            figure.addProgram(elapsedUs([&] {
                                  for (int turn = 0; turn < turnsPerSample; ++turn)
                                      programBytes = programTurn(client, replyBody);
                              }) /
                              turnsPerSample);
        },
        [&] {
            figure.addBaseline(elapsedUs([&] {
                                   for (int turn = 0; turn < turnsPerSample; ++turn)
                                       baselineBytes = baselineTurn(plainHistory, plainTools, replyBody);
                               }) /
                               turnsPerSample);
        });
    figure.print(out);
    // Sizes far apart would mean that the two sides do not build comparable bodies and that the
    // ratio says little.
    out << "bytes sent per turn: program " << programBytes << ", baseline " << baselineBytes << "\n";
    // A ratio of exactly 1.5 still meets the goal, while a median of exactly 1000 µs misses the
    // budget.
    const bool withinRatio = figure.ratio() <= ratioGoal;
    const bool withinBudget = figure.programMedian() < budgetUs;
    out << "goal: ratio <= " << ratioGoal << (withinRatio ? " met" : " MISSED") << ", under " << budgetUs
        << " µs per turn" << (withinBudget ? " met" : " MISSED") << "\n";
    // A missed goal shows only in the printed text; the exit code is 0 either way.
    return 0;
}
