#include "base/logger.h"
#include "settings/settings.h"
#include "settingsfiles.h"
#include "tests/support/privatebus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <qt6keychain/keychain.h>

using zuv::settings;

using namespace settingsFiles;

namespace {

// What the credential store holds under the key, read past the settings
// store; the error tells an absent entry.
std::pair<QKeychain::Error, QString> keychainRead(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(QCoreApplication::applicationName());
    job->setKey(key);
    QSignalSpy finished(job, &QKeychain::Job::finished);
    job->start();
    if (!finished.wait(scaledMs(10000)))
        return {QKeychain::OtherError, QString()};
    return {job->error(), job->textData()};
}

} // namespace

// The secret store against a real credential store: gnome-keyring on a
// private D-Bus session that the test starts and stops itself.
class tst_settingskeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void tokenKeptInCredentialStore();
    void fileSecretMovesToCredentialStore();
    void forgetRemovesFromCredentialStore();
    void quitRightAfter_data();
    void quitRightAfter();
    void storeThatDoesNotAnswer();
    void shutdownWithStoreThatDoesNotAnswer();

private:
    privateBus m_bus;
    QProcess m_keyring;
};

void tst_settingskeyring::initTestCase()
{
    const QString keyringDaemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (keyringDaemon.isEmpty())
        QSKIP("gnome-keyring-daemon is not installed (scripts/install-deps installs it)");

    // A keyring left by an earlier run would hold its entries.
    QVERIFY(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/keyrings").removeRecursively());
    QVERIFY2(m_bus.start(), qPrintable(m_bus.errorString()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());

    // Unlocked with a password of its own, so no prompt is needed.
    m_keyring.start(keyringDaemon, {"--foreground", "--unlock", "--components=secrets"});
    QVERIFY(m_keyring.waitForStarted());
    m_keyring.write("test-password");
    m_keyring.closeWriteChannel();
    QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), "keyring-check");
    QVERIFY(bus.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered("org.freedesktop.secrets"), 10000);
}

void tst_settingskeyring::cleanupTestCase()
{
    if (m_keyring.state() != QProcess::NotRunning) {
        m_keyring.terminate();
        if (!m_keyring.waitForFinished(scaledMs(5000)))
            m_keyring.kill();
        m_keyring.waitForFinished();
    }
}

void tst_settingskeyring::init()
{
    removeAll();
}

void tst_settingskeyring::tokenKeptInCredentialStore()
{
    const QString token = "keyring-token-%41+/=";
    zuv::logger::instance()->flush();
    const qint64 mark = bytesOf(zuv::logger::instance()->logFileName()).size();
    {
        settings store;
        store.init("kim", token, false);
        store.selectedUserShared()->hubspotIntegration()->setRefreshToken("hubspot-" + token);
        waitForSecrets(store);
    }
    QCOMPARE(keychainRead("refreshToken/kim"), std::make_pair(QKeychain::NoError, token));
    const auto [error, connectors] = keychainRead("integrations/kim");
    QCOMPARE(error, QKeychain::NoError);
    QCOMPARE(QJsonDocument::fromJson(connectors.toUtf8()).object(),
             (QJsonObject{{"hubspotIntegration/refreshToken", "hubspot-" + token}}));
    QVERIFY(!QFile::exists(secretFile()));
    QVERIFY(!bytesOf(sharedFile()).contains(token.toUtf8()));
    QVERIFY(!bytesOf(localFile()).contains(token.toUtf8()));
    zuv::logger::instance()->flush();
    QVERIFY(!bytesOf(zuv::logger::instance()->logFileName()).mid(mark).contains("no credential store answers"));

    settings fresh;
    waitForSecrets(fresh);
    QCOMPARE(fresh.selectedUserShared()->refreshToken(), token);
    QCOMPARE(fresh.selectedUserShared()->hubspotIntegration()->refreshToken(), "hubspot-" + token);
}

// A token kept in the user-only file while no credential store answered
// moves into the credential store once one does.
void tst_settingskeyring::fileSecretMovesToCredentialStore()
{
    {
        settings store;
        store.init("lee", "older-token", true);
        waitForSecrets(store);
    }
    writeJson(secretFile(), {{"refreshToken/lee", "file-token"}});
    writeJson(sharedFile(), {{"users", QJsonArray{QJsonObject{{"login", "lee"}}}}});
    settings store;
    waitForSecrets(store);
    QCOMPARE(store.selectedUserShared()->refreshToken(), QString("file-token"));
    QCOMPARE(keychainRead("refreshToken/lee"), std::make_pair(QKeychain::NoError, QString("file-token")));
    QVERIFY(!QFile::exists(secretFile()));
}

void tst_settingskeyring::forgetRemovesFromCredentialStore()
{
    {
        settings store;
        store.init("gone", "gone-token", true);
        store.selectedUserShared()->zendeskIntegration()->setToken("gone-zendesk-token");
        waitForSecrets(store);
        QCOMPARE(keychainRead("refreshToken/gone").first, QKeychain::NoError);
        QCOMPARE(keychainRead("integrations/gone").first, QKeychain::NoError);
        store.removeCurrentAccount();
        waitForSecrets(store);
    }
    QCOMPARE(keychainRead("refreshToken/gone").first, QKeychain::EntryNotFound);
    QCOMPARE(keychainRead("integrations/gone").first, QKeychain::EntryNotFound);
    QVERIFY(!bytesOf(sharedFile()).contains("gone"));
}

void tst_settingskeyring::quitRightAfter_data()
{
    addQuitRows();
}

// The program quits right after the change, without waiting: what it asked
// of the credential store is done before it ends. A copy in the user-only
// file (from a time without a credential store) goes the same way.
void tst_settingskeyring::quitRightAfter()
{
    QFETCH(QStringList, action);
    QFETCH(QString, expectedToken);
    {
        settings store;
        store.init(quitLogin, quitOldToken, true);
        waitForSecrets(store);
    }
    writeJson(secretFile(), {{"refreshToken/" + quitLogin, "file-copy-token"}});
    QVERIFY(runQuitter(action));

    const auto [error, token] = keychainRead("refreshToken/" + quitLogin);
    QCOMPARE(error, expectedToken.isEmpty() ? QKeychain::EntryNotFound : QKeychain::NoError);
    QCOMPARE(token, expectedToken);
    QVERIFY(!QFile::exists(secretFile()));
    verifyNextStart(action, expectedToken);
}

// A credential store that does not answer (its daemon stopped) holds
// nothing up: after the time-out the operation is done on the file, and the
// next one asks the credential store again.
void tst_settingskeyring::storeThatDoesNotAnswer()
{
    zuv::secretStore secrets(QCoreApplication::applicationName(), secretFile());
    secrets.setJobTimeout(500);
    QSignalSpy written(&secrets, &zuv::secretStore::secretWritten);
    QCOMPARE(::kill(pid_t(m_keyring.processId()), SIGSTOP), 0);
    const auto resumeKeyring = [this] { ::kill(pid_t(m_keyring.processId()), SIGCONT); };
    auto resumeAtEnd = qScopeGuard(resumeKeyring);

    secrets.write("refreshToken/slow", "slow-token");
    QTRY_VERIFY_WITH_TIMEOUT(!secrets.pending(), 5000);
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0), (QVariantList{"refreshToken/slow", true}));
    QVERIFY(bytesOf(secretFile()).contains("slow-token"));

    resumeAtEnd.dismiss();
    resumeKeyring();
    secrets.setJobTimeout(10000);
    secrets.write("refreshToken/next", "next-token");
    QTRY_VERIFY_WITH_TIMEOUT(!secrets.pending(), 15000);
    QCOMPARE(written.count(), 2);
    QCOMPARE(keychainRead("refreshToken/next"), std::make_pair(QKeychain::NoError, QString("next-token")));
    QVERIFY(!bytesOf(secretFile()).contains("next-token"));
}

// A credential store that does not answer holds the shutdown step up for a
// bounded time only; what it has not done by then is on the user-only file
// before the store ends.
void tst_settingskeyring::shutdownWithStoreThatDoesNotAnswer()
{
    QCOMPARE(::kill(pid_t(m_keyring.processId()), SIGSTOP), 0);
    const auto resumeAtEnd = qScopeGuard([this] { ::kill(pid_t(m_keyring.processId()), SIGCONT); });
    settings store;
    store.init("late", "late-token", true);
    QVERIFY(store.secretsPending());
    store.shutdown();
    QVERIFY(!store.secretsPending());
    QVERIFY(bytesOf(secretFile()).contains("late-token"));
    QVERIFY(!bytesOf(sharedFile()).contains("late-token"));
}

QTEST_MAIN(tst_settingskeyring)
#include "tst_settingskeyring.moc"
