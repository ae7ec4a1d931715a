#pragma once

#include <QString>

namespace zuv::engine {

// A registrar or outbound proxy an account talks to: the host of its
// address, a name or an IP address, and its port.
struct sipServer
{
    QString host;
    // 0 when the address names none: the server's records choose it.
    int port = 0;

    bool operator==(const sipServer&) const = default;
};

} // namespace zuv::engine
