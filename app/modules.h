#pragma once

#include "app/appcallscontext.h"
#include "app/appcallselection.h"
#include "app/appcontactcentrecontext.h"
#include "app/appfeatureshell.h"
#include "app/startchain.h"
#include "backend/auth.h"
#include "backend/proxy.h"
#include "calls/calls.h"
#include "contactcentre/allcallers.h"
#include "contactcentre/omnigroups.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchatsessions.h"
#include "contacts/directoryfeature.h"
#include "messaging/messagingfeature.h"
#include "integrations/integrationsfeature.h"
#include "routing/routingfeature.h"
#include "settings/updater.h"
#include "sip/audiopreferences.h"

#include <QObject>

namespace zuv {

class models;
class services;
class sip;

// The feature managers of the program, which QML reaches as
// ZUVApplication.modules.<name>, and the wiring of what starts after a
// sign-in. The managers are built in a fixed order, because some connect
// to others in their constructors, and destroyed in the reverse order.
class modules : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zuv::auth* auth READ auth CONSTANT)
    Q_PROPERTY(zuv::proxy* proxy READ proxy CONSTANT)
    Q_PROPERTY(zuv::updater* updater READ updater CONSTANT)
    Q_PROPERTY(zuv::audioPreferences* audioPreferences READ audioPreferences CONSTANT)
    Q_PROPERTY(zuv::calls* calls READ calls CONSTANT)
    // What starts after a sign-in; the loading screen follows its loading.
    Q_PROPERTY(zuv::startChain* startChain READ startChain CONSTANT)
    // The call queues; the all-queues call history; the omnichannel groups.
    Q_PROPERTY(zuv::queues* queues READ queues CONSTANT)
    Q_PROPERTY(zuv::allCallers* allCallers READ allCallers CONSTANT)
    Q_PROPERTY(zuv::omnigroups* omnigroups READ omnigroups CONSTANT)
    // The live web chat: sessions, their notices, the own chat history.
    Q_PROPERTY(zuv::webchatSessions* webchatSessions READ webchatSessions CONSTANT)

public:
    // core, hub and facade must outlive the registry.
    modules(services& core, models& hub, sip& facade, QObject* parent = nullptr);
    ~modules() override;

    zuv::auth* auth() { return &m_auth; }
    zuv::proxy* proxy() { return &m_proxy; }
    zuv::updater* updater() { return &m_updater; }
    zuv::audioPreferences* audioPreferences() { return &m_audioPreferences; }
    zuv::calls* calls() { return &m_calls; }
    // The hub's selected call for the softphone's helpers.
    const zuv::callSelection& callSelection() const { return m_callSelection; }
    // What the calls layer reads above it; the application adds the main
    // window's part (notifications, activation) before the start.
    zuv::appCallsContext& callsContext() { return m_callsContext; }
    // The directory, its grid, profiles, selections and search text, and
    // its managers; QML reaches it as ZUVDirectory.
    zuv::directoryFeature* directory() { return &m_directory; }
    zuv::startChain& chain() { return m_chain; }
    zuv::startChain* startChain() { return &m_chain; }
    // What the contact centre reads above its layer; the application adds
    // the main window's part (notifications, navigation) before the start.
    zuv::appContactCentreContext& contactCentreContext() { return m_contactCentreContext; }
    zuv::queues* queues() { return &m_queues; }
    zuv::allCallers* allCallers() { return &m_allCallers; }
    zuv::omnigroups* omnigroups() { return &m_omnigroups; }
    zuv::webchatSessions* webchatSessions() { return &m_webchatSessions; }
    // The window's part of every feature; the application sets the window
    // before the start.
    zuv::appFeatureShell& shell() { return m_shell; }
    // Chat, recordings, voicemail, transcripts, the own call history, SMS
    // and message templates; QML reaches it as ZUVMessaging.
    zuv::messagingFeature* messaging() { return &m_messaging; }
    // Call-flow switches, sound files, opening hours and automations; QML
    // reaches it as ZUVRouting.
    zuv::routingFeature* routing() { return &m_routing; }

private:
    // Its managers' places in the start chain and the hub's values it follows.
    void startDirectory();
    void startMessaging();
    void startRouting();
    // The connectors' places in the start chain and the calls they follow.
    void startIntegrations();

    models& m_hub;
    // Before the features, which hold it.
    zuv::appFeatureShell m_shell;
    // Before the calls' context, which looks entries up in it.
    zuv::directoryFeature m_directory;
    zuv::auth m_auth;
    zuv::proxy m_proxy;
    zuv::updater m_updater;
    zuv::appCallSelection m_callSelection;
    zuv::audioPreferences m_audioPreferences;
    // Before the calls manager, which connects to what it names.
    zuv::appCallsContext m_callsContext;
    zuv::calls m_calls;
    // Before the contact centre's managers and their items, which hold it.
    zuv::appContactCentreContext m_contactCentreContext;
    zuv::queues m_queues;
    zuv::allCallers m_allCallers;
    zuv::omnigroups m_omnigroups;
    // After the queues and the groups, whose signals it takes.
    zuv::webchatSessions m_webchatSessions;
    zuv::messagingFeature m_messaging;
    // After the calendar, whose routing exceptions it fills.
    zuv::routingFeature m_routing;
    // The CRM and helpdesk connectors; QML reaches them as ZUVIntegrations.
    zuv::integrationsFeature m_integrations;
    // After the managers: it is wired to them.
    zuv::startChain m_chain;
};

} // namespace zuv
