#include "app/base/appinfo.h"
#include "app/application.h"
#include "app/base/utility.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

using zuv::application;

namespace {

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

} // namespace

// A restart or logout starts a new process only once the settings on disk
// say what the new process must see.
class tst_restart : public QObject
{
    Q_OBJECT

public:
    explicit tst_restart(application& app) : m_app(app) {}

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

private:
    application& m_app;
};

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "forcestart")
        return observe(argc, argv);
    application app(zuv::appInfo::instanceId, argc, argv);
    tst_restart test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_restart.moc"
