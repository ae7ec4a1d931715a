#pragma once

#include "sip/engine/endpointconfig.h"

#include <QByteArray>

#include <memory>
#include <set>

namespace linphone {
class Core;
} // namespace linphone

namespace zuv::engine {

// The SIP transports of a liblinphone core: none until the engine creates
// one. UDP takes the first free port of the asked range; TCP and TLS only
// connect out, to the servers, and listen nowhere. Lives on the SIP thread
// with its core.
class linphoneTransports
{
public:
    explicit linphoneTransports(std::shared_ptr<linphone::Core> core);
    ~linphoneTransports();
    linphoneTransports(const linphoneTransports&) = delete;
    linphoneTransports& operator=(const linphoneTransports&) = delete;

    // Before the core starts: no SIP port is open.
    void closeAll();
    // Opens a transport of this kind: UDP on the first free port of the
    // range, TCP and TLS for connections out only. A TLS one also takes the
    // system's trust store and the config's own CA, and checks a server
    // addressed by IP against its certificate's IP entries. Throws
    // engine::error when no port of the range is free or the CA file cannot
    // be read.
    void create(transportType type, const transportConfig& config);
    // The local port of a created transport; 0 when there is none (TCP and
    // TLS have none).
    int port(transportType type) const;
    // The local ports of every created transport.
    std::set<int> localPorts() const;
    // Whether a server certificate (DER) names, by an IP entry, an address
    // that an account of the core reaches its server or proxy at.
    bool namesServerAddress(const QByteArray& der) const;

private:
    void takeTrustRoots(const tlsSettings& tls);
    void matchAddressNames();
    bool tryPort(transportType type, int port);
    void connectOnly(transportType type);
    void setPort(transportType type, int port);

    std::shared_ptr<linphone::Core> m_core;
};

} // namespace zuv::engine
