#include "base/appinfo.h"
#include "app/application.h"
#include "base/utility.h"
#include "tests/app/platformapp.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

// The ports of the internet sockets this process holds from its start.
QJsonArray heldPorts()
{
    QJsonArray ports;
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing)
        return ports;
    while (const dirent* entry = ::readdir(listing)) {
        const int descriptor = std::atoi(entry->d_name);
        struct stat status {};
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (descriptor <= 2 || ::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)
            || ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        if (address.ss_family == AF_INET)
            ports.append(ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port));
        else if (address.ss_family == AF_INET6)
            ports.append(ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port));
    }
    ::closedir(listing);
    return ports;
}

// A UDP socket bound on all interfaces as the SIP library opens its port
// (without close-on-exec); its port.
int bindAsTheLibraryDoes()
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    socklen_t length = sizeof any;
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<const sockaddr*>(&any), length) != 0
        || ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&any), &length) != 0)
        return -1;
    return ntohs(any.sin_port);
}

// The process a restart starts: it records what it finds on disk and the
// sockets it holds as it begins, and ends.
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
        {"heldPorts", heldPorts()},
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

    // The new process also holds none of the old one's sockets.
    void logoutIsOnDiskBeforeTheNewProcess()
    {
        const int sipPort = bindAsTheLibraryDoes();
        QVERIFY(sipPort > 0);
        m_app.logout();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(observationFile()), 20000);
        const QJsonObject seen = readJson(observationFile());
        QCOMPARE(seen.value("arguments").toVariant().toStringList(), QStringList{"forcestart"});
        QCOMPARE(seen.value("sharedExists").toBool(), true);
        QCOMPARE(seen.value("autoLogin"), QJsonValue(false));
        QVERIFY2(!seen.value("heldPorts").toArray().contains(sipPort),
                 QJsonDocument(seen.value("heldPorts").toArray()).toJson(QJsonDocument::Compact).constData());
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
