#pragma once

// The files of the settings store in a test's own data folder.

#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

namespace settingsFiles {

inline QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

inline QString localFile()
{
    return folder() + "/localSettings.json";
}

inline QString sharedFile()
{
    return folder() + "/sharedSettings.json";
}

inline QString secretFile()
{
    return folder() + "/localSecrets.json";
}

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline void writeJson(const QString& path, const QJsonObject& object)
{
    writeBytes(path, QJsonDocument(object).toJson());
}

// Removes the settings and secret files and what saving left beside them.
inline void removeAll()
{
    QDir dir(folder());
    for (const QString& name : dir.entryList({"*Settings.json*", "localSecrets.json*"}, QDir::Files | QDir::System))
        QVERIFY(dir.remove(name));
}

inline void waitForSecrets(const zuv::settings& store)
{
    QTRY_VERIFY_WITH_TIMEOUT(!store.secretsPending(), 10000);
}

} // namespace settingsFiles
