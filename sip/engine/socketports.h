#pragma once

#include <sys/socket.h>

namespace zuv::engine {

// The local and the remote port of a socket, as the engine tells its SIP
// sockets apart; 0 where there is none.
struct socketPorts
{
    bool inet = false;
    bool datagram = false;
    int local = 0;
    int remote = 0;

    static socketPorts of(int fd);
    static int portOf(const sockaddr_storage& address);
};

} // namespace zuv::engine
