#pragma once

#include <QFile>

namespace SharedTools {

// A file that serves as a lock between processes of the same user: a read
// lock is shared, a write lock exclusive (flock). The lock belongs to this
// object's open file; it ends with unlock(), close() or the process. The
// file itself is never deleted, so two processes always lock the same file.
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
    void warn(const QString& description) const;

    LockMode m_lockMode = NoLock;
};

} // namespace SharedTools
