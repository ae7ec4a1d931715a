/*
 * Names each peer folder after the running process and, before making a new one, sweeps the
 * temporary directory for folders whose process is gone. For process 4321 and kind "pulse" the
 * template is "zuv-peer-4321-pulse-XXXXXX".
 */
#include "tests/support/peerfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <signal.h>

namespace {

const QString prefix = QStringLiteral("zuv-peer-");

void removeOrphans()
{
    static const QRegularExpression owned(QLatin1Char('^') + prefix + QStringLiteral("(\\d+)-"));
    const QDir temp = QDir::temp();
    for (const QString& name : temp.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = owned.match(name);
        if (!match.hasMatch())
            continue;
        // A number too large for int gives 0, which the check below rejects; kill() would take 0
        // as the caller's own group. Only ESRCH proves the owner gone, since EPERM means it exists
        // under another user.
        const pid_t owner = match.captured(1).toInt();
        // A second pass when another test removed part of it at the same time.
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH && !QDir(temp.filePath(name)).removeRecursively())
            QDir(temp.filePath(name)).removeRecursively();
    }
}

// The name of a new folder; what crashed tests left goes first.
QString folderTemplate(const QString& kind)
{
    removeOrphans();
    return QDir::temp().filePath(prefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') + kind
                                 + QStringLiteral("-XXXXXX"));
}

} // namespace

peerFolder::peerFolder(const QString& kind)
    : m_dir(folderTemplate(kind))
{
}

bool peerFolder::write(const QString& name, const QByteArray& content) const
{
    // The content reaches its final name only at commit(), so a failed write leaves an earlier
    // file as it was.
    QSaveFile file(filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}
