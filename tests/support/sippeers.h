#pragma once

#include "tests/support/kamailioprocess.h"
#include "tests/support/sippprocess.h"
#include "tests/support/tlstunnel.h"

#include <QObject>
#include <QPointer>

// The far ends of a SIP test: kamailio as registrar and proxy, and sipp
// instances that answer as a registered user or call through the proxy. All
// of them stop with the object.
//
//     sipPeers peers;
//     peers.proxy().setUser("alice", "secret");  // the client under test
//     QVERIFY2(peers.start(), qPrintable(peers.errorString()));
//     sippProcess* uas = peers.answerAs("uas", "bob", sipTransport::udp);
//     QVERIFY2(uas, qPrintable(peers.errorString()));
//     ... the client calls bob ...
//     QVERIFY2(uas->waitForFinished() && uas->succeeded(), qPrintable(uas->report()));
class sipPeers : public QObject
{
    Q_OBJECT

public:
    explicit sipPeers(QObject* parent = nullptr);

    kamailioProcess& proxy() { return m_proxy; }
    bool start();
    QString errorString() const { return m_error; }

    // A sipp listening with scenario over transport (UDP or TCP), registered
    // at the running proxy as user (with the proxy's harness password);
    // nullptr (see errorString) when it could not.
    sippProcess* answerAs(const QString& scenario, const QString& user, sipTransport transport);
    // A sipp running scenario, calling user through the proxy over transport
    // (TLS: through a tlsTunnel trusting the proxy's CA); keys and the like
    // are set in prepare before it starts. nullptr (see errorString) when it
    // did not start.
    template <typename Prepare>
    sippProcess* callTo(const QString& scenario, const QString& user, sipTransport transport, Prepare prepare)
    {
        sippProcess* sipp = newSipp(scenario, transport);
        sipp->setService(user);
        prepare(*sipp);
        return startClient(sipp, transport);
    }
    sippProcess* callTo(const QString& scenario, const QString& user, sipTransport transport)
    {
        return callTo(scenario, user, transport, [](sippProcess&) {});
    }
    // Registers user at the proxy over UDP with the Contact
    // 127.0.0.1:contactPort;transport=<contactTransport>; false (see errorString) when refused.
    bool registerContact(const QString& user, const QString& password, quint16 contactPort,
                         sipTransport contactTransport, int expires = 300);
    // The proxy's address for transport as a client reaches it (TLS: the tunnel's plain side).
    QString clientAddress(sipTransport transport);
    // The tunnel for TLS clients; nullptr before the first one.
    tlsTunnel* tunnel() const { return m_tunnel; }

private:
    sippProcess* newSipp(const QString& scenario, sipTransport transport);
    sippProcess* startClient(sippProcess* sipp, sipTransport transport);

    kamailioProcess m_proxy;
    QPointer<tlsTunnel> m_tunnel;
    QString m_error;
};
