#include "tests/support/processtree.h"

#include "tests/support/timescale.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

QList<qint64> processTree::childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold anything, the rest follows its last ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            children << entry.toLongLong();
    }
    return children;
}

// (Through syscall: Debian's C library declares the pidfd calls without C
// linkage for C++.) The child's descriptor is taken before the parent dies, so a reused
// process id cannot stand in for it; it becomes readable when the child
// ends, whoever adopted it.
bool processTree::onlyChildEndsWithKilledParent(QProcess& parent, int timeoutMs)
{
    const QList<qint64> children = childrenOf(parent.processId());
    const int child = children.size() == 1 ? int(::syscall(SYS_pidfd_open, pid_t(children.first()), 0)) : -1;
    parent.kill();
    parent.waitForFinished();
    if (child < 0)
        return false;
    pollfd end{child, POLLIN, 0};
    const bool followed = ::poll(&end, 1, scaledMs(timeoutMs)) == 1;
    if (!followed)
        ::syscall(SYS_pidfd_send_signal, child, SIGKILL, nullptr, 0);
    ::close(child);
    return followed;
}
