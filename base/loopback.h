#pragma once

#include <QString>
#include <QUrl>

namespace zuv {

// The one rule for transports that can run without TLS: plain text only to
// this machine (the local platform stand-in, tests, demos), never across a
// network. Every address the program sends to or trusts passes through it.
class loopback
{
public:
    // The secure scheme and its plain-text twin of one kind of transport.
    enum class transport { web, socket };

    // "localhost" in any letter case, or a loopback address (127.0.0.0/8, ::1).
    static bool isLoopbackHost(const QString& host);
    // A valid URL with a host and the transport's secure scheme (https, wss),
    // or its plain one (http, ws) to a loopback host.
    static bool securedOrLoopback(const QUrl& url, transport kind = transport::web);
};

} // namespace zuv
