#include "settings/jsonfile.h"

#include "base/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <optional>

namespace zuv {

namespace {

constexpr auto moduleName = "class zuv::jsonFile";
constexpr QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString tmpPath(const QString& path)
{
    return path + QStringLiteral(".tmp");
}

QString corruptPath(const QString& path)
{
    return path + QStringLiteral(".corrupt");
}

// The object of an open file; nothing for an empty file, and nothing with
// the reason in problem for one that cannot be read.
std::optional<QJsonObject> parseOpened(QFile& file, QString& problem)
{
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
    return parseOpened(file, problem);
}

// As parse, for a file that must be a regular file of its own: a link
// planted in its place is not followed.
std::optional<QJsonObject> parseRegular(const QString& path, QString& problem)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            logger::instance()->warning(moduleName, "ignored a link in the place of a temporary file", path);
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        logger::instance()->warning(moduleName, "ignored a temporary file that is no regular file", path);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return parseOpened(file, problem);
}

// Creates the file anew for writing, user-only. Whatever stands at the path
// (a leftover of an interrupted save, or a link planted there) is removed,
// never followed or reused.
int createTmp(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return -1;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // The umask may have taken more than asked.
    if (fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        ::unlink(name.constData());
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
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
    const int fd = createTmp(tmpPath(path));
    if (fd < 0)
        return saveResult::openFailed;
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Some file systems report a failed write only when the file is closed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        QFile::remove(tmpPath(path));
        return saveResult::writeFailed;
    }
    if (!renameOver(tmpPath(path), path))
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
    if (const std::optional<QJsonObject> object = parseRegular(tmpPath(path), tmpProblem)) {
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
