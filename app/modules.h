#pragma once

#include "app/appcallsdirectory.h"
#include "app/appcallselection.h"
#include "app/appfeatureshell.h"
#include "app/startchain.h"
#include "ai/aifeature.h"
#include "ai/mcpcontroller.h"
#include "backend/auth.h"
#include "backend/proxy.h"
#include "calls/callsfeature.h"
#include "contactcentre/contactcentrefeature.h"
#include "contacts/directoryfeature.h"
#include "messaging/messagingfeature.h"
#include "integrations/integrationsfeature.h"
#include "routing/routingfeature.h"
#include "sip/preferencesfeature.h"

#include <QObject>

namespace zuv {

class models;
class services;
class sip;

// The program's feature objects and the managers no feature owns yet, and
// the wiring of what starts after a sign-in. They are built in a fixed
// order, because some connect to others in their constructors, and
// destroyed in the reverse order.
class modules : public QObject
{
    Q_OBJECT

public:
    // core, hub and facade must outlive the registry.
    modules(services& core, models& hub, sip& facade, QObject* parent = nullptr);
    ~modules() override;

    zuv::auth* auth() { return &m_auth; }
    zuv::proxy* proxy() { return &m_proxy; }
    // Languages, audio devices and preferences, the updater; QML reaches it
    // as ZUVPreferences.
    zuv::preferencesFeature* preferences() { return &m_preferences; }
    // The call list, the phone devices, caller IDs and their selections,
    // and the calls manager; QML reaches it as ZUVCalls.
    zuv::callsFeature* callsFeature() { return &m_callsFeature; }
    zuv::calls* calls() { return m_callsFeature.callsManager(); }
    // The selected call for the softphone's helpers.
    const zuv::callSelection& callSelection() const { return m_callSelection; }
    // The directory, its grid, profiles, selections and search text, and
    // its managers; QML reaches it as ZUVDirectory.
    zuv::directoryFeature* directory() { return &m_directory; }
    zuv::startChain& chain() { return m_chain; }
    zuv::startChain* startChain() { return &m_chain; }
    // Queues, their callers and history, omnichannel groups and the live
    // web chat; QML reaches it as ZUVContactCentre.
    zuv::contactCentreFeature* contactCentre() { return &m_contactCentre; }
    // The window's part of every feature; the application sets the window
    // before the start.
    zuv::appFeatureShell& shell() { return m_shell; }
    // Chat, recordings, voicemail, transcripts, the own call history, SMS
    // and message templates; QML reaches it as ZUVMessaging.
    zuv::messagingFeature* messaging() { return &m_messaging; }
    // Call-flow switches, sound files, opening hours and automations; QML
    // reaches it as ZUVRouting.
    zuv::routingFeature* routing() { return &m_routing; }
    // The CRM and helpdesk connectors; QML reaches them as ZUVIntegrations.
    zuv::integrationsFeature* integrations() { return &m_integrations; }
    // The assistant's and the AI chat room's engines; QML reaches them as ZUVAI.
    zuv::aiFeature* ai() { return &m_ai; }
    // The context-protocol server and its settings; QML reaches it as ZUVMcp.
    zuv::mcpController* mcp() { return &m_mcp; }

private:
    // Its managers' places in the start chain and the hub's values it follows.
    void startDirectory();
    void startContactCentre();
    void startMessaging();
    void startRouting();
    // The connectors' places in the start chain and the calls they follow.
    void startIntegrations();
    // The assistant's tools, the provisioning and the interface language the
    // engines follow.
    void startAi(services& core);
    // The chat tools outside clients are offered.
    void startMcp(services& core);

    // Before the features, which hold it.
    zuv::appFeatureShell m_shell;
    // Before the calls' directory, which looks entries up in it.
    zuv::directoryFeature m_directory;
    zuv::auth m_auth;
    zuv::proxy m_proxy;
    zuv::appCallSelection m_callSelection;
    zuv::preferencesFeature m_preferences;
    // Before the calls feature, which looks entries and queues up in it.
    zuv::appCallsDirectory m_callsDirectory;
    zuv::callsFeature m_callsFeature;
    zuv::contactCentreFeature m_contactCentre;
    zuv::messagingFeature m_messaging;
    // After the calendar, whose routing exceptions it fills.
    zuv::routingFeature m_routing;
    // The CRM and helpdesk connectors; QML reaches them as ZUVIntegrations.
    zuv::integrationsFeature m_integrations;
    zuv::aiFeature m_ai;
    // After the managers: it is wired to them.
    zuv::startChain m_chain;
    // Last: its tools act through the features above.
    zuv::mcpController m_mcp;
};

} // namespace zuv
