/*
 * Asks the kernel through SO_PEERCRED for the user id at a socket's other end; a failed query
 * counts as no match.
 */
#include "base/socketpeer.h"

#include <sys/socket.h>

namespace zuv {

bool socketPeer::isUser(qintptr descriptor, uid_t user)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return size == sizeof(credentials) && credentials.uid == user;
}

} // namespace zuv
