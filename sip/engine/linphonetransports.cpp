#include "sip/engine/linphonetransports.h"

#include "sip/engine/engineerror.h"

#include <QByteArray>
#include <QFile>

#include <linphone++/linphone.hh>

namespace zuv::engine {

namespace {

const char* systemTrustStore = "/etc/ssl/certs/ca-certificates.crt";

} // namespace

linphoneTransports::linphoneTransports(std::shared_ptr<linphone::Core> core)
    : m_core(std::move(core))
{
}

void linphoneTransports::closeAll()
{
    auto none = linphone::Factory::get()->createTransports();
    none->setUdpPort(0);
    none->setTcpPort(0);
    none->setTlsPort(0);
    none->setDtlsPort(0);
    m_core->setTransports(none);
}

void linphoneTransports::create(transportType type, const transportConfig& config)
{
    if (type == transportType::tls)
        takeTrustRoots(config.tls);
    const int last = config.port + qMax(0, config.portRange);
    for (int candidate = config.port; candidate <= last; ++candidate) {
        if (tryPort(type, candidate))
            return;
    }
    throw error(0, QStringLiteral("transport"),
                QStringLiteral("no free port from %1 to %2").arg(config.port).arg(last));
}

void linphoneTransports::takeTrustRoots(const tlsSettings& tls)
{
    QByteArray roots;
    QFile system(QString::fromLatin1(systemTrustStore));
    if (system.open(QIODevice::ReadOnly))
        roots = system.readAll() + '\n';
    if (!tls.rootCaFile.isEmpty()) {
        QFile own(tls.rootCaFile);
        if (!own.open(QIODevice::ReadOnly))
            throw error(0, QStringLiteral("transport"), QStringLiteral("cannot read the CA file ") + tls.rootCaFile);
        roots += own.readAll();
    }
    m_core->setRootCaData(roots.toStdString());
    m_core->verifyServerCertificates(tls.verifyServer);
    m_core->verifyServerCn(tls.verifyHostName);
}

// The library takes the port only when it can bind it.
bool linphoneTransports::tryPort(transportType type, int candidate)
{
    auto transports = m_core->getTransports();
    switch (type) {
    case transportType::udp:
        transports->setUdpPort(candidate);
        break;
    case transportType::tcp:
        transports->setTcpPort(candidate);
        break;
    case transportType::tls:
        transports->setTlsPort(candidate);
        break;
    }
    m_core->setTransports(transports);
    return port(type) > 0;
}

int linphoneTransports::port(transportType type) const
{
    const auto used = m_core->getTransportsUsed();
    switch (type) {
    case transportType::udp:
        return qMax(0, used->getUdpPort());
    case transportType::tcp:
        return qMax(0, used->getTcpPort());
    case transportType::tls:
        return qMax(0, used->getTlsPort());
    }
    return 0;
}

std::set<int> linphoneTransports::localPorts() const
{
    std::set<int> ports;
    for (const transportType type : {transportType::udp, transportType::tcp, transportType::tls}) {
        if (const int used = port(type); used > 0)
            ports.insert(used);
    }
    return ports;
}

} // namespace zuv::engine
