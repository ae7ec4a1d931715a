/*
 * Wraps flock on a QFile so that whoever gets the lock also knows that the file's name still leads
 * to the locked file. lock() takes the flock on the open handle, then compares that handle with
 * the name and reopens on a mismatch. unlock() removes the name first if the lock was exclusive,
 * which is what sends a waiting locker round the loop again. Callers open the file with
 * openForLocking() before lock().
 */
#include "base/qtlockedfile.h"

#include "base/logger.h"

#include <cerrno>
#include <cstring>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SharedTools {

namespace {

// Each round means another holder deleted the file between our open and our
// lock; a bound keeps a pathological churn from spinning for ever.
constexpr int maxLockRounds = 100;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QtLockedFile::QtLockedFile() = default;

QtLockedFile::QtLockedFile(const QString& name)
    : QFile(name)
{
}

QtLockedFile::~QtLockedFile()
{
    // Runs before QFile closes the handle: closing alone would end the flock but leave a write
    // lock's file behind.
    if (isOpen())
        unlock();
}

bool QtLockedFile::openForLocking()
{
    return open(QIODevice::ReadWrite, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool QtLockedFile::lock(LockMode mode, bool block)
{
    if (!isOpen()) {
        warn(QStringLiteral("QtLockedFile::lock(): file is not opened"));
        return false;
    }
    if (mode == NoLock)
        return unlock();
    if (mode == m_lockMode)
        return true;
    // Switching modes is not atomic. Leaving WriteLock normally deletes the name, so the first
    // round below locks a nameless file, finds the mismatch and reopens.
    if (m_lockMode != NoLock)
        unlock();
    const int operation = (mode == ReadLock ? LOCK_SH : LOCK_EX) | (block ? 0 : LOCK_NB);
    for (int round = 0; round < maxLockRounds; ++round) {
        if (!flockRetried(operation)) {
            if (errno != EWOULDBLOCK)
                warn(QStringLiteral("QtLockedFile::lock(): flock: ") + systemError());
            return false;
        }
        if (holdsNamedFile()) {
            m_lockMode = mode;
            return true;
        }
        // The previous holder deleted what we opened: lock the current file.
        flock(handle(), LOCK_UN);
        close();
        if (!openForLocking()) {
            warn(QStringLiteral("QtLockedFile::lock(): reopen: ") + errorString());
            return false;
        }
    }
    warn(QStringLiteral("QtLockedFile::lock(): file keeps being replaced"));
    return false;
}

bool QtLockedFile::unlock()
{
    if (!isOpen()) {
        warn(QStringLiteral("QtLockedFile::unlock(): file is not opened"));
        return false;
    }
    if (m_lockMode == NoLock)
        return true;
    // Only the sole holder may delete: readers may share the file.
    if (m_lockMode == WriteLock && ::unlink(QFile::encodeName(fileName()).constData()) != 0 && errno != ENOENT)
        warn(QStringLiteral("QtLockedFile::unlock(): unlink: ") + systemError());
    // The name goes before the lock does; in the other order a process could lock the file in
    // between and then lose its name to the unlink.
    if (flock(handle(), LOCK_UN) != 0) {
        warn(QStringLiteral("QtLockedFile::unlock(): flock: ") + systemError());
        return false;
    }
    m_lockMode = NoLock;
    return true;
}

bool QtLockedFile::flockRetried(int operation)
{
    int result = 0;
    do {
        result = flock(handle(), operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool QtLockedFile::holdsNamedFile() const
{
    struct stat opened{};
    struct stat named{};
    // Inode numbers are unique only within one device, so both must agree; a missing name fails
    // stat and counts as a mismatch.
    return fstat(handle(), &opened) == 0 && ::stat(QFile::encodeName(fileName()).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void QtLockedFile::warn(const QString& description) const
{
    zuv::logger::instance()->warning(zuv::logger::classModule(this), description, fileName());
}

} // namespace SharedTools
