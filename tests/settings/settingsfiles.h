#pragma once

// The files of the settings store in a test's own data folder.

#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

// Removes the settings and secret files and what saving left beside them,
// also a folder that a failed test left in the place of a ".tmp".
inline void removeAll()
{
    QDir dir(folder());
    for (const QString& name : dir.entryList({"*Settings.json*", "localSecrets.json*"}, QDir::Files | QDir::System))
        QVERIFY(dir.remove(name));
    for (const QString& name : dir.entryList({"*.json.tmp"}, QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(dir.rmdir(name));
}

inline void waitForSecrets(const zuv::settings& store)
{
    QTRY_VERIFY_WITH_TIMEOUT(!store.secretsPending(), 10000);
}

// The account the quit cases start from, with this refresh token stored.
inline const QString quitLogin = QStringLiteral("quits@example.test");
inline const QString quitOldToken = QStringLiteral("old-token-%41+/=");

// The quit cases: what the child does before it quits at once (its
// arguments after the application name) and the token the secrets hold
// for the account afterwards (empty: none).
inline void addQuitRows()
{
    QTest::addColumn<QStringList>("action");
    QTest::addColumn<QString>("expectedToken");
    QTest::newRow("forget the account") << QStringList{"forget"} << QString();
    QTest::newRow("rotate the token") << QStringList{"rotate", "rotated-token-%42"} << "rotated-token-%42";
    QTest::newRow("remove the files") << QStringList{"removeFiles"} << QString();
}

// Runs the quit test's child on this test's settings; true when it ended well.
inline bool runQuitter(const QStringList& action)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(SETTINGS_QUITTER, QStringList{QCoreApplication::applicationName()} + action);
    return child.waitForFinished(scaledMs(30000)) && child.exitStatus() == QProcess::NormalExit
           && child.exitCode() == 0;
}

// Runs the quit test's child on this test's settings and kills it (SIGKILL)
// as soon as it has done the action; true when it got that far. output, when
// given, gets what the child printed.
inline bool killQuitterAfter(const QStringList& action, QByteArray* printed = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(SETTINGS_QUITTER, QStringList{QCoreApplication::applicationName()} + action + QStringList{"stall"});
    QByteArray output;
    while (!output.contains("done\n") && child.waitForReadyRead(scaledMs(30000)))
        output += child.readAllStandardOutput();
    child.kill();
    child.waitForFinished();
    if (printed)
        *printed = output;
    return output.contains("done\n") && child.exitStatus() == QProcess::CrashExit;
}

// The settings after a quit case, as the next start finds them: the
// account with the expected token, or neither account nor (after
// removeFiles) settings files.
inline void verifyNextStart(const QStringList& action, const QString& expectedToken)
{
    QCOMPARE(QFile::exists(sharedFile()), action.first() != "removeFiles");
    QCOMPARE(QFile::exists(localFile()), action.first() != "removeFiles");
    zuv::settings next;
    waitForSecrets(next);
    const auto record = next.usersShared()->getById(quitLogin).dynamicCast<zuvPref::user>();
    QCOMPARE(!record.isNull(), !expectedToken.isEmpty());
    if (record)
        QCOMPARE(record->refreshToken(), expectedToken);
}

} // namespace settingsFiles
