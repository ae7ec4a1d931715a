/*
 * Serves kitControl over a local socket, one reply line per request line. Starting clears a
 * leftover socket file, binds and listens, then launches a thread that polls a wake pipe, the
 * listener and the connected clients together. Received bytes gather per client until a line is
 * complete. While the thread runs, the client list is its alone; stopping writes to the pipe,
 * joins the thread and only then closes the descriptors.
 */
#include "kitcontrolserver.h"

#include "kitcontrol.h"

#include <QLoggingCategory>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcKitControl, "zuv.kit.control")

namespace zuv {

namespace {

bool socketAddress(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for a closing zero byte, which the memset above has put in place.
    // With Linux's 108-byte sun_path, 107 bytes are the longest path that fits.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // Marking the descriptor closed makes a second call harmless; the number may by then belong to
    // another open file.
    fd = -1;
}

} // namespace

kitControlServer::kitControlServer(kitControl& control)
    : m_control(control)
{
}

kitControlServer::~kitControlServer()
{
    stop();
}

QString kitControlServer::defaultPath(const QString& vendor)
{
    const QString path = qEnvironmentVariable("ZUV_KIT_CONTROL");
    if (!path.isEmpty())
        return path;
    // Qt's runtime folder: $XDG_RUNTIME_DIR, else a user-only folder it
    // makes in the temporary folder, so that a session without the
    // variable still has a control.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/zuv-kit-") + vendor;
}

bool kitControlServer::start(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address;
    if (!socketAddress(name, address)) {
        qCWarning(lcKitControl) << "no usable control path:" << path;
        return false;
    }
    // bind fails when a file exists at the path, even one left behind by a process that has ended.
    if (!clearStale(name))
        return false;
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The socket is born user-only: no moment in which another user may connect.
    if (m_listener < 0 || ::fchmod(m_listener, S_IRUSR | S_IWUSR) != 0
        || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        qCWarning(lcKitControl) << "cannot bind the control socket" << path << std::strerror(errno);
        closeFd(m_listener);
        return false;
    }
    struct stat info;
    if (::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::stat(name.constData(), &info) != 0
        || ::listen(m_listener, maxClients) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        qCWarning(lcKitControl) << "cannot listen on the control socket" << path << std::strerror(errno);
        ::unlink(name.constData());
        closeFd(m_listener);
        return false;
    }
    // Device and inode number together identify the socket file, so that stop can tell it from a
    // later file of the same name.
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_path = path;
    // The thread comes last, because it reads the listener and the pipe without a lock.
    m_thread = std::thread(&kitControlServer::run, this);
    return true;
}

void kitControlServer::stop()
{
    // Without a running thread there is nothing to undo: a start that failed has already closed
    // its listener.
    if (!m_thread.joinable())
        return;
    const char byte = 0;
    // The byte makes the pipe readable, which ends the poll in run; a write interrupted by a
    // signal is tried again.
    while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    for (client& peer : m_clients)
        closeFd(peer.fd);
    m_clients.clear();
    closeFd(m_listener);
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
    // Only the socket this server made goes; another one in its place stays.
    const QByteArray name = m_path.toLocal8Bit();
    struct stat info;
    // lstat looks at the path itself, so a symbolic link put there does not pass for the socket it
    // points to.
    if (::lstat(name.constData(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
        ::unlink(name.constData());
    m_path.clear();
}

bool kitControlServer::clearStale(const QByteArray& path)
{
    struct stat info;
    // Nothing at the path is the normal case; failing to look for another reason counts as not
    // usable.
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
        qCWarning(lcKitControl) << "the control path is taken by something else:" << path;
        return false;
    }
    sockaddr_un address;
    socketAddress(path, address);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A connection attempt tells a live socket from a leftover one: success means somebody
    // listens, ECONNREFUSED that nobody does. Any other failure leaves the file alone.
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // errno is read before the probe is closed, since close may change it.
    const bool refused = !live && errno == ECONNREFUSED;
    if (probe >= 0)
        ::close(probe);
    if (!refused) {
        qCWarning(lcKitControl) << "another kit listens on" << path;
        return false;
    }
    return ::unlink(path.constData()) == 0;
}

void kitControlServer::run()
{
    for (;;) {
        // Rebuilt on each pass, with the pipe at 0, the listener at 1 and client i at i + 2, so
        // client 0 is entry 2.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const client& peer : m_clients)
            fds.push_back({peer.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(lcKitControl) << "control socket poll failed:" << std::strerror(errno);
            return;
        }
        // A stop comes before waiting requests, and the byte stays unread because the loop ends
        // here.
        if (fds[0].revents)
            return;
        // Clients first: accepting changes the list the poll entries follow.
        for (size_t i = m_clients.size(); i-- > 0;) {
            // Going from last to first keeps the other positions right: erasing client 2 leaves
            // clients 0 and 1 at entries 2 and 3. Any event counts, so a client that hung up is
            // read as well and dropped at end of file.
            if (fds[i + 2].revents && !serve(m_clients[i])) {
                closeFd(m_clients[i].fd);
                m_clients.erase(m_clients.begin() + qsizetype(i));
            }
        }
        if (fds[1].revents & POLLIN)
            accept();
    }
}

void kitControlServer::accept()
{
    int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    ucred peer;
    socklen_t length = sizeof peer;
    // The kernel supplies the peer's user id, so this check does not depend on the file's
    // permissions.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
        qCWarning(lcKitControl) << "refused a control client of another user";
        closeFd(fd);
        return;
    }
    // With eight clients connected, a ninth gets an error line and is closed.
    if (m_clients.size() >= size_t(maxClients)) {
        reply(fd, QByteArrayLiteral("{\"error\":\"too many control clients\"}\n"));
        closeFd(fd);
        return;
    }
    // A client that stops reading cannot hold the control up for long.
    const timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    m_clients.push_back({fd, {}});
}

bool kitControlServer::serve(client& peer)
{
    char buffer[4096];
    const ssize_t count = ::read(peer.fd, buffer, sizeof buffer);
    // An interrupted or empty-handed read keeps the client; the next poll reports it again.
    if (count < 0)
        return errno == EINTR || errno == EAGAIN;
    if (count == 0)
        return false;
    peer.pending.append(buffer, count);
    // One read may bring several lines or part of one. Of "a\nb\nc", the lines a and b are
    // answered and c waits for its line break.
    for (qsizetype end = peer.pending.indexOf('\n'); end >= 0; end = peer.pending.indexOf('\n')) {
        // Trimming also removes a carriage return, and blank lines get no reply.
        const QByteArray line = peer.pending.left(end).trimmed();
        peer.pending.remove(0, end + 1);
        if (!line.isEmpty() && !reply(peer.fd, m_control.answer(line)))
            return false;
    }
    // Only the unfinished rest is measured here, as complete lines have been taken out: 65536
    // bytes may wait, one more drops the client.
    if (peer.pending.size() > maxLine) {
        reply(peer.fd, QByteArrayLiteral("{\"error\":\"line too long\"}\n"));
        return false;
    }
    return true;
}

bool kitControlServer::reply(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // by default end the process.
        const ssize_t count = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        // A send that runs into the one-second timeout with nothing sent also lands here, and the
        // client is dropped.
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

} // namespace zuv
