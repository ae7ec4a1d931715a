/*
 * Replaces the hidraw system calls with ones served by a simulator program in a folder. Opening a
 * node connects a control socket and receives a data socket over it; the caller gets the data
 * socket as its descriptor, and the nodes map leads from it back to the control line for ioctl and
 * close. Reports travel on the data socket, while ioctl requests travel on the control line. The
 * map has its own lock, and each node has another that keeps a request and its answer together.
 */
#include "hidrawsimulator.h"
#include "platform.h"
#include "transportlog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// An answer that does not come within this long fails the call, so a hung
// simulator cannot hang the library.
constexpr time_t answerSeconds = 5;

// One open node: its control line, one exchange at a time.
struct openNode {
    int control = -1;
    std::mutex exchange;
};

// folder is written once, while hidraw_simulator_ops makes its choice, and read without the lock
// afterwards; lock guards only nodes, which is keyed by data descriptor.
struct simulator {
    std::string folder;
    std::mutex lock;
    std::map<int, std::shared_ptr<openNode>> nodes;
};

simulator& simulated()
{
    static simulator state;
    return state;
}

// The shared pointer keeps the node alive for an ioctl that is under way when simulatedClose drops
// the map's entry.
std::shared_ptr<openNode> nodeOf(int fd)
{
    std::lock_guard guard(simulated().lock);
    const auto found = simulated().nodes.find(fd);
    return found == simulated().nodes.end() ? nullptr : found->second;
}

std::string inFolder(const char* path)
{
    return simulated().folder + (path ? path : "");
}

int failWith(int error)
{
    errno = error;
    return -1;
}

int connectTo(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return failWith(ENAMETOOLONG);
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_SEQPACKET keeps message boundaries, so one send is one request and one receive is one
    // whole answer.
    const int control = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (control < 0)
        return -1;
    const timeval limit{answerSeconds, 0};
    setsockopt(control, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(control, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(control, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        const int error = errno == ECONNREFUSED ? ENOENT : errno;
        ::close(control);
        return failWith(error);
    }
    return control;
}

// The open answer and the data socket passed with it.
int receiveNode(int control)
{
    hidraw_simulator_answer answer{};
    iovec part{&answer, sizeof answer};
    alignas(cmsghdr) char room[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = room;
    message.msg_controllen = sizeof room;
    if (::recvmsg(control, &message, MSG_CMSG_CLOEXEC) != ssize_t(sizeof answer))
        return failWith(errno ? errno : EIO);
    int fd = -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    // fd stays -1 unless exactly one descriptor came with the answer.
    if (header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS
        && header->cmsg_len == CMSG_LEN(sizeof(int)))
        memcpy(&fd, CMSG_DATA(header), sizeof fd);
    if (answer.result < 0 || fd < 0) {
        // A refusal that still carries a descriptor must close it, or it would leak.
        if (fd >= 0)
            ::close(fd);
        return failWith(answer.result < 0 && answer.error > 0 ? answer.error : EIO);
    }
    return fd;
}

int simulatedOpen(const char* path, int flags)
{
    const int control = connectTo(inFolder(path));
    if (control < 0)
        return -1;
    const hidraw_simulator_request request{HIDRAW_SIMULATOR_OPEN, flags, 0};
    const int fd = ::send(control, &request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request)
                       ? receiveNode(control)
                       : -1;
    if (fd < 0) {
        const int error = errno;
        ::close(control);
        return failWith(error);
    }
    auto node = std::make_shared<openNode>();
    node->control = control;
    std::lock_guard guard(simulated().lock);
    simulated().nodes[fd] = std::move(node);
    return fd;
}

int simulatedClose(int fd)
{
    std::shared_ptr<openNode> node;
    {
        std::lock_guard guard(simulated().lock);
        // The entry goes before the descriptor is closed: once closed, its number can be handed to
        // a new open, whose entry would then be the one erased.
        const auto found = simulated().nodes.find(fd);
        if (found != simulated().nodes.end()) {
            node = found->second;
            simulated().nodes.erase(found);
        }
    }
    if (node) {
        // Waits for an exchange in progress, so the control line is not closed under it.
        std::lock_guard exchange(node->exchange);
        ::close(node->control);
    }
    return ::close(fd);
}

// A gone simulator reads as a gone headset.
ssize_t simulatedWrite(int fd, const void* buffer, size_t size)
{
    if (!nodeOf(fd))
        return ::write(fd, buffer, size);
    // MSG_NOSIGNAL turns a broken connection into EPIPE; without it SIGPIPE could end the host
    // process.
    const ssize_t sent = ::send(fd, buffer, size, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EPIPE || errno == ECONNRESET))
        return failWith(ENODEV);
    return sent;
}

// Sends the argument's bytes whatever the request's direction, and copies the answer's bytes back
// only on success. For a 256-byte argument the request is 16 + 256 = 272 bytes and the answer 8 +
// 256 = 264.
int simulatedIoctl(int fd, unsigned long request, void* argument)
{
    const std::shared_ptr<openNode> node = nodeOf(fd);
    if (!node)
        return ::ioctl(fd, request, argument);
    const size_t size = _IOC_SIZE(request);
    if (size > HIDRAW_SIMULATOR_MAX_ARGUMENT || (size > 0 && !argument))
        return failWith(EINVAL);
    std::vector<char> message(sizeof(hidraw_simulator_request) + size);
    const hidraw_simulator_request head{HIDRAW_SIMULATOR_IOCTL, 0, request};
    memcpy(message.data(), &head, sizeof head);
    if (size > 0)
        memcpy(message.data() + sizeof head, argument, size);
    std::vector<char> reply(sizeof(hidraw_simulator_answer) + size);
    // Held from send to receive, so that two threads cannot take each other's answers.
    std::lock_guard exchange(node->exchange);
    if (::send(node->control, message.data(), message.size(), MSG_NOSIGNAL) != ssize_t(message.size()))
        return failWith(errno == EPIPE || errno == ECONNRESET ? ENODEV : errno);
    const ssize_t got = ::recv(node->control, reply.data(), reply.size(), 0);
    if (got == 0)
        return failWith(ENODEV);
    if (got != ssize_t(reply.size()))
        return failWith(got < 0 ? errno : EIO);
    hidraw_simulator_answer answer{};
    memcpy(&answer, reply.data(), sizeof answer);
    if (answer.result < 0)
        return failWith(answer.error > 0 ? answer.error : EIO);
    if (size > 0)
        memcpy(argument, reply.data() + sizeof answer, size);
    return answer.result;
}

int simulatedListDirectory(const char* path, hidraw_entry_callback entry, void* context)
{
    // The system table is named directly, because the current one is this simulator and would call
    // back into here.
    return hidraw_system_ops()->list_directory(inFolder(path).c_str(), entry, context);
}

ssize_t simulatedReadFile(const char* path, char* buffer, size_t size)
{
    return hidraw_system_ops()->read_file(inFolder(path).c_str(), buffer, size);
}

const hidraw_ops simulatedOps{simulatedOpen,         simulatedClose, ::read, simulatedWrite, ::poll, simulatedIoctl,
                              simulatedListDirectory, simulatedReadFile};

} // namespace

const hidraw_ops* hidraw_simulator_ops(void)
{
    static const hidraw_ops* chosen = [] {
        const char* folder = getenv(HIDRAW_SIMULATOR_VARIABLE);
        if (!folder || !*folder)
            return static_cast<const hidraw_ops*>(nullptr);
        // The literal's size, 15 with its terminator, is the room kept for a node's name; with
        // Linux's 108-byte sun_path a folder of up to 93 characters passes.
        if (strlen(folder) + sizeof "/dev/hidraw999" > sizeof(sockaddr_un::sun_path)) {
            transport_log(OS_LOG_ERROR, "The headset simulator's folder %s is too long for its sockets", folder);
            return static_cast<const hidraw_ops*>(nullptr);
        }
        simulated().folder = folder;
        transport_log(OS_LOG_INFO, "Headsets are simulated in %s", folder);
        return &simulatedOps;
    }();
    return chosen;
}
