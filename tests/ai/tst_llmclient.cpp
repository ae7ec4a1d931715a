// The language-model client's loop against a provider of the tests' own on a
// loopback model service: the history window, the tool batches and their
// order, the continuation limit, tools that fail or never answer,
// confirmations, replies that come too late, and the failures a turn can
// end in.
#include "modelserver.h"
#include "scriptedclient.h"
#include "testtool.h"

#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using zuv::llmClient;

namespace {

// A client on its own model service, with spies on the turn's outcome.
struct rig
{
    explicit rig(const QString& key = QString())
        : client(server.url(), key)
    {
    }

    testTool* addTool(const QString& name, testTool::mode how, bool confirm = false)
    {
        auto* tool = new testTool(name, how, confirm);
        client.registerTool(tool);
        return tool;
    }
    // The results the last continuation sent, as the test's provider lists them.
    QJsonArray lastResults() const
    {
        const QJsonArray turns = server.requests.last().json().value("turns").toArray();
        return turns.last().toObject().value("results").toArray();
    }

    modelServer server;
    scriptedClient client;
    QSignalSpy finished{&client, &llmClient::promptFinished};
    QSignalSpy failed{&client, &llmClient::promptFailed};
    QSignalSpy started{&client, &llmClient::toolStarted};
    QSignalSpy toolDone{&client, &llmClient::toolFinished};
    QSignalSpy confirmations{&client, &llmClient::toolConfirmationRequested};
};

QJsonObject result(const QString& id, const QString& name, const QString& content, bool error)
{
    return {{"id", id}, {"name", name}, {"content", content}, {"error", error}};
}

QStringList contents(const QList<llmClient::message>& history)
{
    QStringList texts;
    for (const llmClient::message& entry : history)
        texts << entry.role.left(1) + ':' + entry.content;
    return texts;
}

} // namespace

class tst_llmClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyKeepsItsWindowFromAUserMessage();
    void promptWhileBusyIsRefused();
    void toolResultsGoBackInCallOrder();
    void continuationLimitStopsTheBatchBeforeItRuns_data();
    void continuationLimitStopsTheBatchBeforeItRuns();
    void failingAndSilentToolsGetErrorResults();
    void confirmation_data();
    void confirmation();
    void repliesAndToolAnswersAfterClearAreIgnored();
    void abandonEndsTheTurnAndItsParkedCalls();
    void replyOutcomes_data();
    void replyOutcomes();
    void silenceAndUnreachableServiceFail();
    void keyNeverReachesTheLog();
    void queryRunsBesideATurn();
    void modelList();
};

void tst_llmClient::historyKeepsItsWindowFromAUserMessage()
{
    rig r;
    r.client.setMaxHistoryMessages(0);
    r.client.setMaxToolContinuations(-1);
    QCOMPARE(r.client.maxHistoryMessages(), 100);
    QCOMPARE(r.client.maxToolContinuations(), 10);
    for (int turn = 1; turn <= 50; ++turn) {
        r.server.scriptJson(scriptedClient::answer(QStringLiteral("a%1").arg(turn)));
        QVERIFY(!r.client.prompt(QStringLiteral("u%1").arg(turn)).isEmpty());
        QTRY_COMPARE(r.finished.count(), turn);
    }
    QCOMPARE(r.client.history().size(), 100);

    // The 101st entry pushes out u1, and a1 with it: a request starts with a user message.
    r.server.scriptJson(scriptedClient::answer("a51"));
    r.client.prompt("u51");
    QTRY_COMPARE(r.finished.count(), 51);
    const QJsonArray sent = r.server.requests.last().json().value("messages").toArray();
    QCOMPARE(sent.size(), 99);
    QCOMPARE(sent.first().toObject().value("content").toString(), "u2");
    QCOMPARE(sent.last().toObject().value("content").toString(), "u51");
    QCOMPARE(contents(r.client.history()).first(), "u:u2");
    QCOMPARE(contents(r.client.history()).last(), "a:a51");
}

void tst_llmClient::promptWhileBusyIsRefused()
{
    rig r;
    const QString id = r.client.prompt("first");
    QVERIFY(!id.isEmpty());
    QCOMPARE(id.size(), 36);
    QTRY_COMPARE(r.server.parkedCount(), 1);
    QCOMPARE(r.client.prompt("second"), QString());
    QCOMPARE(contents(r.client.history()), QStringList{"u:first"});
    r.server.answerParked({200, R"({"stop":"end","text":"one"})"});
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{id, "one"}));
    QCOMPARE(r.server.requests.size(), 1);
}

void tst_llmClient::toolResultsGoBackInCallOrder()
{
    rig r;
    testTool* slow = r.addTool("slow", testTool::mode::silent);
    r.addTool("quick", testTool::mode::echo);
    r.server.scriptJson(scriptedClient::calls({{"c1", "slow"}, {"c2", "quick"}, {"c3", "nope"}}));
    const QString id = r.client.prompt("go");
    // The quick tool and the unknown one are answered at once, the slow one later.
    QTRY_COMPARE(r.toolDone.count(), 2);
    QCOMPARE(r.started.count(), 3);
    QCOMPARE(r.started.at(0), (QVariantList{"c1", "slow"}));
    QCOMPARE(r.toolDone.at(1), (QVariantList{id, "c3", "nope", "Error: unknown tool 'nope'"}));
    QCOMPARE(slow->invoked, QStringList{"c1"});

    r.server.scriptJson(scriptedClient::answer("done"));
    slow->answer("c1", "late");
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.server.requests.size(), 2);
    QCOMPARE(r.server.requests.last().json().value("tools").toArray(), (QJsonArray{"slow", "quick"}));
    QCOMPARE(r.lastResults(), (QJsonArray{result("c1", "slow", "late", false),
                                          result("c2", "quick", R"(quick:{"n":1})", false),
                                          result("c3", "nope", "Error: unknown tool 'nope'", true)}));
    QCOMPARE(r.finished.first(), (QVariantList{id, "done"}));
    // Tool turns are not kept.
    QCOMPARE(contents(r.client.history()), (QStringList{"u:go", "a:done"}));
    QVERIFY(!r.client.busy());
}

void tst_llmClient::continuationLimitStopsTheBatchBeforeItRuns_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("default") << 0;
    QTest::newRow("two") << 2;
}

void tst_llmClient::continuationLimitStopsTheBatchBeforeItRuns()
{
    QFETCH(int, limit);
    rig r;
    r.client.setMaxToolContinuations(limit);
    const int expected = limit > 0 ? limit : 10;
    testTool* counter = r.addTool("count", testTool::mode::echo);
    for (int batch = 0; batch <= expected; ++batch)
        r.server.scriptJson(scriptedClient::calls({{QStringLiteral("k%1").arg(batch), "count"}}));
    const QString id = r.client.prompt("loop");
    QTRY_COMPARE(r.failed.count(), 1);
    QCOMPARE(r.failed.first().at(0).toString(), id);
    QVERIFY(r.failed.first().at(1).toString().startsWith(QStringLiteral("Tool iteration limit reached (%1)").arg(expected)));
    // The batch past the limit was not run.
    QCOMPARE(counter->invoked.size(), expected);
    QCOMPARE(r.server.requests.size(), expected + 1);
    QVERIFY(r.client.history().isEmpty());
    QVERIFY(!r.client.busy());
}

void tst_llmClient::failingAndSilentToolsGetErrorResults()
{
    rig r;
    r.client.setToolTimeout(100);
    r.addTool("fails", testTool::mode::failing);
    testTool* silent = r.addTool("silent", testTool::mode::silent);
    r.server.scriptJson(scriptedClient::calls({{"f1", "fails"}, {"s1", "silent"}}));
    r.server.scriptJson(scriptedClient::answer("sorry"));
    r.client.prompt("try");
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.lastResults(), (QJsonArray{result("f1", "fails", "Error: boom", true),
                                          result("s1", "silent", "Error: the tool did not answer in time", true)}));
    // Its answer after the time-out changes nothing.
    silent->answer("s1", "too late");
    QCOMPARE(r.toolDone.count(), 2);
    QCOMPARE(r.server.requests.size(), 2);
}

void tst_llmClient::confirmation_data()
{
    QTest::addColumn<bool>("approved");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

void tst_llmClient::confirmation()
{
    QFETCH(bool, approved);
    rig r;
    testTool* guarded = r.addTool("guarded", testTool::mode::echo, true);
    r.server.scriptJson(scriptedClient::calls({{"g1", "guarded"}}));
    r.client.prompt("act");
    QTRY_COMPARE(r.confirmations.count(), 1);
    QCOMPARE(r.confirmations.first(), (QVariantList{"g1", "guarded", R"(Run guarded with {"n":0})"}));
    QVERIFY(guarded->invoked.isEmpty());

    r.client.onToolConfirmed("other", true);
    QVERIFY(guarded->invoked.isEmpty());
    r.server.scriptJson(scriptedClient::answer("ok"));
    r.client.onToolConfirmed("g1", approved);
    r.client.onToolConfirmed("g1", true);
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(guarded->invoked.size(), approved ? 1 : 0);
    const QJsonObject expected = approved ? result("g1", "guarded", R"(guarded:{"n":0})", false)
                                          : result("g1", "guarded", "The user declined this action", true);
    QCOMPARE(r.lastResults(), QJsonArray{expected});
}

void tst_llmClient::repliesAndToolAnswersAfterClearAreIgnored()
{
    rig r;
    const QString stale = r.client.prompt("old");
    QTRY_COMPARE(r.server.parkedCount(), 1);
    r.client.clearConversation();
    QVERIFY(!r.client.busy());
    QVERIFY(r.client.history().isEmpty());
    QTRY_COMPARE(r.server.parkedCount(), 0);

    const QString current = r.client.prompt("new");
    QVERIFY(current != stale);
    QTRY_COMPARE(r.server.parkedCount(), 1);
    QVERIFY(r.server.answerParked({200, R"({"stop":"end","text":"fresh"})"}));
    QTRY_COMPARE(r.finished.count(), 1);
    QCOMPARE(r.finished.first(), (QVariantList{current, "fresh"}));
    QCOMPARE(contents(r.client.history()), (QStringList{"u:new", "a:fresh"}));

    // A tool that answers after the turn was cleared reaches nobody.
    testTool* silent = r.addTool("silent", testTool::mode::silent);
    r.server.scriptJson(scriptedClient::calls({{"s1", "silent"}}));
    r.client.prompt("again");
    QTRY_COMPARE(silent->invoked.size(), 1);
    r.client.clearConversation();
    silent->answer("s1", "late");
    QCOMPARE(r.toolDone.count(), 0);
    QCOMPARE(r.failed.count(), 0);
    QCOMPARE(r.server.requests.size(), 3);
}

void tst_llmClient::abandonEndsTheTurnAndItsParkedCalls()
{
    rig r;
    testTool* silent = r.addTool("silent", testTool::mode::silent);
    r.server.scriptJson(scriptedClient::calls({{"p1", "silent"}}));
    const QString id = r.client.prompt("wait");
    QTRY_COMPARE(silent->invoked.size(), 1);
    r.client.abandon("set up again");
    QCOMPARE(r.toolDone.count(), 1);
    QCOMPARE(r.toolDone.first(), (QVariantList{id, "p1", "silent", "Error: set up again"}));
    QCOMPARE(r.failed.count(), 1);
    QCOMPARE(r.failed.first(), (QVariantList{id, "set up again"}));
    QVERIFY(!r.client.busy());
    QVERIFY(r.client.history().isEmpty());
    // An idle client has nothing to end.
    r.client.abandon("again");
    QCOMPARE(r.failed.count(), 1);
}

void tst_llmClient::replyOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("http 500") << 500 << QByteArray(R"({"text":"x"})") << "" << "The model service answered with an error (500)";
    QTest::newRow("http 401") << 401 << QByteArray("{}") << "" << "The model service refused the key (401)";
    QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << "" << "The model service sent an answer that could not be read";
    QTest::newRow("json array") << 200 << QByteArray("[1,2]") << "" << "The model service sent an answer that could not be read";
    QTest::newRow("truncated") << 200 << QByteArray(R"({"stop":"max_tokens","text":"half"})") << "" << "Response truncated (max_tokens reached)";
    QTest::newRow("incomplete") << 200 << QByteArray(R"({"stop":"incomplete","text":"half"})") << "" << "The model's answer was incomplete";
    QTest::newRow("other case is no truncation") << 200 << QByteArray(R"({"stop":"MAX_TOKENS","text":"all"})") << "all" << "";
    QTest::newRow("tool stop without calls") << 200 << QByteArray(R"({"stop":"tool_use","text":"plain"})") << "plain" << "";
    QTest::newRow("calls without tool stop") << 200
        << QByteArray(R"({"stop":"end","text":"said","calls":[{"id":"x","name":"t"}]})") << "said" << "";
}

void tst_llmClient::replyOutcomes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    rig r;
    testTool* tool = r.addTool("t", testTool::mode::echo);
    QSignalSpy queryDone(&r.client, &llmClient::queryFinished);
    QSignalSpy queryFailed(&r.client, &llmClient::queryFailed);
    r.server.script({status, body});
    r.server.script({status, body});
    const QString id = r.client.prompt("ask");
    const QString queryId = r.client.query("system", "ask");
    QTRY_COMPARE(r.finished.count() + r.failed.count(), 1);
    QTRY_COMPARE(queryDone.count() + queryFailed.count(), 1);
    QVERIFY(tool->invoked.isEmpty());
    QVERIFY(!r.client.busy());
    if (error.isEmpty()) {
        QCOMPARE(r.finished.first(), (QVariantList{id, answer}));
        QCOMPARE(queryDone.first(), (QVariantList{queryId, answer}));
        QCOMPARE(contents(r.client.history()), (QStringList{"u:ask", "a:" + answer}));
    } else {
        QCOMPARE(r.failed.first(), (QVariantList{id, error}));
        QCOMPARE(queryFailed.first(), (QVariantList{queryId, error}));
        QVERIFY(r.client.history().isEmpty());
    }
}

void tst_llmClient::silenceAndUnreachableServiceFail()
{
    rig r;
    r.client.setTransferTimeout(200);
    QCOMPARE(r.client.transferTimeout(), 200);
    r.client.prompt("anyone?");
    QTRY_COMPARE(r.failed.count(), 1);
    QCOMPARE(r.failed.first().at(1).toString(), "The model service did not answer in time");

    // Nothing listens on the discard port of the loopback.
    scriptedClient nowhere(QStringLiteral("http://127.0.0.1:9"));
    QSignalSpy failed(&nowhere, &llmClient::promptFailed);
    nowhere.prompt("hello");
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(1).toString(), "The model service could not be reached");
}

void tst_llmClient::keyNeverReachesTheLog()
{
    const QString key = QStringLiteral("sk-test-0123456789abcdef");
    const logTail tail;
    rig r(key);
    r.server.script({401, "{}"});
    r.client.prompt("hi");
    QTRY_COMPARE(r.failed.count(), 1);
    QCOMPARE(r.server.requests.first().headers.value("x-key"), key.toUtf8());
    QVERIFY(!r.server.requests.first().target.contains(key.toUtf8()));
    QVERIFY(!r.failed.first().at(1).toString().contains(key));

    // Even a key a provider put into the address stays out of the log.
    r.client.keyInQuery = true;
    r.server.script({500, "{}"});
    r.client.prompt("again");
    QTRY_COMPARE(r.failed.count(), 2);
    QVERIFY(r.server.requests.last().target.contains(key.toUtf8()));
    QTRY_VERIFY(tail.text().count("model request failed") == 2);
    QVERIFY(!tail.text().contains(key.toUtf8()));
}

void tst_llmClient::queryRunsBesideATurn()
{
    rig r;
    r.addTool("t", testTool::mode::echo);
    QSignalSpy queryDone(&r.client, &llmClient::queryFinished);
    QCOMPARE(r.client.query("system", QString()), QString());
    r.client.prompt("turn");
    QTRY_COMPARE(r.server.parkedCount(), 1);
    r.server.scriptJson(scriptedClient::answer("translated"));
    const QString id = r.client.query("Translate", "hej");
    QTRY_COMPARE(queryDone.count(), 1);
    QCOMPARE(queryDone.first(), (QVariantList{id, "translated"}));
    QCOMPARE(r.server.requests.last().json(), (QJsonObject{{"system", "Translate"}, {"query", "hej"}}));
    QVERIFY(r.client.busy());
    QCOMPARE(contents(r.client.history()), QStringList{"u:turn"});
}

void tst_llmClient::modelList()
{
    rig r;
    QSignalSpy models(&r.client, &llmClient::listModelsFinished);
    r.server.scriptJson({{"models", QJsonArray{"m1", "m2"}}});
    r.server.script({500, "{}"});
    r.client.listModels();
    QTRY_COMPARE(models.count(), 1);
    r.client.listModels();
    QTRY_COMPARE(models.count(), 2);
    QCOMPARE(models.at(0).at(0).toStringList(), (QStringList{"m1", "m2"}));
    QCOMPARE(models.at(1).at(0).toStringList(), QStringList());
    QCOMPARE(r.server.requests.first().method, "GET");
    QCOMPARE(r.server.requests.first().target, "/models");
}

QTEST_GUILESS_MAIN(tst_llmClient)
#include "tst_llmclient.moc"
