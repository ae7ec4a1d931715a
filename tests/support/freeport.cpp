#include "tests/support/freeport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Plain sockets: Qt's need an application object, which the caller has not
// made yet.
namespace {

constexpr int attempts = 50;

// A socket of that type bound to the loopback port (0: any); -1 when taken.
int bindLoopback(int type, quint16 port)
{
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// A port the system picks for type, also free for otherType at port + offset.
quint16 freePortWith(int type, int otherType, int offset)
{
    for (int i = 0; i < attempts; ++i) {
        const int fd = bindLoopback(type, 0);
        if (fd < 0)
            return 0;
        const quint16 port = boundPort(fd);
        const int other = port && port + offset <= 65535 ? bindLoopback(otherType, quint16(port + offset)) : -1;
        ::close(fd);
        if (other >= 0) {
            ::close(other);
            return port;
        }
    }
    return 0;
}

} // namespace

quint16 freeLoopbackPort()
{
    const int fd = bindLoopback(SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    const quint16 port = boundPort(fd);
    ::close(fd);
    return port;
}

quint16 freeLoopbackSipPort()
{
    return freePortWith(SOCK_DGRAM, SOCK_STREAM, 0);
}

quint16 freeLoopbackRtpPort()
{
    return freePortWith(SOCK_DGRAM, SOCK_DGRAM, 2);
}
