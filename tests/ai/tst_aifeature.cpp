// The AI feature as the program holds it: the singleton of a fresh engine is
// the instance handed in and never the engine's, and one provisioning sets
// up both instances with the key and model it brings, the assistant with
// its system prompt and the chat room without.
#include "modelserver.h"

#include "ai/aifeature.h"
#include "ai/llmclient.h"
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "settings/user.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_aifeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void singletonIsTheHandedInFeature();
    void provisioningSetsUpBothInstances();
};

namespace {

QString provisioned(const QString& key)
{
    const QString passphrase = QString::fromUtf8(zuv::xorScramble(zuv::buildKeys::scrambledPassphrase()));
    return zuv::aes(passphrase).encrypt(key.toUtf8());
}

} // namespace

void tst_aifeature::initTestCase()
{
    qputenv("ZUV_SCRAMBLER_KEY", "TestsOwnKey01234");
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", QByteArray("tests' own passphrase, sixty-four bytes long, for the test only!").toHex());
}

void tst_aifeature::singletonIsTheHandedInFeature()
{
    zuv::aiFeature feature{zuv::featureServices()};
    QPointer<zuv::aiFeature> alive(&feature);
    zuv::aiFeature::setQmlInstance(&feature);
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport zuv.ai\nQtObject {\n"
                          "property QtObject entry: ZUVAI\n"
                          "property ZUVAiEngine assistant: ZUVAI.assistant\n"
                          "property QtObject chatRoom: ZUVAI.chatRoom\n"
                          "property bool ready: ZUVAI.assistant.ready }",
                          QUrl("qrc:/tests/aifeature.qml"));
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QCOMPARE(made->property("assistant").value<QObject*>(), feature.assistant());
        QCOMPARE(made->property("chatRoom").value<QObject*>(), feature.chatRoom());
        QCOMPARE(made->property("ready").toBool(), false);

        // Views name the engine's type but never make one.
        QQmlComponent maker(&engine);
        maker.setData("import zuv.ai\nZUVAiEngine {}", QUrl("qrc:/tests/aimaker.qml"));
        QVERIFY(maker.isError());
    }
    // The engine has gone; the feature stays the composition's.
    QVERIFY(alive);
    zuv::aiFeature::setQmlInstance(nullptr);
}

void tst_aifeature::provisioningSetsUpBothInstances()
{
    modelServer server;
    qputenv("ZUV_OPENAI_API_URL", server.url("/v1").toUtf8());
    zuvPref::user account;
    zuv::featureServices shared;
    shared.sharedPreferences = [&account] { return &account; };
    zuv::aiFeature feature(shared);
    QSignalSpy assistantReady(feature.assistant(), &zuv::ai::readyChanged);
    QSignalSpy roomReady(feature.chatRoom(), &zuv::ai::readyChanged);

    feature.provision(provisioned("sk-both-0123"), "gpt-provisioned");

    QCOMPARE(assistantReady.count(), 1);
    QCOMPARE(roomReady.count(), 1);
    for (zuv::ai* instance : {feature.assistant(), feature.chatRoom()}) {
        QVERIFY(instance->ready());
        QCOMPARE(instance->client()->model(), QStringLiteral("gpt-provisioned"));
        QVERIFY(!instance->prompt("hello").isEmpty());
    }
    QVERIFY(!feature.assistant()->client()->systemPrompt().isEmpty());
    QVERIFY(feature.chatRoom()->client()->systemPrompt().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 30000);
    for (const modelServer::request& sent : std::as_const(server.requests))
        QCOMPARE(sent.headers.value("authorization"), QByteArray("Bearer sk-both-0123"));
}

QTEST_MAIN(tst_aifeature)
#include "tst_aifeature.moc"
