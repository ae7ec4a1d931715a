#include "sip/engine/sipreadscreen.h"

#include "base/logger.h"

#include <QHostInfo>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace zuv::engine {

namespace {

const QString screenModule = QStringLiteral("class zuv::engine::linphoneEndpoint");

// What the library reads in place of a refused datagram.
const QByteArray keepAlive = QByteArrayLiteral("\r\n\r\n");
// A refusal of a kind is logged the first time and then every this many times.
constexpr int refusalsPerLog = 100;

// Line breaks between messages: nothing of SIP, and the library skips them.
bool isKeepAlive(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == '\r' || c == '\n'; });
}

// The library skips line breaks before a start line: the gate judges a
// datagram as the library will read it. Only bytes that are exactly one
// message pass the gate, so nothing of a datagram stays in the library's
// buffer to join the next one from that source.
QByteArray withoutLeadingBreaks(const QByteArray& datagram)
{
    qsizetype start = 0;
    while (start < datagram.size() && (datagram[start] == '\r' || datagram[start] == '\n'))
        ++start;
    return datagram.mid(start);
}

} // namespace

sipReadScreen::sipReadScreen(std::function<bool()> slotFree)
    : m_slotFree(std::move(slotFree))
{
}

sipReadScreen::~sipReadScreen() = default;

void sipReadScreen::watch(const std::set<int>& localPorts, const std::set<int>& serverPorts)
{
    const std::lock_guard guard(m_lock);
    m_localPorts = localPorts;
    m_serverPorts = serverPorts;
}

void sipReadScreen::clear()
{
    trust({});
    const std::lock_guard guard(m_lock);
    m_localPorts.clear();
    m_serverPorts.clear();
    m_connections.clear();
    m_tlsSessions.clear();
    m_endedCalls.clear();
}

void sipReadScreen::trust(const std::vector<sipServer>& servers)
{
    if (servers == m_servers)
        return;
    m_servers = servers;
    {
        const std::lock_guard guard(m_lock);
        m_trusted.clear();
    }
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
                logger::instance()->warning(screenModule, QStringLiteral("the SIP server's name could not be looked "
                                                                         "up: requests from it are refused"));
            addTrusted(found.addresses(), port);
        });
    }
}

void sipReadScreen::addTrusted(const QList<QHostAddress>& addresses, int port)
{
    const std::lock_guard guard(m_lock);
    for (const QHostAddress& address : addresses)
        m_trusted.push_back(trustedSource{address, port});
}

std::vector<QByteArray> sipReadScreen::takeEndedCalls()
{
    const std::lock_guard guard(m_lock);
    return std::exchange(m_endedCalls, {});
}

bool sipReadScreen::fromServer(const sockaddr_storage& source) const
{
    QHostAddress address(reinterpret_cast<const sockaddr*>(&source));
    // A dual-stack socket gives IPv4 peers as mapped IPv6 addresses.
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(ipv4);
    const int port = socketPorts::portOf(source);
    return std::any_of(m_trusted.cbegin(), m_trusted.cend(), [&](const trustedSource& trusted) {
        return trusted.address.isEqual(address) && (trusted.port == 0 || trusted.port == port);
    });
}

bool sipReadScreen::isSipDatagramSocket(int fd) const
{
    const socketPorts ports = socketPorts::of(fd);
    const std::lock_guard guard(m_lock);
    return ports.inet && ports.datagram && m_localPorts.count(ports.local) > 0;
}

bool sipReadScreen::isSipStream(const socketPorts& ports) const
{
    return ports.inet && !ports.datagram && ports.remote != 0
           && (m_localPorts.count(ports.local) > 0 || m_serverPorts.count(ports.remote) > 0);
}

bool sipReadScreen::isSipStreamSocket(int fd)
{
    const std::lock_guard guard(m_lock);
    return connectionOf(fd) != nullptr;
}

void sipReadScreen::noteTlsSession(const void* session, int fd)
{
    const std::lock_guard guard(m_lock);
    m_tlsSessions[session] = fd;
}

int sipReadScreen::tlsSocket(const void* session)
{
    const std::lock_guard guard(m_lock);
    const auto found = m_tlsSessions.find(session);
    if (found == m_tlsSessions.end())
        return -1;
    const int fd = found->second;
    return connectionOf(fd) ? fd : -1;
}

std::optional<QByteArray> sipReadScreen::judge(const QByteArray& message, bool trusted,
                                               const std::function<void(const QByteArray&)>& answer)
{
    ++m_tally.screened;
    const sipRequestGate::verdict verdict = m_gate.screen(message, m_slotFree(), trusted);
    if (verdict.pass) {
        QByteArray bytes = verdict.message;
        ++m_tally.passed;
        m_tally.passedBytes += bytes.size();
        return bytes;
    }
    if (!verdict.answer.isEmpty())
        answer(verdict.answer);
    noteRefusal(verdict);
    if (!verdict.endCall.isEmpty())
        m_endedCalls.push_back(verdict.endCall);
    return std::nullopt;
}

// The library looks at where the next datagram comes from (without the
// screen: it reads no bytes then) and reads it through the channel of that
// source, which takes a failed read for a broken channel. So this read takes
// exactly that datagram, and one the gate refuses reads as a keep-alive,
// which the library skips.
ssize_t sipReadScreen::readDatagram(int fd, void* buffer, size_t length, sockaddr* source, socklen_t* sourceLength,
                                    const datagramRead& read)
{
    const std::lock_guard guard(m_lock);
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    const ssize_t size = read(m_datagram.data(), m_datagram.size(), reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (size < 0)
        return size;
    const auto answer = [&](const QByteArray& refusal) {
        if (sendto(fd, refusal.constData(), static_cast<size_t>(refusal.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<sockaddr*>(&from), fromLength)
            < 0)
            logger::instance()->warning(screenModule, QStringLiteral("a refusal could not be sent"));
    };
    // An empty datagram would read as a closed channel.
    const QByteArray message = withoutLeadingBreaks(QByteArray(m_datagram.data(), size));
    if (message.isEmpty())
        ++m_tally.screened;
    const auto passed = message.isEmpty() ? std::nullopt : judge(message, fromServer(from), answer);
    if (!passed)
        m_tally.passedBytes += keepAlive.size();
    const QByteArray& bytes = passed ? *passed : keepAlive;
    const size_t handed = std::min(length, static_cast<size_t>(bytes.size()));
    std::memcpy(buffer, bytes.constData(), handed);
    if (source && sourceLength) {
        std::memcpy(source, &from, std::min(*sourceLength, fromLength));
        *sourceLength = fromLength;
    }
    m_tally.handedBytes += static_cast<qint64>(handed);
    return static_cast<ssize_t>(handed);
}

// A connection is told by its ports when it is first read and known by its
// identity from then on: a peer gone may leave it without a peer address.
sipReadScreen::connection* sipReadScreen::connectionOf(int fd)
{
    struct stat identity{};
    if (fstat(fd, &identity) != 0)
        return nullptr;
    const auto found = m_connections.find(fd);
    if (found != m_connections.end() && found->second.device == identity.st_dev
        && found->second.inode == identity.st_ino)
        return &found->second;
    // The descriptor stands for another socket now.
    forget(fd);
    if (!isSipStream(socketPorts::of(fd)))
        return nullptr;
    connection& made = m_connections[fd];
    made.device = identity.st_dev;
    made.inode = identity.st_ino;
    socklen_t length = sizeof made.peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&made.peer), &length) != 0)
        made.peer = {};
    return &made;
}

void sipReadScreen::forget(int fd)
{
    m_connections.erase(fd);
    std::erase_if(m_tlsSessions, [fd](const auto& session) { return session.second == fd; });
}

// The library's buffer takes what it asked for: the room left in it less
// the bytes of a message begun. Screened messages are never longer than
// what they were read as, so what a read completes fits, and nothing
// screened waits for a read that only data on the socket would bring.
sipReadScreen::streamResult sipReadScreen::readStream(int fd, void* buffer, size_t length, const streamRead& read,
                                                      const streamWrite& answer)
{
    std::unique_lock guard(m_lock);
    connection* c = connectionOf(fd);
    if (!c)
        return {streamResult::kind::broken};
    if (!c->pending.isEmpty())
        return deliver(*c, buffer, length);
    const qsizetype room = static_cast<qsizetype>(length) - c->framed;
    if (room <= 0) {
        forget(fd);
        return {streamResult::kind::broken};
    }
    // A TLS read comes back here for the record layer's own reads.
    guard.unlock();
    const ssize_t size = read(buffer, static_cast<size_t>(room));
    const int readError = errno;
    guard.lock();
    c = connectionOf(fd);
    if (size == 0 || !c) {
        forget(fd);
        return {streamResult::kind::end};
    }
    if (size < 0) {
        errno = readError;
        return {streamResult::kind::failed, 0, size};
    }
    c->framer.append(static_cast<const char*>(buffer), size);
    c->framed += size;
    const bool trusted = fromServer(c->peer);
    while (const std::optional<QByteArray> message = c->framer.next()) {
        c->framed = std::max<qsizetype>(0, c->framed - message->size());
        if (isKeepAlive(*message))
            c->pending += *message;
        else if (const auto passed = judge(*message, trusted, answer))
            c->pending += *passed;
    }
    if (c->framer.broken()) {
        logger::instance()->warning(screenModule, QStringLiteral("a SIP connection that cannot be read as messages "
                                                                 "is closed"));
        forget(fd);
        return {streamResult::kind::broken};
    }
    return deliver(*c, buffer, length);
}

sipReadScreen::streamResult sipReadScreen::deliver(connection& c, void* buffer, size_t length)
{
    if (c.pending.isEmpty())
        return {streamResult::kind::nothing};
    const qsizetype size = std::min(static_cast<qsizetype>(length), c.pending.size());
    std::memcpy(buffer, c.pending.constData(), static_cast<size_t>(size));
    c.pending.remove(0, size);
    m_tally.handedBytes += size;
    return {streamResult::kind::data, size};
}

void sipReadScreen::noteRefusal(const sipRequestGate::verdict& verdict)
{
    if (verdict.status == 0 && verdict.dropped.isEmpty())
        return;
    const QString what = verdict.status != 0 ? QString::number(verdict.status) : QString::fromLatin1(verdict.dropped);
    const QString kind = QString::fromLatin1(verdict.method) + QLatin1Char(' ') + what;
    const int count = ++m_refusals[kind];
    if (count == 1 || count % refusalsPerLog == 0)
        logger::instance()->warning(screenModule, QStringLiteral("refused: %1 (%2 so far)").arg(kind).arg(count));
}

} // namespace zuv::engine
