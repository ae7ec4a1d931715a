/*
 * Runs the proxy and creates sipp processes around it, either listening and registered as a user
 * or calling through the proxy. Each sipp that is handed out is a child of this object; one that
 * fails is deleted after the reason has gone into m_error. TLS clients take a detour through a
 * local tunnel that is opened on first use.
 */
#include "tests/support/sippeers.h"

namespace {

constexpr int registerTimeoutMs = 15000;

} // namespace

sipPeers::sipPeers(QObject* parent)
    : QObject(parent)
{
}

bool sipPeers::start()
{
    if (m_proxy.start())
        return true;
    m_error = m_proxy.errorString();
    return false;
}

sippProcess* sipPeers::newSipp(const QString& scenario, sipTransport transport)
{
    auto* sipp = new sippProcess(scenario, this);
    // A TLS client's sipp speaks plain TCP, because the tunnel adds the encryption.
    sipp->setTransport(transport == sipTransport::udp ? sipTransport::udp : sipTransport::tcp);
    return sipp;
}

sippProcess* sipPeers::answerAs(const QString& scenario, const QString& user, sipTransport transport)
{
    if (transport == sipTransport::tls) {
        m_error = QStringLiteral("sipp cannot answer over TLS");
        return nullptr;
    }
    sippProcess* sipp = newSipp(scenario, transport);
    // Listening comes first: the port to register is chosen when sipp launches.
    if (!sipp->listen()) {
        m_error = sipp->report();
        delete sipp;
        return nullptr;
    }
    if (!registerContact(user, m_proxy.harnessPassword(), sipp->port(), transport)) {
        delete sipp;
        return nullptr;
    }
    return sipp;
}

sippProcess* sipPeers::startClient(sippProcess* sipp, sipTransport transport)
{
    const QString remote = clientAddress(transport); // sets errorString when empty
    if (!remote.isEmpty() && sipp->call(remote))
        return sipp;
    // With an empty address sipp never ran, so its report must not replace the error
    // clientAddress() stored.
    if (!remote.isEmpty())
        m_error = sipp->report();
    delete sipp;
    return nullptr;
}

bool sipPeers::registerContact(const QString& user, const QString& password, quint16 contactPort,
                               sipTransport contactTransport, int expires)
{
    sippProcess registration(QStringLiteral("register"));
    registration.setService(user);
    registration.setCredentials(user, password);
    // The registering sipp has a port of its own; the Contact has to name the listening one's.
    registration.setKey(QStringLiteral("contact_port"), QString::number(contactPort));
    registration.setKey(QStringLiteral("contact_transport"), sipTransportName(contactTransport));
    registration.setKey(QStringLiteral("expires"), QString::number(expires));
    if (registration.call(m_proxy.address(sipTransport::udp)) && registration.waitForFinished(registerTimeoutMs)
        && registration.succeeded())
        return true;
    m_error = registration.report();
    return false;
}

QString sipPeers::clientAddress(sipTransport transport)
{
    if (transport != sipTransport::tls)
        return m_proxy.address(transport);
    // One tunnel serves all TLS clients. After a failed open() the delete also clears the
    // QPointer, so the next call tries again with a new tunnel.
    if (!m_tunnel) {
        m_tunnel = new tlsTunnel(this);
        if (!m_tunnel->open(QString::fromLatin1(kamailioProcess::host), m_proxy.port(sipTransport::tls),
                            m_proxy.caCertificatePath())) {
            m_error = QStringLiteral("the TLS tunnel could not listen");
            delete m_tunnel;
            return {};
        }
    }
    return QStringLiteral("127.0.0.1:") + QString::number(m_tunnel->port());
}
