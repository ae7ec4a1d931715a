/*
 * Finds the process's sockets that belong to the given ports and calls back when one has data to
 * read. rescan() compares the open descriptors in /proc/self/fd with the watched ones, then
 * retires and adds notifiers to match. Descriptor numbers are reused after a close, so connections
 * are also remembered by device and inode, and verify() checks these each time the event loop is
 * about to wait.
 */
#include "sip/engine/linphonesocketwatch.h"

#include "sip/engine/socketports.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QSocketNotifier>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace zuv::engine {

linphoneSocketWatch::linphoneSocketWatch(std::function<void()> onData)
    : m_onData(std::move(onData))
{
}

linphoneSocketWatch::~linphoneSocketWatch() = default;

void linphoneSocketWatch::watch(const std::set<int>& localPorts, const std::set<int>& serverPorts)
{
    m_localPorts = localPorts;
    m_serverPorts = serverPorts;
    rescan();
}

void linphoneSocketWatch::rescan()
{
    // Connections are watched only where they can be checked before each wait.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    std::map<int, socketKind> found;
    std::set<int> listening;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (dirent* item = readdir(folder)) {
            bool ok = false;
            // The entries "." and ".." are no numbers and fall out here; the descriptor of the
            // listing itself is skipped too.
            const int fd = QByteArray(item->d_name).toInt(&ok);
            if (!ok || fd == dirfd(folder))
                continue;
            const socketPorts ports = socketPorts::of(fd);
            if (!ports.inet)
                continue;
            // No remote port means a datagram socket without a peer or a listening one. With local
            // port 5060 and server port 5061, a UDP socket on 5060 is taken here, and a TCP
            // connection from 40000 to 5061 in the branch below.
            if (ports.remote == 0 && m_localPorts.count(ports.local)) {
                found[fd] = socketKind{};
                if (!ports.datagram)
                    listening.insert(fd);
            } else if (dispatcher && ports.remote != 0 && !ports.datagram
                       && (m_localPorts.count(ports.local) || m_serverPorts.count(ports.remote))) {
                struct stat identity{};
                // A descriptor that cannot be identified is left out, as verify() could not check
                // it.
                if (fstat(fd, &identity) == 0)
                    found[fd] = socketKind{true, identity.st_dev, identity.st_ino};
            }
        }
        closedir(folder);
    }
    // Leaves only new sockets in found. Watched 7 and 9, found 9 and 12: 7 is retired, 9 keeps its
    // notifier if its kind is unchanged, and 12 is added below. A reused number with another
    // identity is retired and added afresh.
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        const auto now = found.find(it->first);
        if (now != found.end() && now->second == it->second.kind) {
            found.erase(now);
            ++it;
        } else {
            retire(it->second);
            it = m_watched.erase(it);
        }
    }
    for (const auto& [fd, kind] : found)
        add(fd, kind, listening.count(fd) > 0);
    const bool connections = std::any_of(m_watched.cbegin(), m_watched.cend(),
                                         [](const auto& w) { return w.second.kind.connection; });
    // Connected once and kept until clear(). The dispatcher is not null here, because connections
    // are found only when there is one.
    if (connections && !m_beforeWait) {
        m_beforeWait = std::make_unique<QObject>();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_beforeWait.get(), [this] { verify(); });
    }
}

void linphoneSocketWatch::add(int fd, const socketKind& kind, bool listening)
{
    watched& entry = m_watched[fd];
    entry.kind = kind;
    entry.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // A listening socket wakes the loop when a peer connects: the library
    // accepts it in that turn, and its connection is watched from then on.
    QObject::connect(entry.notifier.get(), &QSocketNotifier::activated, entry.notifier.get(), [this, listening] {
        // The library has its turn first, so that an accepted connection is already among the
        // descriptors when rescan() lists them.
        m_onData();
        if (listening)
            rescan();
    });
}

// A notifier may be the one whose signal is being delivered: it stops
// watching now and goes at the loop's next turn.
void linphoneSocketWatch::retire(watched& entry)
{
    entry.notifier->setEnabled(false);
    // Ownership passes to the event loop; the callers erase the emptied entry right after.
    entry.notifier.release()->deleteLater();
}

void linphoneSocketWatch::verify()
{
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        struct stat identity{};
        const socketKind& kind = it->second.kind;
        // Sockets without a connection always count as the same. For a connection, a failed fstat
        // means the descriptor was closed, and another inode means the number now belongs to
        // something else.
        const bool same = !kind.connection
                          || (fstat(it->first, &identity) == 0 && identity.st_dev == kind.device
                              && identity.st_ino == kind.inode);
        if (same) {
            ++it;
        } else {
            retire(it->second);
            it = m_watched.erase(it);
        }
    }
}

void linphoneSocketWatch::clear()
{
    // Cuts the link to verify() before the table is emptied. The notifiers are destroyed at once
    // here, and the port sets stay for a later rescan().
    m_beforeWait.reset();
    m_watched.clear();
}

} // namespace zuv::engine
