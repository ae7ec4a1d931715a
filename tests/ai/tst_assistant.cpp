// The assistant panel's module against a loopback OpenAI service with
// scripted turns: a question through tool calls to its answer, the widget
// and follow-up results, the confirmation queue and the thinking state,
// which ends on every outcome.
#include "modelserver.h"
#include "openaiturns.h"
#include "testtool.h"

#include "ai/ai.h"
#include "ai/assistant.h"
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/chatmessagetype.h"
#include "base/list.h"
#include "base/xorscramble.h"
#include "messaging/chatmessage.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using zuv::chatMessage;

namespace {

// One reply calling the named tools, call ids c0, c1, ...
QJsonObject calls(const QStringList& names)
{
    QJsonArray output;
    for (const QString& name : names) {
        output.append(QJsonObject{{"type", "function_call"},
                                  {"call_id", "c" + QString::number(output.size())},
                                  {"name", name},
                                  {"arguments", "{}"}});
    }
    return {{"status", "completed"}, {"output", output}};
}

QString json(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString followups(const QStringList& labels)
{
    QJsonArray items;
    for (const QString& label : labels)
        items.append(QJsonObject{{"label", label}});
    items.append(QJsonObject{{"label", ""}});
    items.append(QJsonObject{{"other", "no label"}});
    return json({{"kind", "followups"}, {"items", items}});
}

// A tool that answers every call at once with the result the test chose.
class resultTool : public testTool
{
public:
    resultTool(const QString& name, const QString& result)
        : testTool(name, mode::silent)
        , m_result(result)
    {
    }

    void invoke(const QString& callId, const QJsonObject&) override
    {
        invoked.append(callId);
        Q_EMIT finished(callId, m_result);
    }

    QString m_result;
};

const chatMessage* messageAt(const zuv::list& messages, int row)
{
    return qobject_cast<const chatMessage*>(messages.itemAt(row));
}

// The texts of the conversation; a widget message as "[type]".
QStringList conversation(const zuv::list& messages)
{
    QStringList texts;
    for (int row = 0; row < messages.count(); ++row) {
        const chatMessage* message = messageAt(messages, row);
        const bool widget = message->type() != zuv::ChatMessageType::Text;
        texts << (widget ? QStringLiteral("[%1]").arg(message->typeValue())
                         : (message->isOwn() ? "> " : "") + message->text());
    }
    return texts;
}

struct rig
{
    rig()
        : tester(&messages, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        qputenv("ZUV_OPENAI_API_URL", server.url("/v1").toUtf8());
        engine.setAssistant(true);
        messaging.setOwnUserEntry(messaging.addContact("u1_user", "u1", "Own", "User"));
    }

    void setUp() { engine.setupClient(provisioned("sk-provisioned-0123456789"), "m"); }
    // The request bodies' tool outputs, by call id.
    QHash<QString, QString> toolOutputs() const
    {
        QHash<QString, QString> outputs;
        for (const modelServer::request& request : server.requests) {
            for (const QJsonValue& item : request.json().value("input").toArray()) {
                if (item.toObject().value("type") == "function_call_output")
                    outputs.insert(item.toObject().value("call_id").toString(), item.toObject().value("output").toString());
            }
        }
        return outputs;
    }

    modelServer server;
    testMessagingContext messaging;
    zuv::ai engine;
    zuv::list messages;
    QAbstractItemModelTester tester;
    zuv::assistant panel{engine, messages, messaging};
};

const QString greeting = "Hi! Ask me anything about your queues, chats and more.";
const QString unavailable = "The assistant is not available right now.";
const QString wentWrong = "Something went wrong. Please try again.";

} // namespace

class tst_assistant : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void questionThroughToolsToAnswer();
    void followupsReplaceEachOther();
    void confirmationsQueueOldestFirst();
    void thinkingEndsOnEveryOutcome_data();
    void thinkingEndsOnEveryOutcome();
    void refusedQuestions();
    void clearingStartsOverAndDropsLateAnswers();
    void closeIsRequested();
};

void tst_assistant::initTestCase()
{
    qputenv("ZUV_SCRAMBLER_KEY", "TestsOwnKey01234");
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", QByteArray("tests' own passphrase, sixty-four bytes long, for the test only!").toHex());
}

void tst_assistant::questionThroughToolsToAnswer()
{
    rig r;
    const QJsonObject stats{{"kind", "stats"}, {"items", QJsonArray{QJsonObject{{"label", "Waiting"}, {"value", 3}}}}};
    const QJsonObject bars{{"kind", "bars"}, {"items", QJsonArray{QJsonObject{{"label", "Sales"}, {"value", 7}}}}};
    r.engine.addTool(new resultTool("render_stats", json(stats)));
    r.engine.addTool(new resultTool("render_bars", json(bars)));
    r.engine.addTool(new resultTool("suggest_followups", followups({"Who waits longest?"})));
    r.engine.addTool(new resultTool("queue_stats", "{\"kind\":\"stats\",\"items\":[]}"));
    r.setUp();
    r.panel.showGreeting();
    QSignalSpy thinking(&r.panel, &zuv::assistant::isThinkingChanged);

    r.server.scriptJson(calls({"queue_stats", "render_stats", "render_bars", "suggest_followups", "not_registered"}));
    r.server.scriptJson(answer("Three callers wait; <b>Sales</b> is busiest."));
    r.panel.qmlSendMessage("  show my queue statistics \n");
    QVERIFY(r.panel.isThinking());
    QCOMPARE(r.panel.followups(), QStringList());
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(thinking.count(), 2);

    // Only the render tools show; any other result, an unknown tool's error included, never does.
    const int stat = int(zuv::ChatMessageType::Stats);
    const int bar = int(zuv::ChatMessageType::Bars);
    QCOMPARE(conversation(r.messages),
             (QStringList{greeting, "> show my queue statistics", QStringLiteral("[%1]").arg(stat),
                          QStringLiteral("[%1]").arg(bar), "Three callers wait; <b>Sales</b> is busiest."}));
    QCOMPARE(messageAt(r.messages, 2)->attachments(), stats.value("items").toArray());
    QCOMPARE(r.panel.followups(), QStringList{"Who waits longest?"});
    QVERIFY(r.toolOutputs().value("c4").contains("not_registered"));
    QCOMPARE(r.server.requests.last().json().value("input").toArray().first().toObject().value("content"),
             "show my queue statistics");
}

void tst_assistant::followupsReplaceEachOther()
{
    rig r;
    auto* tool = new resultTool("suggest_followups", followups({"First?", "Second?"}));
    r.engine.addTool(tool);
    r.setUp();
    r.panel.showGreeting();
    QCOMPARE(r.panel.followups(), (QStringList{"How do the queues look right now?", "Did I miss any calls?"}));

    QSignalSpy changed(&r.panel, &zuv::assistant::followupsChanged);
    r.server.scriptJson(calls({"suggest_followups"}));
    r.server.scriptJson(answer("one"));
    r.panel.qmlSendMessage("a");
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(r.panel.followups(), (QStringList{"First?", "Second?"}));

    tool->m_result = followups({"Third?"});
    r.server.scriptJson(calls({"suggest_followups"}));
    r.server.scriptJson(answer("two"));
    r.panel.qmlSendMessage("First?");
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(r.panel.followups(), QStringList{"Third?"});
    QCOMPARE(changed.count(), 4);

    // A result that is no object, or has no labels, hides the chips.
    tool->m_result = "not json";
    r.server.scriptJson(calls({"suggest_followups"}));
    r.server.scriptJson(answer("three"));
    r.panel.qmlSendMessage("b");
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(r.panel.followups(), QStringList());
}

void tst_assistant::confirmationsQueueOldestFirst()
{
    rig r;
    auto* dial = new testTool("call", testTool::mode::echo, true);
    auto* text = new testTool("send_sms", testTool::mode::echo, true);
    r.engine.addTool(dial);
    r.engine.addTool(text);
    r.setUp();
    QSignalSpy changed(&r.panel, &zuv::assistant::confirmationsChanged);

    r.server.scriptJson(calls({"call", "send_sms"}));
    r.server.scriptJson(answer("done"));
    r.panel.qmlSendMessage("call 200 and text 300");
    QTRY_COMPARE(changed.count(), 2);
    QVERIFY(r.panel.confirmationPending());
    QCOMPARE(r.panel.confirmationText(), "Run call with {}");
    QVERIFY(dial->invoked.isEmpty());
    QVERIFY(text->invoked.isEmpty());

    r.panel.qmlConfirmTool(true);
    QCOMPARE(r.panel.confirmationText(), "Run send_sms with {}");
    QCOMPARE(dial->invoked, QStringList{"c0"});
    r.panel.qmlConfirmTool(false);
    QVERIFY(!r.panel.confirmationPending());
    QCOMPARE(r.panel.confirmationText(), QString());
    QCOMPARE(changed.count(), 4);
    r.panel.qmlConfirmTool(true); // an empty queue: nothing
    QCOMPARE(changed.count(), 4);

    QTRY_VERIFY(!r.panel.isThinking());
    QVERIFY(text->invoked.isEmpty());
    const QHash<QString, QString> outputs = r.toolOutputs();
    QCOMPARE(outputs.value("c0"), "call:{}");
    QCOMPARE(outputs.value("c1"), "The user declined this action");
    QCOMPARE(conversation(r.messages).last(), "done");
}

enum class outcome { answer, blankAnswer, failure, cancel, reprovisioning, clear };

void tst_assistant::thinkingEndsOnEveryOutcome_data()
{
    QTest::addColumn<outcome>("how");
    QTest::addColumn<QString>("lastText");
    QTest::newRow("answer") << outcome::answer << "fine";
    QTest::newRow("blank answer") << outcome::blankAnswer << "> question";
    QTest::newRow("failure") << outcome::failure << wentWrong;
    QTest::newRow("cancel") << outcome::cancel << "Stopped.";
    QTest::newRow("re-provisioning") << outcome::reprovisioning << wentWrong;
    QTest::newRow("clear") << outcome::clear << greeting;
}

void tst_assistant::thinkingEndsOnEveryOutcome()
{
    QFETCH(outcome, how);
    QFETCH(QString, lastText);
    rig r;
    auto* waiting = new testTool("call", testTool::mode::echo, true);
    r.engine.addTool(waiting);
    r.setUp();
    QSignalSpy thinking(&r.panel, &zuv::assistant::isThinkingChanged);
    r.panel.qmlSendMessage("question");
    QVERIFY(r.panel.isThinking());
    QTRY_COMPARE(r.server.parkedCount(), 1);

    const auto reply = [&r](const QJsonObject& body, int status = 200) {
        QVERIFY(r.server.answerParked(replyWith(body, status)));
    };
    switch (how) {
    case outcome::answer:
        reply(answer("fine"));
        break;
    case outcome::blankAnswer:
        reply(answer(" \n "));
        break;
    case outcome::failure:
        reply({{"error", "quota"}}, 500);
        break;
    case outcome::cancel:
        // A call waiting for the user goes with the question.
        reply(calls({"call"}));
        QTRY_VERIFY(r.panel.confirmationPending());
        r.panel.qmlCancel();
        QVERIFY(!r.panel.confirmationPending());
        break;
    case outcome::reprovisioning:
        r.setUp();
        break;
    case outcome::clear:
        r.panel.qmlClearConversation();
        break;
    }
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(thinking.count(), 2);
    QCOMPARE(conversation(r.messages).last(), lastText);
    QVERIFY(!conversation(r.messages).join('\n').contains("quota"));
    QVERIFY(waiting->invoked.isEmpty());

    // The panel asks again, and a late reply of what was ended adds nothing.
    r.server.scriptJson(answer("again"));
    r.panel.qmlSendMessage("next");
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(conversation(r.messages).last(), "again");
}

void tst_assistant::refusedQuestions()
{
    rig r;
    QSignalSpy thinking(&r.panel, &zuv::assistant::isThinkingChanged);
    r.panel.qmlSendMessage(" \t ");
    QCOMPARE(r.messages.count(), 0);

    // No client yet.
    r.panel.qmlSendMessage("hello");
    QCOMPARE(conversation(r.messages), (QStringList{"> hello", unavailable}));

    // A question of its own still running on the engine.
    r.setUp();
    r.panel.qmlSendMessage("first");
    QTRY_COMPARE(r.server.parkedCount(), 1);
    r.panel.qmlSendMessage("second");
    QCOMPARE(conversation(r.messages).mid(2), (QStringList{"> first", "> second", unavailable}));
    QCOMPARE(thinking.count(), 1);
    QVERIFY(r.server.answerParked(replyWith(answer("first answer"))));
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(conversation(r.messages).last(), "first answer");

    // Another caller's prompt on the same instance never reaches the panel.
    r.server.scriptJson(answer("not for the panel"));
    QSignalSpy finished(&r.engine, &zuv::ai::promptFinished);
    QVERIFY(!r.engine.prompt("elsewhere").isEmpty());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(conversation(r.messages).last(), "first answer");
}

void tst_assistant::clearingStartsOverAndDropsLateAnswers()
{
    rig r;
    r.engine.addTool(new resultTool("render_stats", "{\"kind\":\"stats\",\"items\":[]}"));
    r.setUp();
    r.panel.qmlSendMessage("question");
    QTRY_COMPARE(r.server.parkedCount(), 1);
    r.panel.qmlClearConversation();
    QCOMPARE(conversation(r.messages), QStringList{greeting});
    QCOMPARE(r.panel.followups().size(), 2);
    // The dropped turn's reply comes anyway, before the next question's: it finds nobody.
    QVERIFY(r.server.answerParked(replyWith(calls({"render_stats"}))));
    r.server.scriptJson(answer("again"));
    r.panel.qmlSendMessage("next");
    QTRY_VERIFY(!r.panel.isThinking());
    QCOMPARE(conversation(r.messages), (QStringList{greeting, "> next", "again"}));
}

void tst_assistant::closeIsRequested()
{
    rig r;
    QSignalSpy close(&r.panel, &zuv::assistant::closeRequested);
    r.panel.requestClose();
    QCOMPARE(close.count(), 1);
}

QTEST_GUILESS_MAIN(tst_assistant)
#include "tst_assistant.moc"
