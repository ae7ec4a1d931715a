#pragma once

// What the headset tests on real peers share: kamailio, the softphone on
// liblinphone registered through it as alice, and a call to alice from sipp.
#include "sip/engine/linphoneendpoint.h"
#include "sip/sip.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/endpointhandover.h"

#include <QTemporaryDir>

#include <memory>

class headsetPeers
{
public:
    // kamailio, then the facade started and alice registered through it.
    [[nodiscard]] bool start()
    {
        using namespace peerFixture;
        peers = startPeers();
        if (!peers || !m_root.isValid())
            return false;
        softphone = std::make_unique<zuv::sip>(handOver(std::make_unique<zuv::engine::linphoneEndpoint>()),
                                               engineConfigIn(m_root.path(), QString()));
        softphone->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
        if (!QTest::qWaitFor([this] { return softphone->isInitialized(); }, scaledMs(peerTimeoutMs)))
            return false;
        softphone->createAccount(QString::fromLatin1(kamailioProcess::host), alice, alicePassword, QString(),
                                 QStringLiteral("udp"), peers->proxy().port(sipTransport::udp));
        return QTest::qWaitFor(
            [this] { return softphone->registrationState() == SipRegistrationState::Registered; },
            scaledMs(peerTimeoutMs));
    }

    // sipp calls alice as Ann and waits for the program to end the call;
    // null (with the reason in peers->errorString()) when it did not start.
    sippProcess* callAlice()
    {
        return peers->callTo(QStringLiteral("uac"), peerFixture::alice, sipTransport::udp, [](sippProcess& sipp) {
            sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Ann Example"));
            sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("+4612345"));
            sipp.setKey(QStringLiteral("guid"), QStringLiteral("7f1c-guid"));
            sipp.setKey(QStringLiteral("channel"), QStringLiteral("chan-17"));
        });
    }

private:
    // First made, last gone.
    QTemporaryDir m_root;

public:
    std::unique_ptr<sipPeers> peers;
    std::unique_ptr<zuv::sip> softphone;
};
