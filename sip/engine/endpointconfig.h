#pragma once

#include <QString>

namespace zuv::engine {

enum class transportType { udp, tcp, tls };

// How a TLS transport checks the server. Verification is on unless a test
// switches it off; rootCaFile adds a CA of its own to the system's store.
struct tlsSettings
{
    QString rootCaFile;
    bool verifyServer = true;
    bool verifyHostName = true;
};

// A SIP transport: the first port tried and how many following ports may be
// tried when it is taken.
struct transportConfig
{
    int port = 0;
    int portRange = 0;
    tlsSettings tls;
};

struct endpointConfig
{
    QString userAgent;
    int maxCalls = 4;
    // Created when missing; the library does not start without it.
    QString dataFolder;
    // The library's plugin folder: an empty folder of the program's own, so
    // that no plugin (and no library a plugin drags in) is loaded.
    QString pluginFolder;
    // The UUID of this installation's +sip.instance: kept across starts, so
    // that a registrar replaces the binding of an earlier run instead of
    // forking calls to it. Empty: the library makes one for this run.
    QString instanceId;
};

} // namespace zuv::engine
