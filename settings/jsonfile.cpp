#include "settings/jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace zuv {

namespace {

constexpr QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString tmpPath(const QString& path)
{
    return path + QStringLiteral(".tmp");
}

QString corruptPath(const QString& path)
{
    return path + QStringLiteral(".corrupt");
}

// The object of the file; nothing for a missing or empty file, and nothing
// with the reason in problem for one that cannot be read.
std::optional<QJsonObject> parse(const QString& path, QString& problem)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot be opened: ") + file.errorString();
        return std::nullopt;
    }
    if (file.size() == 0)
        return std::nullopt;
    if (file.size() > jsonFile::sizeLimit) {
        problem = QStringLiteral("%1 bytes, more than the limit of %2").arg(file.size()).arg(jsonFile::sizeLimit);
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        problem = QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        problem = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

// The copy may hold what an older version kept in clear, so only the user reads it.
void keepCorruptCopy(const QString& path)
{
    const QString copy = corruptPath(path);
    QFile::remove(copy);
    if (QFile::copy(path, copy))
        QFile::setPermissions(copy, userOnly);
}

bool renameOver(const QString& from, const QString& to)
{
    // rename(2) replaces the target in one step; QFile::rename refuses an
    // existing target and would need the delete that loses the file on a crash.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Makes the rename itself survive a power loss.
void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

jsonFile::saveResult jsonFile::save(const QString& path, const QJsonObject& object)
{
    QFile tmp(tmpPath(path));
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate, userOnly))
        return saveResult::openFailed;
    // A ".tmp" left by an older run keeps its mode when reopened.
    if (!tmp.setPermissions(userOnly)) {
        tmp.close();
        return saveResult::openFailed;
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (tmp.write(bytes) != bytes.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0) {
        tmp.close();
        tmp.remove();
        return saveResult::writeFailed;
    }
    tmp.close();
    if (!renameOver(tmp.fileName(), path))
        return saveResult::replaceFailed;
    syncFolder(path);
    return saveResult::saved;
}

jsonFile::loaded jsonFile::load(const QString& path)
{
    loaded result;
    if (const std::optional<QJsonObject> object = parse(path, result.problem)) {
        // A ".tmp" beside a good file is a save that did not finish (or one
        // still running in a process that is ending); the next save replaces it.
        result.object = *object;
        return result;
    }
    if (!result.problem.isEmpty())
        keepCorruptCopy(path);
    QString tmpProblem;
    if (const std::optional<QJsonObject> object = parse(tmpPath(path), tmpProblem)) {
        result.object = *object;
        result.recovered = true;
        renameOver(tmpPath(path), path);
    }
    return result;
}

void jsonFile::remove(const QString& path)
{
    QFile::remove(path);
    QFile::remove(tmpPath(path));
    QFile::remove(corruptPath(path));
}

void jsonFile::removeCorruptCopies(const QString& folder)
{
    // An empty path would name the working folder.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.corrupt")}, QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace zuv
