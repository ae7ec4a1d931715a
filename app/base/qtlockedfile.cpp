/*
 * Puts flock locks on the open file's handle and remembers the mode held, so asking again for the
 * same mode makes no system call. The file must be open first; lock and unlock otherwise warn and
 * return false. The remembered mode changes only after flock has succeeded.
 */
#include "app/base/qtlockedfile.h"

#include "app/base/logger.h"

#include <cerrno>
#include <cstring>

#include <sys/file.h>

namespace SharedTools {

QtLockedFile::QtLockedFile() = default;

QtLockedFile::QtLockedFile(const QString& name)
    : QFile(name)
{
}

QtLockedFile::~QtLockedFile()
{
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
    // Switching modes is not atomic: another process can get the lock in between, so what was read
    // under the old lock may have changed.
    if (m_lockMode != NoLock)
        unlock();
    const int operation = (mode == ReadLock ? LOCK_SH : LOCK_EX) | (block ? 0 : LOCK_NB);
    int result = 0;
    // A signal can interrupt a waiting flock; the call is then repeated instead of counting as a
    // failure.
    do {
        result = flock(handle(), operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // A lock held elsewhere is the expected answer to a non-blocking attempt, so it is not
        // logged.
        if (errno != EWOULDBLOCK)
            warn(QStringLiteral("QtLockedFile::lock(): flock: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_lockMode = mode;
    return true;
}

bool QtLockedFile::unlock()
{
    if (!isOpen()) {
        warn(QStringLiteral("QtLockedFile::unlock(): file is not opened"));
        return false;
    }
    if (m_lockMode == NoLock)
        return true;
    if (flock(handle(), LOCK_UN) != 0) {
        warn(QStringLiteral("QtLockedFile::unlock(): flock: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_lockMode = NoLock;
    return true;
}

void QtLockedFile::warn(const QString& description) const
{
    zuv::logger::instance()->warning(zuv::logger::classModule(this), description, fileName());
}

} // namespace SharedTools
