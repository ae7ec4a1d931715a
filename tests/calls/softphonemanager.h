#pragma once

#include "calls/callsfeature.h"
#include "settings/user.h"
#include "sip/engine/linphoneendpoint.h"
#include "sip/sip.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/featureshelldouble.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/endpointhandover.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

// The calls manager with its softphone, the engine on liblinphone behind the
// SIP facade, as the calls manager's tests with real peers use it: signed in
// at the platform stand-in, whose provisioning registers alice at the test's
// kamailio. What the test sets in shell before start() stays.
class softphoneManager
{
public:
    // Starts the engine (its folders below root) and the manager, the stand-in
    // serving the provisioning of account and, as phone devices, a desk phone
    // and that account; true once alice registered.
    bool start(platformSession& session, const kamailioProcess& proxy, const QString& root, const QString& account)
    {
        sip = std::make_unique<zuv::sip>(handOver(std::make_unique<zuv::engine::linphoneEndpoint>()),
                                         engineConfigIn(root, QStringLiteral("Zuv calls test")));
        sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
        if (!QTest::qWaitFor([this] { return sip->isInitialized(); }, scaledMs(peerFixture::peerTimeoutMs)))
            return false;
        const QJsonObject provisioning{{"pbx_account_id", account},
                                       {"hostname", kamailioProcess::host},
                                       {"port", proxy.port(sipTransport::udp)},
                                       {"transport", "udp"},
                                       {"srtp", "no"},
                                       {"username", peerFixture::alice},
                                       {"password", peerFixture::alicePassword}};
        const QJsonArray accounts{QJsonObject{{"id", "desk-1"}, {"device_type", "PHONE"}},
                                  QJsonObject{{"id", account}, {"device_type", "SIP"}}};
        fakePlatformProcess& platform = session.platform;
        if (!platform.setReply("GET", "/user/provisioning", {{"json", provisioning}})
            || !platform.setReply("GET", "/user/accounts", {{"json", accounts}})
            || !platform.setReply("GET", "/user/cid", {{"json", QJsonArray()}}))
            return false;
        shared = std::make_unique<zuvPref::user>();
        zuv::featureServices services;
        services.rest = session.rest.get();
        services.events = session.events.get();
        services.sharedPreferences = [this] { return shared.get(); };
        services.shell = &shell;
        feature = std::make_unique<zuv::callsFeature>(services, zuv::callsContext::neighbours{sip.get()});
        manager()->init();
        return QTest::qWaitFor([this] { return sip->registrationState() == SipRegistrationState::Registered; },
                               scaledMs(peerFixture::peerTimeoutMs));
    }

    // Ends the manager, then the engine and its thread.
    void stop()
    {
        feature.reset();
        sip.reset();
    }

    zuv::calls* manager() const { return feature->callsManager(); }
    const zuv::list& calls() const { return *feature->calls(); }
    // The selected phone device's id; empty when none.
    QString deviceId() const { return feature->selectedPhoneDeviceId(); }
    void selectDevice(const QString& id) { feature->setSelectedPhoneDevice(feature->phoneDevices()->getById(id)); }

    std::unique_ptr<zuv::sip> sip;
    std::unique_ptr<zuvPref::user> shared;
    featureShellDouble shell;
    std::unique_ptr<zuv::callsFeature> feature;
};
