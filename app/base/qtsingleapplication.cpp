/*
 * Keeps the process ids of running instances in shared memory and reaches each instance through a
 * peer named after its id. The constructor attaches the table and then, under an exclusive file
 * lock, looks for a running instance, adds its own id and sets up its own peer. The destructor
 * takes the same lock to rewrite the table. Queries and outgoing messages use short-lived peers,
 * while incoming messages arrive through m_peer and are passed on as a signal.
 */
#include "app/base/qtsingleapplication.h"

#include "app/base/logger.h"
#include "app/base/qtlocalpeer.h"
#include "app/base/qtlockedfile.h"

#include <QFileOpenEvent>
#include <QSharedMemory>

namespace {

// 1024 / 8 = 128 slots. The terminating 0 needs one of them, so at most 127 ids fit.
constexpr int tableSlots = QtSingleApplication::tableBytes / int(sizeof(qint64));

qint64* entries(QSharedMemory& table)
{
    return static_cast<qint64*>(table.data());
}

// The ids of the table up to its terminating 0 (or its end).
QList<qint64> readTable(QSharedMemory& table)
{
    QList<qint64> ids;
    const qint64* id = entries(table);
    for (int slot = 0; slot < tableSlots && id[slot] != 0; ++slot)
        ids << id[slot];
    return ids;
}

// Entries behind the new 0 are left as they are, since readTable stops there: 5, 7, 9, 0 rewritten
// with 5 and 9 becomes 5, 9, 0, 0.
void writeTable(QSharedMemory& table, const QList<qint64>& ids)
{
    Q_ASSERT(ids.size() < tableSlots);
    qint64* id = entries(table);
    for (int slot = 0; slot < ids.size(); ++slot)
        id[slot] = ids.at(slot);
    id[ids.size()] = 0;
}

} // namespace

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QGuiApplication(argc, argv)
    , m_appId(appId)
{
    // Without a table m_firstPeer stays -1, so isRunning() and sendMessage() without a pid return
    // false.
    if (!attachTable())
        return;
    SharedTools::QtLockedFile lock(tableLockPath(m_appId));
    // One lock spans the search and the registration. Otherwise two processes starting together
    // could read the same table, and the later write would drop the other's id. It is released
    // when the constructor returns.
    if (!lock.openForLocking() || !lock.lock(SharedTools::QtLockedFile::WriteLock)) {
        zuv::logger::instance()->warning(zuv::logger::classModule(this), "instance table lock not taken",
                                         lock.errorString());
        // A null table also tells the destructor that there is no entry to remove.
        m_instances.reset();
        return;
    }
    // Runs before the registration, so the walk does not meet the id added by the next step.
    findFirstRunningPeer();
    registerThisProcess();
    m_peer = new QtLocalPeer(this, peerId(applicationPid()));
    connect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
    m_peer->isClient();
}

QtSingleApplication::~QtSingleApplication()
{
    if (m_instances)
        removeThisProcess();
}

QString QtSingleApplication::tableKeyPath(const QString& appId)
{
    return QtLocalPeer::runtimeFolder() + '/' + QtLocalPeer::sessionKey(appId);
}

QString QtSingleApplication::tableLockPath(const QString& appId)
{
    return tableKeyPath(appId) + QStringLiteral("-instances");
}

bool QtSingleApplication::attachTable()
{
    const auto fail = [this](const QString& reason) {
        zuv::logger::instance()->warning(zuv::logger::classModule(this),
                                         "Failed to initialize instances shared memory: " + reason);
        m_instances.reset();
        return false;
    };
    if (QtLocalPeer::runtimeFolder().isEmpty())
        return fail(QStringLiteral("no private runtime folder"));
    m_instances = std::make_unique<QSharedMemory>(tableKeyPath(m_appId));
    // A new segment starts as zeros: an empty table.
    if (!m_instances->create(tableBytes) && !m_instances->attach())
        return fail(m_instances->errorString());
    // An attached segment has the size its creator gave it, and the slot loops rely on the full
    // tableBytes.
    if (m_instances->size() < tableBytes)
        return fail(QStringLiteral("segment too small"));
    return true;
}

// Every entry is asked, so the walk costs the same whoever runs.
void QtSingleApplication::findFirstRunningPeer()
{
    for (const qint64 pid : readTable(*m_instances)) {
        // isRunning() stands first so that && cannot skip it once a peer is found.
        if (isRunning(pid) && m_firstPeer == -1)
            m_firstPeer = pid;
    }
}

// A full table takes no more ids: writing on would go past its end.
void QtSingleApplication::registerThisProcess()
{
    QList<qint64> ids = readTable(*m_instances);
    // With 126 ids there is room for one more, and the 0 goes into the last slot, index 127. With
    // 127 ids that slot is all that is left, so the process stays unlisted.
    if (ids.size() >= tableSlots - 1) {
        zuv::logger::instance()->warning(zuv::logger::classModule(this), "instance table full, process not registered",
                                         QString::number(applicationPid()));
        return;
    }
    ids << applicationPid();
    writeTable(*m_instances, ids);
}

void QtSingleApplication::removeThisProcess()
{
    SharedTools::QtLockedFile lock(tableLockPath(m_appId));
    if (!lock.openForLocking() || !lock.lock(SharedTools::QtLockedFile::WriteLock))
        return;
    QList<qint64> kept;
    for (const qint64 pid : readTable(*m_instances)) {
        // A process that crashed never removed its id, so entries that no longer answer are
        // dropped here too.
        if (pid != applicationPid() && isRunning(pid))
            kept << pid;
    }
    writeTable(*m_instances, kept);
}

bool QtSingleApplication::isRunning(qint64 pid)
{
    if (pid == -1)
        pid = m_firstPeer;
    // Still -1 after the substitution means that construction found no other instance.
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
    return m_appId + '-' + QString::number(pid);
}

bool QtSingleApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        Q_EMIT fileOpenRequest(static_cast<QFileOpenEvent*>(event)->file());
        // The event ends here and does not reach QGuiApplication.
        return true;
    }
    return QGuiApplication::event(event);
}
