#include "sip/engine/linphonesocketwatch.h"

#include "base/logger.h"

#include <QByteArray>
#include <QAbstractEventDispatcher>
#include <QHostInfo>
#include <QSocketNotifier>

#include <algorithm>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace zuv::engine {

namespace {

const QString watchModule = QStringLiteral("class zuv::engine::linphoneEndpoint");

// Datagrams the gate looks at per turn before the library reads the next one.
constexpr int screenedPerTurn = 256;
// A refusal of a kind is logged the first time and then every this many times.
constexpr int refusalsPerLog = 100;

// The local and the remote port of a socket; 0 where there is none.
struct socketPorts
{
    bool inet = false;
    bool datagram = false;
    int local = 0;
    int remote = 0;
};

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

socketPorts portsOf(int fd)
{
    socketPorts ports;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return ports;
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6)
        return ports;
    ports.inet = true;
    ports.local = portOf(address);
    int type = 0;
    socklen_t typeLength = sizeof type;
    ports.datagram = getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_DGRAM;
    length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        ports.remote = portOf(address);
    return ports;
}

} // namespace

linphoneSocketWatch::linphoneSocketWatch(std::function<void()> onData, std::function<bool()> slotFree,
                                         std::function<void(const QByteArray&)> endCall)
    : m_onData(std::move(onData))
    , m_slotFree(std::move(slotFree))
    , m_endCall(std::move(endCall))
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
    m_datagramSockets.clear();
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (dirent* item = readdir(folder)) {
            bool ok = false;
            const int fd = QByteArray(item->d_name).toInt(&ok);
            if (!ok || fd == dirfd(folder))
                continue;
            const socketPorts ports = portsOf(fd);
            if (!ports.inet)
                continue;
            if (ports.remote == 0 && m_localPorts.count(ports.local)) {
                found[fd] = socketKind{};
                if (ports.datagram)
                    m_datagramSockets.insert(fd);
                else
                    listening.insert(fd);
            } else if (dispatcher && ports.remote != 0 && !ports.datagram
                       && (m_localPorts.count(ports.local) || m_serverPorts.count(ports.remote))) {
                struct stat identity{};
                if (fstat(fd, &identity) == 0)
                    found[fd] = socketKind{true, identity.st_dev, identity.st_ino};
            }
        }
        closedir(folder);
    }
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
    entry.notifier.release()->deleteLater();
}

void linphoneSocketWatch::verify()
{
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        struct stat identity{};
        const socketKind& kind = it->second.kind;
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
    m_beforeWait.reset();
    m_watched.clear();
    m_datagramSockets.clear();
    trust({});
}

void linphoneSocketWatch::trust(const std::vector<sipServer>& servers)
{
    if (servers == m_servers)
        return;
    m_servers = servers;
    m_trusted.clear();
    // Answers of look-ups for servers no longer trusted are not taken.
    m_lookups = std::make_unique<QObject>();
    for (const sipServer& server : servers) {
        const QHostAddress literal(server.host);
        if (!literal.isNull()) {
            addTrusted({literal}, server.port);
            continue;
        }
        const int port = server.port;
        QHostInfo::lookupHost(server.host, m_lookups.get(), [this, port](const QHostInfo& found) {
            if (found.error() != QHostInfo::NoError)
                logger::instance()->warning(watchModule, QStringLiteral("the SIP server's name could not be looked "
                                                                        "up: requests from it are refused"));
            addTrusted(found.addresses(), port);
        });
    }
}

void linphoneSocketWatch::addTrusted(const QList<QHostAddress>& addresses, int port)
{
    for (const QHostAddress& address : addresses)
        m_trusted.push_back(trustedSource{address, port});
}

bool linphoneSocketWatch::fromServer(const sockaddr_storage& source) const
{
    QHostAddress address(reinterpret_cast<const sockaddr*>(&source));
    // A dual-stack socket gives IPv4 peers as mapped IPv6 addresses.
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(ipv4);
    const int port = portOf(source);
    return std::any_of(m_trusted.cbegin(), m_trusted.cend(), [&](const trustedSource& trusted) {
        return trusted.address.isEqual(address) && (trusted.port == 0 || trusted.port == port);
    });
}

bool linphoneSocketWatch::screen()
{
    bool screened = true;
    for (int fd : m_datagramSockets)
        screened = screen(fd) && screened;
    return screened;
}

bool linphoneSocketWatch::screen(int fd)
{
    for (int i = 0; i < screenedPerTurn; ++i) {
        sockaddr_storage source{};
        socklen_t length = sizeof source;
        const ssize_t size = recvfrom(fd, m_datagram.data(), m_datagram.size(), MSG_PEEK | MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&source), &length);
        if (size < 0)
            return true;
        const sipRequestGate::verdict verdict =
            m_gate.screen(QByteArray(m_datagram.data(), size), m_slotFree(), fromServer(source));
        if (verdict.pass)
            return true;
        recv(fd, m_datagram.data(), m_datagram.size(), MSG_DONTWAIT);
        if (!verdict.answer.isEmpty()
            && sendto(fd, verdict.answer.constData(), static_cast<size_t>(verdict.answer.size()), MSG_DONTWAIT,
                      reinterpret_cast<sockaddr*>(&source), length) < 0)
            logger::instance()->warning(watchModule, QStringLiteral("a refusal could not be sent"));
        noteRefusal(verdict);
        if (!verdict.endCall.isEmpty())
            m_endCall(verdict.endCall);
    }
    return false;
}

void linphoneSocketWatch::noteRefusal(const sipRequestGate::verdict& verdict)
{
    if (verdict.status == 0 && verdict.dropped.isEmpty())
        return;
    const QString what = verdict.status != 0 ? QString::number(verdict.status) : QString::fromLatin1(verdict.dropped);
    const QString kind = QString::fromLatin1(verdict.method) + QLatin1Char(' ') + what;
    const int count = ++m_refusals[kind];
    if (count == 1 || count % refusalsPerLog == 0)
        logger::instance()->warning(watchModule,
                                    QStringLiteral("refused: %1 (%2 so far)").arg(kind).arg(count));
}

} // namespace zuv::engine
