#pragma once

#include <QFile>

namespace SharedTools {

// A file that serves as a lock between processes of the same user: a read
// lock is shared, a write lock exclusive (flock). The lock belongs to this
// object's open file; it ends with unlock(), close() or the process.
// Releasing a write lock deletes the file, so no lock file outlives its
// holder; a locker that finds it took a file deleted meanwhile opens the
// new one and locks again, so two holders never lock different files.
class QtLockedFile : public QFile
{
    Q_OBJECT

public:
    enum LockMode
    {
        NoLock = 0,
        ReadLock,
        WriteLock
    };

    QtLockedFile();
    explicit QtLockedFile(const QString& name);
    ~QtLockedFile() override;

    // Opens the file read-write, created user-only when missing.
    bool openForLocking();
    // Takes the lock in mode, waiting for it when block is set; false when
    // another holder keeps it (and, without block, at once). Holding the
    // other mode lets it go first.
    bool lock(LockMode mode, bool block = true);
    bool unlock();
    bool isLocked() const { return m_lockMode != NoLock; }
    LockMode lockMode() const { return m_lockMode; }

private:
    bool flockRetried(int operation);
    // Whether the open file is still the one the name leads to.
    bool holdsNamedFile() const;
    void warn(const QString& description) const;

    LockMode m_lockMode = NoLock;
};

} // namespace SharedTools
