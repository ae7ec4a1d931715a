// The demo's conversation through the front object, one turn per provider,
// against the fake model services: the key reaches the provider it is for,
// the model calls the offered tool and answers from its result, and the
// set-up is logged by provider and model without the key.
#include "testtool.h"

#include "ai/ai.h"
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "tests/fakemodel/fakemodel.h"
#include "tests/support/logtail.h"

#include <QSignalSpy>
#include <QTest>

using zuvPref::aiSettings;

class tst_aidemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void demoTurnPerProvider_data();
    void demoTurnPerProvider();

private:
    fakeModel m_fake;
};

void tst_aidemo::initTestCase()
{
    qputenv("ZUV_SCRAMBLER_KEY", "DemoTestsKey0123");
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", QByteArray("the demo test's own passphrase of sixty-four bytes, no other use").toHex());
    QString error;
    QVERIFY2(m_fake.listen(0, &error), qPrintable(error));
    qputenv("ZUV_OPENAI_API_URL", m_fake.baseUrl("openai").toUtf8());
    qputenv("ZUV_ANTHROPIC_API_URL", m_fake.baseUrl("anthropic").toUtf8());
    qputenv("ZUV_GEMINI_API_URL", m_fake.baseUrl("gemini").toUtf8());
    qputenv("ZUV_OLLAMA_API_URL", m_fake.baseUrl("ollama").toUtf8());
}

void tst_aidemo::demoTurnPerProvider_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("fakeName");
    // Empty: the provisioned key.
    QTest::addColumn<QString>("userKey");
    QTest::addColumn<QString>("logged");
    QTest::newRow("openai") << int(aiSettings::OpenAI) << "openai" << "" << "OpenAI gpt-5.4-mini";
    QTest::newRow("anthropic") << int(aiSettings::Claude) << "anthropic" << "sk-ant-demo-user" << "Claude claude-sonnet-4-5";
    QTest::newRow("gemini") << int(aiSettings::Google) << "gemini" << "gm-demo-user" << "Google gemini-2.5-flash";
    QTest::newRow("ollama") << int(aiSettings::Ollama) << "ollama" << "ol-demo-user" << "Ollama llama3.2:latest";
}

void tst_aidemo::demoTurnPerProvider()
{
    QFETCH(int, chosen);
    QFETCH(QString, fakeName);
    QFETCH(QString, userKey);
    QFETCH(QString, logged);
    const QString provisionedKey = QStringLiteral("sk-demo-provisioned-0042");
    const QString key = userKey.isEmpty() ? provisionedKey : userKey;
    m_fake.reset();
    QString error;
    QVERIFY2(m_fake.configure({{"keys", QJsonObject{{fakeName, key}}}}, &error), qPrintable(error));
    // The build's defaults name models the services know.
    for (const char* name : {"ZUV_OPENAI_MODEL", "ZUV_ANTHROPIC_MODEL", "ZUV_GEMINI_MODEL", "ZUV_OLLAMA_MODEL"})
        qunsetenv(name);

    aiSettings settings;
    settings.setLlmProvider(aiSettings::LLMProvider(chosen));
    const logTail log;
    zuv::ai front([&settings] { return &settings; });
    front.setAssistant(true);
    front.addTool(new testTool("current_time", testTool::mode::echo));
    if (!userKey.isEmpty())
        front.setProviderKey(aiSettings::LLMProvider(chosen), userKey);
    const QString passphrase = QString::fromUtf8(zuv::xorScramble(zuv::buildKeys::scrambledPassphrase()));
    // The platform provisions a key for OpenAI, without naming a model.
    front.setupClient(zuv::aes(passphrase).encrypt(provisionedKey.toUtf8()), QString());
    QVERIFY(front.ready());

    QSignalSpy finished(&front, &zuv::ai::promptFinished);
    QSignalSpy failed(&front, &zuv::ai::promptFailed);
    QSignalSpy tool(&front, &zuv::ai::toolFinished);
    const QString id = front.prompt("What time is it?");
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() + failed.count() > 0, 30000);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(1).toString()));
    QCOMPARE(finished.first().first().toString(), id);
    QVERIFY(finished.first().at(1).toString().startsWith("The tool current_time answered"));
    QCOMPARE(tool.count(), 1);

    const QJsonArray sent = m_fake.requests();
    QCOMPARE(sent.size(), 2);
    for (const QJsonValue& request : sent) {
        QCOMPARE(request["provider"].toString(), fakeName);
        QCOMPARE(m_fake.keyWas(request["seq"].toInteger(), key), std::optional<bool>(true));
        QVERIFY(!request["query"].toString().contains(key));
    }
    QVERIFY(log.text().contains(logged.toUtf8()));
    QVERIFY(!log.text().contains(key.toUtf8()));
}

QTEST_MAIN(tst_aidemo)
#include "tst_aidemo.moc"
