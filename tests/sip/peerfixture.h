#pragma once

#include "tests/support/sippeers.h"

#include <QString>
#include <QTest>
#include <QtGlobal>

#include <memory>

// What the SIP tests against real peers share: alice's account at kamailio,
// the host name that TLS checks, and the far end of mid-call requests.
namespace peerFixture {

inline const QString alice = QStringLiteral("alice");
inline const QString alicePassword = QStringLiteral("alice's secret");
// The host name that kamailio's TLS certificate names.
inline const QString tlsHost = QStringLiteral("localhost");
constexpr int peerTimeoutMs = 15000;

// kamailio knowing alice, with a TLS certificate for tlsName; null (with a
// warning) when it did not start.
inline std::unique_ptr<sipPeers> startPeers(const QString& tlsName = tlsHost)
{
    auto peers = std::make_unique<sipPeers>();
    peers->proxy().setUser(alice, alicePassword);
    peers->proxy().setTlsServerNames({tlsName});
    if (!peers->start()) {
        qWarning("%s", qPrintable(peers->errorString()));
        return nullptr;
    }
    return peers;
}

// A "transport" column with a row for each transport.
inline void addTransportRows()
{
    QTest::addColumn<sipTransport>("transport");
    QTest::newRow("udp") << sipTransport::udp;
    QTest::newRow("tcp") << sipTransport::tcp;
    QTest::newRow("tls") << sipTransport::tls;
}

// The host a client registers at over transport.
inline QString registrarHost(sipTransport transport)
{
    return transport == sipTransport::tls ? tlsHost : QString::fromLatin1(kamailioProcess::host);
}

// REGISTER requests from alice that reached the proxy, oldest first.
inline QList<kamailioProcess::request> registersOfAlice(sipPeers& peers)
{
    QList<kamailioProcess::request> found;
    for (const auto& r : peers.proxy().requests()) {
        if (r.method == QLatin1String("REGISTER") && r.from == alice)
            found.append(r);
    }
    return found;
}

// A sipp answering as user with scenario, whose SDP names rtpPort
// (-key rtp_port) for the audio; null (with a warning) when it did not start.
inline sippProcess* answerWithMedia(sipPeers& peers, const QString& scenario, const QString& user, quint16 rtpPort)
{
    auto* uas = new sippProcess(scenario, &peers);
    uas->setKey(QStringLiteral("rtp_port"), QString::number(rtpPort));
    if (!uas->listen()) {
        qWarning("%s", qPrintable(uas->report()));
        return nullptr;
    }
    if (!peers.registerContact(user, peers.proxy().harnessPassword(), uas->port(), sipTransport::udp)) {
        qWarning("%s", qPrintable(peers.errorString()));
        return nullptr;
    }
    return uas;
}

// A sipp answering as user with the mid-call scenario (hold, resume,
// transfer), sending its RTP to rtpPort; null (with a warning) when it did not start.
inline sippProcess* answerMidCall(sipPeers& peers, const QString& user, quint16 rtpPort)
{
    return answerWithMedia(peers, QStringLiteral("uas-midcall"), user, rtpPort);
}

// The offers the far end took (their ACK came), in order: true for a hold.
inline QList<bool> takenOffers(const sippProcess& sipp)
{
    QList<bool> taken;
    // Two plain flags: GCC's -O3 warns on an optional<bool> here.
    bool offerPending = false;
    bool pendingHold = false;
    for (const sippMessage& m : sipp.messages()) {
        if (m.isSent() || !m.isRequest())
            continue;
        if (m.method() == QLatin1String("INVITE")) {
            offerPending = true;
            pendingHold = m.body().contains("a=sendonly") || m.body().contains("a=inactive");
        } else if (m.method() == QLatin1String("ACK") && offerPending) {
            taken.append(pendingHold);
            offerPending = false;
        }
    }
    return taken;
}

} // namespace peerFixture
