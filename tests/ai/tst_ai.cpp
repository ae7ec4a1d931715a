// The AI front object against a loopback OpenAI service: set-up from a
// provisioned key, which provider gets which key and model, the limits and
// the system prompt, the four chat functions and their routing, and a second
// provisioning in the middle of a turn.
#include "modelserver.h"
#include "openaiturns.h"
#include "testtool.h"

#include "ai/ai.h"
#include "ai/llmclient.h"
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using zuv::llmClient;
using zuvPref::aiSettings;

namespace {

const QString plainKey = QStringLiteral("sk-provisioned-0123456789");

QJsonObject call(const QString& callId, const QString& name)
{
    return {{"status", "completed"},
            {"output", QJsonArray{QJsonObject{{"type", "function_call"}, {"call_id", callId}, {"name", name}, {"arguments", "{}"}}}}};
}

QStringList toolNames(const llmClient* client)
{
    QStringList names;
    for (const zuv::llmTool* tool : client->tools())
        names << tool->name();
    return names;
}

// An instance on its own OpenAI service, with AI settings the test changes.
struct rig
{
    rig()
        : front([this] { return withSettings ? &settings : nullptr; })
    {
        qputenv("ZUV_OPENAI_API_URL", server.url("/v1").toUtf8());
    }

    QByteArray sentKey(qsizetype request = 0) const
    {
        return server.requests.at(request).headers.value("authorization");
    }

    modelServer server;
    aiSettings settings;
    bool withSettings = false;
    zuv::ai front;
};

} // namespace

class tst_ai : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutBuildKeysNothingIsSetUp();
    void setupSendsTheDecryptedKeyToItsProvider();
    void keyAndModelBelongToTheirProvider_data();
    void keyAndModelBelongToTheirProvider();
    void providerChoiceBuildsItsClient_data();
    void providerChoiceBuildsItsClient();
    void unusableKeyKeepsTheClient();
    void limitsFromTheSettings();
    void systemPromptOnlyForTheAssistant();
    void chatFunctionsSendTheirTexts_data();
    void chatFunctionsSendTheirTexts();
    void chatFunctionRefusals();
    void answersAreRoutedOnceByKind();
    void reprovisioningEndsWhatWasOutstandingAndKeepsTheTools();
};

// The tests' own keys, as the demo gives its own: the repository holds none.
void tst_ai::initTestCase()
{
    qputenv("ZUV_SCRAMBLER_KEY", "TestsOwnKey01234");
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", QByteArray("tests' own passphrase, sixty-four bytes long, for the test only!").toHex());
    QCOMPARE(zuv::buildKeys::scrambledPassphrase().size(), 64);
}

void tst_ai::withoutBuildKeysNothingIsSetUp()
{
    const QString encrypted = provisioned(plainKey);
    const QByteArray passphrase = qgetenv("ZUV_SCRAMBLED_PASSPHRASE");
    qunsetenv("ZUV_SCRAMBLED_PASSPHRASE");
    const logTail log;
    rig r;
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", passphrase);
    r.front.setupClient(encrypted, "gpt-5.4-mini");
    QVERIFY(!r.front.ready());
    QCOMPARE(r.front.prompt("hi"), QString());
    QTRY_VERIFY(log.text().contains("provisioned keys cannot be decrypted"));
}

void tst_ai::setupSendsTheDecryptedKeyToItsProvider()
{
    const logTail log;
    rig r;
    QSignalSpy ready(&r.front, &zuv::ai::readyChanged);
    QCOMPARE(r.front.prompt("hi"), QString());
    r.front.setupClient(provisioned(plainKey), "gpt-5.4-mini");
    QVERIFY(r.front.ready());
    QCOMPARE(ready.count(), 1);
    QCOMPARE(r.front.client()->model(), "gpt-5.4-mini");

    QSignalSpy finished(&r.front, &zuv::ai::promptFinished);
    r.server.scriptJson(answer("Hello"));
    const QString id = r.front.prompt("hi");
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first(), (QVariantList{id, "Hello"}));
    QCOMPARE(r.server.requests.first().target, "/v1/responses");
    QCOMPARE(r.sentKey(), "Bearer " + plainKey.toUtf8());
    QVERIFY(!log.text().contains(plainKey.toUtf8()));
}

void tst_ai::keyAndModelBelongToTheirProvider_data()
{
    QTest::addColumn<int>("provisionedFor");
    QTest::addColumn<QString>("userKey");
    QTest::addColumn<QString>("chosenModel");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("model");
    QTest::newRow("provisioned model") << int(aiSettings::OpenAI) << "" << "" << ("Bearer " + plainKey.toUtf8()) << "gpt-5.4-nano";
    QTest::newRow("chosen model wins") << int(aiSettings::OpenAI) << "" << "gpt-4.1" << ("Bearer " + plainKey.toUtf8()) << "gpt-4.1";
    // A key provisioned for another service never reaches this one, nor does its model.
    QTest::newRow("other provider, no user key") << int(aiSettings::Claude) << "" << "" << QByteArray() << "";
    QTest::newRow("other provider, user key") << int(aiSettings::Claude) << "sk-user" << "" << QByteArray("Bearer sk-user") << "gpt-5.4-mini";
    QTest::newRow("other provider, chosen model") << int(aiSettings::Claude) << "sk-user" << "o3" << QByteArray("Bearer sk-user") << "o3";
}

void tst_ai::keyAndModelBelongToTheirProvider()
{
    QFETCH(int, provisionedFor);
    QFETCH(QString, userKey);
    QFETCH(QString, chosenModel);
    QFETCH(QByteArray, key);
    QFETCH(QString, model);
    rig r;
    r.withSettings = true;
    r.settings.setModel(chosenModel);
    if (!userKey.isEmpty())
        r.front.setProviderKey(aiSettings::OpenAI, userKey);
    r.front.setupClient(provisioned(plainKey), "gpt-5.4-nano", aiSettings::LLMProvider(provisionedFor));
    QCOMPARE(r.front.ready(), !key.isEmpty());
    if (key.isEmpty())
        return;
    QCOMPARE(r.front.client()->model(), model);
    r.server.scriptJson(answer("ok"));
    r.front.prompt("hi");
    QTRY_COMPARE(r.server.requests.size(), 1);
    QCOMPARE(r.sentKey(), key);
    QCOMPARE(r.server.requests.first().json().value("model").toString(), model);
}

void tst_ai::providerChoiceBuildsItsClient_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("provisionedFor");
    QTest::addColumn<QString>("userKey");
    QTest::addColumn<QByteArray>("clientClass");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("keyHeader");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("service");
    const QByteArray provisionedKey = plainKey.toUtf8();
    QTest::newRow("openai, provisioned")
        << int(aiSettings::OpenAI) << int(aiSettings::OpenAI) << "" << QByteArray("zuv::OpenAIClient")
        << QByteArray("/openai/v1/responses") << QByteArray("authorization") << "Bearer " + provisionedKey
        << "gpt-provisioned" << "OpenAI";
    QTest::newRow("anthropic, provisioned for it")
        << int(aiSettings::Claude) << int(aiSettings::Claude) << "" << QByteArray("zuv::ClaudeClient")
        << QByteArray("/anthropic/v1/messages") << QByteArray("x-api-key") << provisionedKey << "gpt-provisioned" << "Anthropic Claude";
    QTest::newRow("anthropic, user key")
        << int(aiSettings::Claude) << int(aiSettings::OpenAI) << "sk-ant-user" << QByteArray("zuv::ClaudeClient")
        << QByteArray("/anthropic/v1/messages") << QByteArray("x-api-key") << QByteArray("sk-ant-user")
        << "claude-deployed" << "Anthropic Claude";
    QTest::newRow("gemini, user key in the header")
        << int(aiSettings::Google) << int(aiSettings::OpenAI) << "gm-user" << QByteArray("zuv::GoogleClient")
        << QByteArray("/gemini/v1beta/models/gemini-deployed:generateContent") << QByteArray("x-goog-api-key")
        << QByteArray("gm-user") << "gemini-deployed" << "Google Gemini";
    QTest::newRow("ollama, no key")
        << int(aiSettings::Ollama) << int(aiSettings::OpenAI) << "" << QByteArray("zuv::OllamaClient")
        << QByteArray("/ollama/api/chat") << QByteArray("authorization") << QByteArray() << "ollama-deployed" << "Ollama";
    QTest::newRow("ollama, user key")
        << int(aiSettings::Ollama) << int(aiSettings::OpenAI) << "ol-user" << QByteArray("zuv::OllamaClient")
        << QByteArray("/ollama/api/chat") << QByteArray("authorization") << QByteArray("Bearer ol-user")
        << "ollama-deployed" << "Ollama";
}

// Each provider's client on its own base URL, with the key it may have and
// the model of its own.
void tst_ai::providerChoiceBuildsItsClient()
{
    QFETCH(int, chosen);
    QFETCH(int, provisionedFor);
    QFETCH(QString, userKey);
    QFETCH(QByteArray, clientClass);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, keyHeader);
    QFETCH(QByteArray, key);
    QFETCH(QString, model);
    QFETCH(QString, service);
    rig r;
    qputenv("ZUV_OPENAI_API_URL", r.server.url("/openai/v1").toUtf8());
    qputenv("ZUV_ANTHROPIC_API_URL", r.server.url("/anthropic").toUtf8());
    qputenv("ZUV_GEMINI_API_URL", r.server.url("/gemini/v1beta").toUtf8());
    qputenv("ZUV_OLLAMA_API_URL", r.server.url("/ollama").toUtf8());
    qputenv("ZUV_ANTHROPIC_MODEL", "claude-deployed");
    qputenv("ZUV_GEMINI_MODEL", "gemini-deployed");
    qputenv("ZUV_OLLAMA_MODEL", "ollama-deployed");
    r.withSettings = true;
    r.settings.setLlmProvider(aiSettings::LLMProvider(chosen));
    if (!userKey.isEmpty())
        r.front.setProviderKey(aiSettings::LLMProvider(chosen), userKey);
    r.front.setupClient(provisioned(plainKey), "gpt-provisioned", aiSettings::LLMProvider(provisionedFor));
    QVERIFY(r.front.ready());
    QCOMPARE(QByteArray(r.front.client()->metaObject()->className()), clientClass);
    QCOMPARE(r.front.client()->model(), model);
    QCOMPARE(r.front.providerName(), service);
    QVERIFY(!r.front.prompt("hi").isEmpty());
    QTRY_COMPARE(r.server.requests.size(), 1);
    const modelServer::request& sent = r.server.requests.first();
    QCOMPARE(sent.target, target);
    QCOMPARE(sent.headers.value(keyHeader), key);
    // Gemini names the model in the address.
    if (chosen != int(aiSettings::Google))
        QCOMPARE(sent.json().value("model").toString(), model);
}

void tst_ai::unusableKeyKeepsTheClient()
{
    rig r;
    r.front.setupClient("not.a-key", "gpt-5.4-mini");
    QVERIFY(!r.front.ready());
    r.front.setupClient(provisioned(plainKey), "gpt-5.4-mini");
    const llmClient* first = r.front.client();
    r.front.setupClient("no separator", "other-model");
    QCOMPARE(r.front.client(), first);
    QCOMPARE(first->model(), "gpt-5.4-mini");
}

void tst_ai::limitsFromTheSettings()
{
    rig r;
    r.withSettings = true;
    r.settings.setMaxToolContinuations(0);
    r.settings.setMaxHistoryMessages(-5);
    r.front.setupClient(provisioned(plainKey), "m");
    QCOMPARE(r.front.client()->maxToolContinuations(), 10);
    QCOMPARE(r.front.client()->maxHistoryMessages(), 100);
    QCOMPARE(r.front.client()->maxTokens(), 8192);
    r.settings.setMaxToolContinuations(3);
    r.settings.setMaxHistoryMessages(20);
    r.front.setupClient(provisioned(plainKey), "m");
    QCOMPARE(r.front.client()->maxToolContinuations(), 3);
    QCOMPARE(r.front.client()->maxHistoryMessages(), 20);
}

void tst_ai::systemPromptOnlyForTheAssistant()
{
    rig chatRoom;
    chatRoom.front.setupClient(provisioned(plainKey), "m");
    QCOMPARE(chatRoom.front.client()->systemPrompt(), QString());

    rig assistant;
    assistant.front.setAssistant(true);
    assistant.front.setupClient(provisioned(plainKey), "m");
    const QString english = assistant.front.client()->systemPrompt();
    QVERIFY(english.startsWith("You are the AI assistant built into ZUV, a communications and VoIP client"));
    QVERIFY(english.contains("Default to writing in English, but always follow the user's lead"));
    QVERIFY(english.endsWith("Do not use any other HTML tags, Markdown, tables or images."));
    QVERIFY(english.contains(QString::fromUtf8("call history (CDR), contacts, chats, voicemails and call transcriptions (including those attached to queue calls) \u2014 by calling")));
    QVERIFY(!english.contains('\n'));
    // What the prompt says of confirmations is what the client does.
    QVERIFY(!english.contains("there is no separate confirmation step"));
    QVERIFY(english.contains("an action that needs the user's approval (placing a call, sending an SMS, removing a "
                             "schedule entry) is shown to the user first"));

    assistant.front.setInterfaceLanguage("Svenska");
    assistant.front.setupClient(provisioned(plainKey), "m");
    QVERIFY(assistant.front.client()->systemPrompt().contains("Default to writing in Svenska, but always"));
}

void tst_ai::chatFunctionsSendTheirTexts_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("instructions");
    const QString dash = QString(QChar(0x2014));
    QTest::newRow("translate, detected source") << "translate"
        << "Translate the user message to sv (ISO 639-1). Detect the source language automatically. Output ONLY the translation " + dash + " no quotes, no commentary, no language labels.";
    QTest::newRow("translate from") << "translateFrom"
        << "Translate the user message from en to sv (ISO 639-1). Output ONLY the translation " + dash + " no quotes, no commentary, no language labels.";
    QTest::newRow("summary") << "summary"
        << "Summarize the user's text concisely, preserving key facts and the order of events. Use the same language as the input. Output ONLY the summary " + dash + " no preamble, no commentary, no headings.";
    QTest::newRow("answer hint") << "answerHint"
        << "You are suggesting a reply on behalf of the user in a chat conversation. Messages are provided newest-first, one per line, each tagged with the author's name and whether the author is the user (you) or someone else. Produce ONE concise reply the user could send next, in the same language as the conversation. Output ONLY the reply text " + dash + " no quotes, no preamble, no commentary, no author tags.";
    QTest::newRow("detect language") << "detectLanguage"
        << "Detect the language of the user's text. Output ONLY the ISO 639-1 code (e.g. \"en\", \"pl\", \"sv\") " + dash + " no quotes, no commentary, no labels.";
}

void tst_ai::chatFunctionsSendTheirTexts()
{
    QFETCH(QString, function);
    QFETCH(QString, instructions);
    rig r;
    r.front.setupClient(provisioned(plainKey), "gpt-4o");
    r.server.scriptJson(answer(" result "));
    QSignalSpy finished(&r.front, function.startsWith("translate") ? &zuv::ai::translateFinished
                                  : function == "summary"          ? &zuv::ai::summaryFinished
                                  : function == "answerHint"       ? &zuv::ai::answerHintFinished
                                                                   : &zuv::ai::detectLanguageFinished);
    const QString text = QStringLiteral("Hello there");
    const QString id = function == "translate"       ? r.front.translate(text, "sv")
                       : function == "translateFrom" ? r.front.translate(text, "sv", "en")
                       : function == "summary"       ? r.front.summary(text)
                       : function == "answerHint"    ? r.front.answerHint(text)
                                                     : r.front.detectLanguage(text);
    QVERIFY(!id.isEmpty());
    QTRY_COMPARE(finished.count(), 1);
    // Passed on untrimmed.
    QCOMPARE(finished.first(), (QVariantList{id, " result "}));
    QCOMPARE(r.server.requests.first().json(), (QJsonObject{{"model", "gpt-4o"}, {"store", false}, {"temperature", 0.2},
                                                            {"instructions", instructions}, {"input", text}}));
}

void tst_ai::chatFunctionRefusals()
{
    rig r;
    QCOMPARE(r.front.summary("text"), QString());
    r.front.setupClient(provisioned(plainKey), "m");
    QCOMPARE(r.front.translate("text", ""), QString());
    QCOMPARE(r.front.translate("text", "SV", "sv"), QString());
    QCOMPARE(r.front.translate("", "sv"), QString());
    QCOMPARE(r.front.summary(""), QString());
    QCOMPARE(r.front.answerHint(""), QString());
    QCOMPARE(r.front.detectLanguage(""), QString());
    // The first request the service sees is the one asked for after them.
    r.server.scriptJson(answer("en"));
    QSignalSpy detected(&r.front, &zuv::ai::detectLanguageFinished);
    r.front.detectLanguage("hello");
    QTRY_COMPARE(detected.count(), 1);
    QCOMPARE(r.server.requests.size(), 1);
    QCOMPARE(r.server.requests.first().json().value("input").toString(), "hello");
}

void tst_ai::answersAreRoutedOnceByKind()
{
    rig r;
    r.front.setupClient(provisioned(plainKey), "m");
    QSignalSpy summaries(&r.front, &zuv::ai::summaryFinished);
    QSignalSpy detectFailed(&r.front, &zuv::ai::detectLanguageFailed);
    QSignalSpy translations(&r.front, &zuv::ai::translateFinished);
    r.server.scriptJson(answer("short"));
    r.server.script({503, "{}"});
    const QString summaryId = r.front.summary("long text");
    QTRY_COMPARE(summaries.count(), 1);
    const QString detectId = r.front.detectLanguage("hej");
    QTRY_COMPARE(detectFailed.count(), 1);
    QCOMPARE(summaries.first(), (QVariantList{summaryId, "short"}));
    QCOMPARE(detectFailed.first(), (QVariantList{detectId, "The model service answered with an error (503)"}));

    // A second answer for an id, or one for an id never asked, emits nothing.
    QMetaObject::invokeMethod(r.front.client(), "queryFinished", Q_ARG(QString, summaryId), Q_ARG(QString, "again"));
    QMetaObject::invokeMethod(r.front.client(), "queryFinished", Q_ARG(QString, "unknown"), Q_ARG(QString, "x"));
    QCOMPARE(summaries.count(), 1);
    QCOMPARE(translations.count(), 0);
}

void tst_ai::reprovisioningEndsWhatWasOutstandingAndKeepsTheTools()
{
    rig r;
    r.front.setAssistant(true);
    auto* silent = new testTool("silent", testTool::mode::silent);
    r.front.addTool(silent);
    r.front.addTool(new testTool("echo", testTool::mode::echo));
    r.front.setupClient(provisioned(plainKey), "m");
    QPointer<llmClient> old = r.front.client();
    QCOMPARE(toolNames(old), (QStringList{"silent", "echo"}));

    QSignalSpy failed(&r.front, &zuv::ai::promptFailed);
    QSignalSpy toolDone(&r.front, &zuv::ai::toolFinished);
    QSignalSpy translateFailed(&r.front, &zuv::ai::translateFailed);
    r.server.scriptJson(call("p1", "silent"));
    const QString promptId = r.front.prompt("wait for it");
    QTRY_COMPARE(silent->invoked.size(), 1);
    const QString queryId = r.front.translate("hello", "sv");
    QTRY_COMPARE(r.server.parkedCount(), 1);

    r.front.setupClient(provisioned(plainKey), "m");
    const QString ended = QString::fromLatin1(zuv::ai::reprovisionedError);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first(), (QVariantList{promptId, ended}));
    QCOMPARE(toolDone.count(), 1);
    QCOMPARE(toolDone.first(), (QVariantList{promptId, "p1", "silent", "Error: " + ended}));
    QCOMPARE(translateFailed.count(), 1);
    QCOMPARE(translateFailed.first(), (QVariantList{queryId, ended}));
    QTRY_VERIFY(old.isNull());

    // The new client has every tool, and they work for it.
    QVERIFY(r.front.client());
    QCOMPARE(toolNames(r.front.client()), (QStringList{"silent", "echo"}));
    QCOMPARE(silent->parent(), r.front.client());
    QSignalSpy finished(&r.front, &zuv::ai::promptFinished);
    r.server.scriptJson(call("p2", "silent"));
    r.server.scriptJson(answer("done"));
    r.front.prompt("again");
    QTRY_COMPARE(silent->invoked.size(), 2);
    // The old call's late answer finds nobody; the new one continues the turn.
    silent->answer("p1", "stale");
    silent->answer("p2", "fresh");
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(1).toString(), "done");
    QCOMPARE(toolDone.count(), 2);
    QCOMPARE(failed.count(), 1);
}

QTEST_GUILESS_MAIN(tst_ai)
#include "tst_ai.moc"
