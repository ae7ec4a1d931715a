#pragma once

#include "sip/engine/endpointconfig.h"

#include <memory>
#include <set>

namespace linphone {
class Core;
} // namespace linphone

namespace zuv::engine {

// The SIP transports of a liblinphone core: none until the engine creates
// one, then one port per kind, the first free one of the asked range. Lives
// on the SIP thread with its core.
class linphoneTransports
{
public:
    explicit linphoneTransports(std::shared_ptr<linphone::Core> core);

    // Before the core starts: no SIP port is open.
    void closeAll();
    // Opens a transport of this kind on the first free port of the range;
    // a TLS one also takes the system's trust store and the config's own CA.
    // Throws engine::error when no port of the range is free or the CA file
    // cannot be read.
    void create(transportType type, const transportConfig& config);
    // The local port of a created transport; 0 when there is none.
    int port(transportType type) const;
    // The local ports of every created transport.
    std::set<int> localPorts() const;

private:
    void takeTrustRoots(const tlsSettings& tls);
    bool tryPort(transportType type, int port);

    std::shared_ptr<linphone::Core> m_core;
};

} // namespace zuv::engine
