#include "sip/engine/linphonetransports.h"

#include "sip/engine/engineerror.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>

#include <belle-sip/belle-sip.h>
#include <bctoolbox/crypto.h>
#include <linphone++/linphone.hh>
#include <linphone/misc.h>

#include <algorithm>
#include <atomic>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zuv::engine {

namespace {

const char* systemTrustStore = "/etc/ssl/certs/ca-certificates.crt";

// Whether another socket holds the UDP port. The library binds its sockets
// so that they can share a port, and a port shared with another program's
// socket loses datagrams to it: a plain bind, which shares nothing, tells.
bool udpPortHeld(int port)
{
    const int probe = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const int dualStack = 0;
    ::setsockopt(probe, IPPROTO_IPV6, IPV6_V6ONLY, &dualStack, sizeof dualStack);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    address.sin6_port = htons(static_cast<uint16_t>(port));
    const bool held = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0;
    ::close(probe);
    return held;
}

// The transports whose accounts the TLS check below asks: the library's
// hook takes no context, and one engine runs at a time.
std::atomic<const linphoneTransports*> addressNamesOf = nullptr;

// The TLS library (mbedTLS 2) matches a host only against a certificate's
// DNS names, so a server addressed by IP is refused even when its trusted
// certificate names that address in an IP entry. Called for each
// certificate of the chain after the library's own checks: a server's
// certificate whose one fault is the name mismatch passes when it names
// one of our servers' addresses; any other fault (chain, validity) stays.
int matchAddressName(unsigned char* der, int length, int depth, uint32_t* flags)
{
    const linphoneTransports* transports = addressNamesOf.load();
    if (transports && depth == 0
        && bctbx_x509_certificate_remap_flag(*flags) == BCTBX_CERTIFICATE_VERIFY_BADCERT_CN_MISMATCH
        && transports->namesServerAddress(QByteArray(reinterpret_cast<const char*>(der), length)))
        bctbx_x509_certificate_unset_flag(flags, BCTBX_CERTIFICATE_VERIFY_BADCERT_CN_MISMATCH);
    return 0;
}

void setAddressNameHook(void* hook)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    // The library's only check that sees every TLS connection of the core.
    belle_sip_tls_set_verify_error_cb(hook);
    QT_WARNING_POP
}

} // namespace

linphoneTransports::linphoneTransports(std::shared_ptr<linphone::Core> core)
    : m_core(std::move(core))
{
}

linphoneTransports::~linphoneTransports()
{
    const linphoneTransports* self = this;
    if (addressNamesOf.compare_exchange_strong(self, nullptr))
        setAddressNameHook(nullptr);
}

void linphoneTransports::matchAddressNames()
{
    addressNamesOf.store(this);
    setAddressNameHook(reinterpret_cast<void*>(&matchAddressName));
}

bool linphoneTransports::namesServerAddress(const QByteArray& der) const
{
    const auto names = QSslCertificate(der, QSsl::Der).subjectAlternativeNames().values(QSsl::IpAddressEntry);
    auto named = [&names](const std::shared_ptr<const linphone::Address>& server) {
        const QHostAddress address = server ? QHostAddress(QString::fromStdString(server->getDomain())) : QHostAddress();
        return !address.isNull()
               && std::any_of(names.begin(), names.end(),
                              [&address](const QString& name) { return QHostAddress(name) == address; });
    };
    for (const auto& account : m_core->getAccountList()) {
        const auto params = account->getParams();
        if (named(params->getServerAddress()))
            return true;
        for (const auto& route : params->getRoutesAddresses()) {
            if (named(route))
                return true;
        }
    }
    return false;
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
    // Connections go out to the registrar, and the calls come in on them:
    // nothing listens for peers on a port of its own.
    if (type != transportType::udp) {
        connectOnly(type);
        return;
    }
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
    matchAddressNames();
}

void linphoneTransports::connectOnly(transportType type)
{
    setPort(type, LC_SIP_TRANSPORT_DONTBIND);
}

// The library takes the port only when it can bind it, and we only one
// that no other socket holds.
bool linphoneTransports::tryPort(transportType type, int candidate)
{
    if (type == transportType::udp && candidate > 0 && udpPortHeld(candidate))
        return false;
    setPort(type, candidate);
    return port(type) > 0;
}

void linphoneTransports::setPort(transportType type, int candidate)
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
