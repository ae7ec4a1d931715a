/*
 * Keeps a table of process ids on disk and uses it to find and message another running instance.
 * The constructor takes the table's write lock, reads the ids, picks the first that answers,
 * appends its own id and sets up its own channel, all before the lock is released. The destructor
 * takes the lock again and writes the table back without itself and without ids that no longer
 * answer. isRunning() and sendMessage() take no table lock: they reach an instance through the
 * peer id built from its pid.
 */
#include "base/qtsingleapplication.h"

#include "base/logger.h"
#include "base/qtlocalpeer.h"
#include "base/qtlockedfile.h"

#include <QFile>
#include <QFileOpenEvent>
#include <QSaveFile>

#include <cstring>

namespace {

// 1024 / 8 gives 128 slots, one of which is kept for the terminating 0.
constexpr int tableSlots = QtSingleApplication::tableBytes / int(sizeof(qint64));

} // namespace

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QGuiApplication(argc, argv)
    , m_appId(appId)
{
    zuv::logger* log = zuv::logger::instance();
    if (QtLocalPeer::runtimeFolder().isEmpty()) {
        log->warning(zuv::logger::classModule(this),
                     "Failed to initialize instances shared memory: no private runtime folder");
        return;
    }
    // A local, so the lock lasts until the constructor returns: a second start waits in lock() and
    // then reads the table as this one left it.
    SharedTools::QtLockedFile lock(tableLockPath(m_appId));
    if (!lock.openForLocking() || !lock.lock(SharedTools::QtLockedFile::WriteLock)) {
        log->warning(zuv::logger::classModule(this), "instance table lock not taken", lock.errorString());
        return;
    }
    m_hasTable = true;
    const QList<qint64> ids = readTable();
    findFirstRunningPeer(ids);
    registerThisProcess(ids);
    m_peer = new QtLocalPeer(this, peerId(applicationPid()));
    connect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
    m_peer->isClient();
}

QtSingleApplication::~QtSingleApplication()
{
    if (m_hasTable)
        removeThisProcess();
}

QString QtSingleApplication::tableKeyPath(const QString& appId)
{
    return QtLocalPeer::runtimeFolder() + '/' + QtLocalPeer::sessionKey(appId);
}

QString QtSingleApplication::tableLockPath(const QString& appId)
{
    // A separate file from the table, since writeTable() puts a new file in the table's place and
    // a flock on the old one would no longer guard the name.
    return tableKeyPath(appId) + QStringLiteral("-instances");
}

// Every entry is asked, so the walk costs the same whoever runs; asking
// also clears what ended instances left behind.
void QtSingleApplication::findFirstRunningPeer(const QList<qint64>& ids)
{
    for (const qint64 pid : ids) {
        if (isRunning(pid) && m_firstPeer == -1)
            m_firstPeer = pid;
    }
}

// A full table takes no more ids: writing on would go past its end.
void QtSingleApplication::registerThisProcess(QList<qint64> ids)
{
    // With 127 ids stored the table is full: one more would take the slot of the closing 0. Ids of
    // ended instances count too until a removeThisProcess() drops them.
    if (ids.size() >= tableSlots - 1) {
        zuv::logger::instance()->warning(zuv::logger::classModule(this), "instance table full, process not registered",
                                         QString::number(applicationPid()));
        return;
    }
    ids << applicationPid();
    writeTable(ids);
}

void QtSingleApplication::removeThisProcess()
{
    SharedTools::QtLockedFile lock(tableLockPath(m_appId));
    if (!lock.openForLocking() || !lock.lock(SharedTools::QtLockedFile::WriteLock))
        return;
    QList<qint64> kept;
    for (const qint64 pid : readTable()) {
        // The order of the remaining ids is kept, so the longest registered instance stays first
        // for later starts.
        if (pid != applicationPid() && isRunning(pid))
            kept << pid;
    }
    writeTable(kept);
}

// The ids up to the terminating 0 or the table's end; no file is an empty table.
QList<qint64> QtSingleApplication::readTable() const
{
    QFile file(tableKeyPath(m_appId));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(tableBytes);
    QList<qint64> ids;
    // A cut-off last entry is ignored: 20 bytes yield the ids at 0 and 8, and 16 + 8 > 20 ends the
    // loop.
    for (qsizetype at = 0; at + qsizetype(sizeof(qint64)) <= bytes.size(); at += sizeof(qint64)) {
        qint64 id = 0;
        std::memcpy(&id, bytes.constData() + at, sizeof id);
        if (id == 0)
            break;
        ids << id;
    }
    return ids;
}

// Replaced whole, so a start that dies while writing leaves the old table.
void QtSingleApplication::writeTable(const QList<qint64>& ids)
{
    Q_ASSERT(ids.size() < tableSlots);
    // The zero fill supplies the terminator: at most 127 ids cover 1016 bytes, leaving at least
    // the last 8 zero.
    QByteArray bytes(tableBytes, '\0');
    std::memcpy(bytes.data(), ids.constData(), size_t(ids.size()) * sizeof(qint64));
    QSaveFile file(tableKeyPath(m_appId));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != tableBytes || !file.commit())
        zuv::logger::instance()->warning(zuv::logger::classModule(this), "instance table not written",
                                         file.errorString());
}

bool QtSingleApplication::isRunning(qint64 pid)
{
    if (pid == -1)
        pid = m_firstPeer;
    if (pid == -1)
        return false;
    QtLocalPeer peer(nullptr, peerId(pid));
    return peer.isClient();
}

bool QtSingleApplication::sendMessage(const QString& message, int timeout, qint64 pid)
{
    if (pid == -1)
        pid = m_firstPeer;
    if (pid == -1)
        return false;
    QtLocalPeer peer(nullptr, peerId(pid));
    return peer.sendMessage(message, timeout);
}

QString QtSingleApplication::peerId(qint64 pid) const
{
    // Listener and caller must derive the channel from the same text, such as "app-4242" for the
    // id "app" and pid 4242.
    return m_appId + '-' + QString::number(pid);
}

bool QtSingleApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        Q_EMIT fileOpenRequest(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    }
    return QGuiApplication::event(event);
}
