/*
 * Reads from a socket descriptor whether it is an IP socket, whether it carries datagrams, and its
 * two ports. What the system cannot tell keeps its default of false or 0.
 */
#include "sip/engine/socketports.h"

#include <netinet/in.h>

namespace zuv::engine {

int socketPorts::portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

socketPorts socketPorts::of(int fd)
{
    socketPorts ports;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return ports;
    // Other families, such as Unix sockets, have no port, so inet stays false.
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6)
        return ports;
    ports.inet = true;
    ports.local = portOf(address);
    int type = 0;
    socklen_t typeLength = sizeof type;
    ports.datagram = getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_DGRAM;
    // getsockname wrote its result's size into length, so it is set back to the full buffer.
    length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        ports.remote = portOf(address);
    return ports;
}

} // namespace zuv::engine
