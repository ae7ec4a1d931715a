// The AI feature as the program holds it: the singleton of a fresh engine is
// the instance handed in and never the engine's, and one provisioning sets
// up both instances with the key and model it brings, the assistant with
// its system prompt and the chat room without.
#include "modelserver.h"
#include "openaiturns.h"

#include "ai/aifeature.h"
#include "ai/llmclient.h"
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "settings/settings.h"
#include "settings/user.h"
#include "tests/support/logtail.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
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
    void providerKeysStayInTheCredentialStore();
};

void tst_aifeature::initTestCase()
{
    // No credential store answers here (as in CI): the store's user-only file stands in.
    static QTemporaryDir noBus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + noBus.path() + "/no-bus"));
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
                          "property ZUVAssistant panel: ZUVAI.panel\n"
                          "property QtObject conversation: ZUVAI.assistantMessages\n"
                          "property bool ready: ZUVAI.assistant.ready }",
                          QUrl("qrc:/tests/aifeature.qml"));
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QCOMPARE(made->property("assistant").value<QObject*>(), feature.assistant());
        QCOMPARE(made->property("chatRoom").value<QObject*>(), feature.chatRoom());
        QCOMPARE(made->property("panel").value<QObject*>(), feature.panel());
        QCOMPARE(made->property("conversation").value<QObject*>(), feature.assistantMessages());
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

namespace {

// A feature on the program's settings and their credential store, as the
// program builds it.
zuv::featureServices servicesOf(zuv::settings& store)
{
    zuv::featureServices shared;
    shared.sharedPreferences = [&store] { return store.selectedSharedRecord(); };
    shared.secrets = store.secrets();
    return shared;
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A key the user gives is kept in the credential store for the account,
// never in the settings files or the log, and a later set-up reads it back;
// another account does not get it, and a cleared key is gone.
void tst_aifeature::providerKeysStayInTheCredentialStore()
{
    const QByteArray userKey = "sk-ant-user-secret-4711";
    const int claude = int(zuvPref::aiSettings::Claude);
    modelServer server;
    qputenv("ZUV_ANTHROPIC_API_URL", server.url().toUtf8());
    const logTail log;
    zuv::settings store;
    store.init("alice@example.test", "refresh-alice", false);
    store.selectedSharedRecord()->aiSettings()->setLlmProvider(zuvPref::aiSettings::Claude);
    {
        zuv::aiFeature feature(servicesOf(store));
        QSignalSpy changed(&feature, &zuv::aiFeature::providersWithKeyChanged);
        feature.setProviderKey(claude, QString::fromUtf8(userKey));
        feature.setProviderKey(claude, QString::fromUtf8(userKey));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(feature.providersWithKey(), QList<int>{claude});
    }
    QTRY_VERIFY_WITH_TIMEOUT(!store.secretsPending(), 30000);
    store.save();

    // Read back at the next set-up, by a feature that never saw it.
    zuv::aiFeature later(servicesOf(store));
    later.provision(QString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(later.assistant()->ready(), 30000);
    QCOMPARE(later.providersWithKey(), QList<int>{claude});
    QVERIFY(!later.assistant()->prompt("hi").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 30000);
    QCOMPARE(server.requests.first().headers.value("x-api-key"), userKey);

    for (const QString& path : {zuv::settings::localFilePath(), zuv::settings::sharedFilePath()})
        QVERIFY2(!fileText(path).contains(userKey), qPrintable(path));
    QVERIFY(!log.text().contains(userKey));

    // Another account has keys of its own.
    store.init("bob@example.test", "refresh-bob", false);
    zuv::aiFeature other(servicesOf(store));
    other.provision(QString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!store.secretsPending(), 30000);
    QVERIFY(other.providersWithKey().isEmpty());
    QVERIFY(!other.assistant()->ready());

    // Cleared, it is gone from the store.
    store.init("alice@example.test", "refresh-alice", false);
    later.setProviderKey(claude, QString());
    QVERIFY(later.providersWithKey().isEmpty());
    zuv::aiFeature cleared(servicesOf(store));
    cleared.provision(QString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!store.secretsPending(), 30000);
    QVERIFY(cleared.providersWithKey().isEmpty());
}

QTEST_MAIN(tst_aifeature)
#include "tst_aifeature.moc"
