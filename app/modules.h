#pragma once

#include "app/appcallscontext.h"
#include "app/appcallselection.h"
#include "app/appdirectorycontext.h"
#include "app/appfeatureshell.h"
#include "app/startchain.h"
#include "backend/auth.h"
#include "backend/proxy.h"
#include "calls/callsfeature.h"
#include "contactcentre/contactcentrefeature.h"
#include "contacts/contactcreator.h"
#include "contacts/contacts.h"
#include "contacts/scheduler.h"
#include "contacts/userdetails.h"
#include "messaging/messagingfeature.h"
#include "integrations/integrationsfeature.h"
#include "routing/routingfeature.h"
#include "sip/preferencesfeature.h"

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
    Q_PROPERTY(zuv::contacts* contacts READ contacts CONSTANT)
    // The planned-presence calendar.
    Q_PROPERTY(zuv::scheduler* scheduler READ scheduler CONSTANT)
    // What starts after a sign-in; the loading screen follows its loading.
    Q_PROPERTY(zuv::startChain* startChain READ startChain CONSTANT)
    // The user-details editor: own avatars, fields, own contacts' removal.
    Q_PROPERTY(zuv::userDetails* userDetails READ userDetails CONSTANT)
    // The editor behind the contact form.
    Q_PROPERTY(zuv::contactCreator* contactCreator READ contactCreator CONSTANT)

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
    zuv::contacts* contacts() { return &m_contacts; }
    zuv::scheduler* scheduler() { return &m_scheduler; }
    // The selected call for the softphone's helpers.
    const zuv::callSelection& callSelection() const { return m_callSelection; }
    // What the calls layer reads above it; the application adds the main
    // window's part (notifications, activation) before the start.
    zuv::appCallsContext& callsContext() { return m_callsContext; }
    // What the directory's items read above their layer; the application
    // adds the main window's part (notifications) before the start.
    zuv::appDirectoryContext& directoryContext() { return m_directoryContext; }
    zuv::startChain& chain() { return m_chain; }
    zuv::startChain* startChain() { return &m_chain; }
    zuv::userDetails* userDetails() { return &m_userDetails; }
    zuv::contactCreator* contactCreator() { return &m_contactCreator; }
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

private:
    // Its managers' places in the start chain and the hub's values it follows.
    void startContactCentre();
    void startMessaging();
    void startRouting();
    // The connectors' places in the start chain and the calls they follow.
    void startIntegrations();

    models& m_hub;
    // Before the features, which hold it.
    zuv::appFeatureShell m_shell;
    zuv::auth m_auth;
    zuv::proxy m_proxy;
    zuv::appCallSelection m_callSelection;
    zuv::preferencesFeature m_preferences;
    // Before the calls feature, whose manager connects to what it names.
    zuv::appCallsContext m_callsContext;
    zuv::callsFeature m_callsFeature;
    zuv::appDirectoryContext m_directoryContext;
    zuv::contacts m_contacts;
    zuv::scheduler m_scheduler;
    zuv::contactCreator m_contactCreator;
    zuv::contactCentreFeature m_contactCentre;
    zuv::messagingFeature m_messaging;
    // After the calendar, whose routing exceptions it fills.
    zuv::routingFeature m_routing;
    // The CRM and helpdesk connectors; QML reaches them as ZUVIntegrations.
    zuv::integrationsFeature m_integrations;
    // After the managers: it is wired to them.
    zuv::startChain m_chain;
    // Loads the own avatars on each complete directory.
    zuv::userDetails m_userDetails;
};

} // namespace zuv
