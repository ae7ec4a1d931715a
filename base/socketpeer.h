#pragma once

#include <QtGlobal>

#include <sys/types.h>

namespace zuv {

// Who is at the other end of a local (Unix domain) socket, as the kernel
// recorded it when the peer connected or listened.
class socketPeer
{
public:
    // True only when the peer's user id is user; false for another user
    // and for a descriptor whose peer cannot be told.
    static bool isUser(qintptr descriptor, uid_t user);
};

} // namespace zuv
