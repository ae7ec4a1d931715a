#include "app/utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace zuv {

namespace {

QString createdOrEmpty(const QString& path)
{
    return QDir().mkpath(path) ? path : QString();
}

} // namespace

QString utility::localDir()
{
    static const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/Varnis";
    return createdOrEmpty(path);
}

QString utility::sharedDir()
{
    static const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Varnis";
    return createdOrEmpty(path);
}

QString utility::cacheDir()
{
    static const QString path = sharedDir() + "/cache";
    QDir().mkpath(path);
    return path;
}

QString utility::assetsDir()
{
    const QString overridden = qEnvironmentVariable("ZUV_ASSETS_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QCoreApplication::applicationDirPath() + "/assets";
}

} // namespace zuv
