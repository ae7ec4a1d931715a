#pragma once

#include "sip/engine/endpointconfig.h"
#include "tests/support/freeport.h"

#include <QString>

// The engine's configuration for a test or a benchmark: its data and plugin
// folders below root.
inline zuv::engine::endpointConfig engineConfigIn(const QString& root, const QString& userAgent)
{
    zuv::engine::endpointConfig config;
    config.userAgent = userAgent;
    config.dataFolder = root + QStringLiteral("/data");
    config.pluginFolder = root + QStringLiteral("/plugins");
    return config;
}

// A transport on a loopback port that nobody holds now. The library's
// sockets reuse addresses: bound to a port another test's engine holds, the
// newer socket takes all of the port's datagrams, the other's answers too.
inline zuv::engine::transportConfig freeTransportConfig()
{
    return zuv::engine::transportConfig{freeLoopbackSipPort(), 1000, {}};
}
