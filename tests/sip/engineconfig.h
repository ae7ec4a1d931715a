#pragma once

#include "sip/engine/endpointconfig.h"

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
