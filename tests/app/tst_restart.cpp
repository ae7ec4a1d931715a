#include "base/appinfo.h"
#include "app/application.h"
#include "base/utility.h"
#include "tests/app/platformapp.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using zuv::application;
using zuv::AuthStatus;

namespace {

// Set for the process of a second start.
constexpr auto secondStartVariable = "ZUV_TEST_SECOND_START";

QString observationFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/observed.json";
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// The process a restart starts: it records what it finds on disk as it
// begins, and ends.
int observe(int argc, char** argv)
{
    QCoreApplication observer(argc, argv);
    const QString sharedFile = zuv::settings::sharedFilePath();
    const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Varnis/cache";
    QJsonObject seen{
        {"arguments", QJsonValue::fromVariant(QCoreApplication::arguments().mid(1))},
        {"sharedExists", QFile::exists(sharedFile)},
        {"localExists", QFile::exists(zuv::settings::localFilePath())},
        {"cacheExists", QFile::exists(cacheFolder)},
        {"autoLogin", readJson(sharedFile).value("autoLogin")},
    };
    QFile out(observationFile() + ".part");
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QJsonDocument(seen).toJson());
    out.close();
    return out.rename(observationFile()) ? 0 : 1;
}

// A start of the program as the desktop makes it, on the stand-in of the
// test: it ends with 0 once signed in, with 2 on another outcome of a sign-in.
int secondStart(int argc, char** argv)
{
    application app(zuv::appInfo::instanceId, argc, argv);
    app.start();
    zuv::auth* login = app.auth();
    QObject::connect(login, &zuv::auth::statusChanged, &app, [login] {
        if (login->status() != AuthStatus::None)
            QCoreApplication::exit(login->status() == AuthStatus::Success ? 0 : 2);
    });
    return app.exec();
}

} // namespace

// A restart or logout starts a new process only once the settings on disk
// say what the new process must see; with automatic sign-in on, the next
// start signs in by itself.
class tst_restart : public QObject
{
    Q_OBJECT

public:
    tst_restart(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(observationFile());
        m_app.settings()->init("ann@example.com", "refresh-1", false);
        m_app.settings()->setAutoLogin(true);
        m_app.settings()->save();
        QFile marker(zuv::utility::cacheDir() + "/avatar.png");
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }

    void logoutIsOnDiskBeforeTheNewProcess()
    {
        m_app.logout();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(observationFile()), 20000);
        const QJsonObject seen = readJson(observationFile());
        QCOMPARE(seen.value("arguments").toVariant().toStringList(), QStringList{"forcestart"});
        QCOMPARE(seen.value("sharedExists").toBool(), true);
        QCOMPARE(seen.value("autoLogin"), QJsonValue(false));
    }

    void restartWithRemovalLeavesNothing()
    {
        m_app.restart(true);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(observationFile()), 20000);
        const QJsonObject seen = readJson(observationFile());
        QCOMPARE(seen.value("arguments").toVariant().toStringList(), QStringList{"forcestart"});
        QCOMPARE(seen.value("sharedExists").toBool(), false);
        QCOMPARE(seen.value("localExists").toBool(), false);
        QCOMPARE(seen.value("cacheExists").toBool(), false);
    }

    // The refresh token is in the user-only file here: no credential store
    // answers the test.
    void secondStartSignsInByItself()
    {
        // The first start: its services without the window.
        m_app.services()->start();
        m_app.auth()->login(QStringLiteral("demo@example.com"), QStringLiteral("demo"));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.auth()->status(), AuthStatus::Success, 20000);
        m_app.settings()->setAutoLogin(true);
        m_app.settings()->save();
        QTRY_VERIFY(!m_app.settings()->secretsPending());
        QVERIFY(m_platform.clearRequests());

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(secondStartVariable, QStringLiteral("1"));
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QCoreApplication::applicationFilePath(), {});
        const bool ended = second.waitForFinished(scaledMs(50000));
        if (!ended)
            second.kill();
        QVERIFY2(ended, "the second start did not sign in");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 1);
        QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/user-credentials").size(), 0);
    }

private:
    application& m_app;
    fakePlatformProcess& m_platform;
};

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "forcestart")
        return observe(argc, argv);
    if (qEnvironmentVariableIsSet(secondStartVariable))
        return secondStart(argc, argv);
    return runWithPlatform<tst_restart>(argc, argv);
}

#include "tst_restart.moc"
