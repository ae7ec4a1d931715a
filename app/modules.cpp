#include "app/modules.h"

#include "app/models.h"
#include "app/startuptrace.h"
#include "base/appinfo.h"
#include "backend/services.h"
#include "calls/call.h"
#include "contacts/contact.h"
#include "sip/sip.h"

namespace zuv {

namespace {

// The sign-in screen needs no softphone: the engine, and the SIP library it
// loads, start with the first sign-in of the process.
void startSoftphone(sip& facade)
{
    if (facade.isStarted())
        return;
    facade.init(appInfo::branding, appInfo::version, appInfo::versionBuild, appInfo::versionBranch);
    startupTrace::mark("SIP engine init queued");
}

} // namespace

modules::modules(services& core, models& hub, sip& facade, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
    , m_auth(core.connectionManager(), core.saml(), core.websocket(), core.settings(), core.restAPIManager(),
             hub.pendingCmdlActions())
    , m_callSelection(&m_callsFeature)
    , m_preferences(featureServices::of(core, &m_shell), core.settings(), core.connectionManager(), &facade,
                    m_callSelection)
    , m_callsContext(core, hub, facade, *m_preferences.audioPreferencesManager(), &m_callsFeature, &m_shell)
    , m_callsFeature(&m_callsContext, core.websocket())
    , m_directoryContext(core, hub, *calls())
    , m_contacts(&m_directoryContext, hub.contactsModel(), core.websocket())
    , m_scheduler(&m_directoryContext, hub.contactsModel(), core.websocket())
    , m_contactCreator(&m_directoryContext)
    , m_contactCentre(featureServices::of(core, &m_shell), hub.contactsModel())
    , m_messaging(featureServices::of(core, &m_shell), hub.contactsModel(), m_callsFeature.outgoingNumbers(),
                  &m_callsContext)
    , m_routing(featureServices::of(core, &m_shell),
                {&m_scheduler, hub.routingSchedules(), m_contactCentre.queues()})
    , m_integrations(featureServices::of(core, &m_shell))
    , m_chain(&m_auth, core.settings())
    , m_userDetails(&m_directoryContext, hub.contactsModel())
{
    connect(&hub, &models::selectedContactChanged, &m_contacts, &contacts::requestSelectedUserProfiles);
    connect(&hub, &models::ownUserChanged, m_preferences.audioPreferencesManager(),
            [this, &hub] { m_preferences.audioPreferencesManager()->ownUserChanged(hub.ownUser()); });
    using stage = zuv::startChain::stage;
    // First of all, so its start is queued before any manager can give it an account.
    m_chain.add(stage::signedIn, [&facade] { startSoftphone(facade); });
    zuv::permissions* acl = core.permissions();
    acl->setOwnUserIdSource([&hub] { return hub.ownUserBaseId(); });
    permissions::setQmlInstance(acl);
    settings::setQmlInstance(core.settings());
    preferencesFeature::setQmlInstance(&m_preferences);
    // The directory load ends its stage: the permissions and the managers
    // that need the directory start after it. A failed load ends it too, so
    // that calls work without the directory's names.
    m_chain.add(stage::signedIn, &m_contacts, &contacts::initialized, &contacts::loadFailed);
    m_chain.runOn(stage::directoryLoaded, &m_contacts, &contacts::initialized);
    m_chain.runOn(stage::directoryLoaded, &m_contacts, &contacts::loadFailed);
    m_chain.add(stage::directoryLoaded, acl);
    m_chain.add(stage::directoryLoaded, calls());
    // The calendar opens on the own user's week.
    m_chain.add(stage::directoryLoaded, &m_scheduler);
    m_chain.runOn(stage::permissionsApplied, acl, &permissions::initialized);
    callsFeature::setQmlInstance(&m_callsFeature);
    startContactCentre();
    startMessaging();
    startRouting();
    startIntegrations();
    // The own avatars load once the directory and the own user are in place.
    connect(&m_contacts, &contacts::initialized, &m_userDetails, &userDetails::init);

    // The contact form's "Remove Contact" follows the selected entry.
    connect(&hub, &models::selectedContactChanged, &m_contactCreator, &contactCreator::refreshCanRemove);
    connect(&hub, &models::ownUserChanged, &m_contactCreator, &contactCreator::refreshCanRemove);
}

void modules::startContactCentre()
{
    using stage = zuv::startChain::stage;
    // The queues and the omnichannel groups load on each complete directory.
    m_chain.add(stage::directoryLoaded, m_contactCentre.queuesManager(), &queues::initialized, &queues::loadFailed);
    m_chain.add(stage::directoryLoaded, m_contactCentre.omnigroupsManager());
    // The web chat channels load after the queues, whose members decide
    // which chats wait for the user.
    m_chain.add(stage::directoryLoaded, m_contactCentre.webchatSessionsManager());
    m_callsContext.setQueues(m_contactCentre.queues());
    // The own user and the global search as the hub holds them.
    connect(&m_hub, &models::ownUserChanged, &m_contactCentre,
            [this] { m_contactCentre.setOwnUser(qobject_cast<contact*>(m_hub.ownUser())); });
    connect(&m_hub, &models::searchTextChanged, &m_contactCentre,
            [this] { m_contactCentre.setSearchText(m_hub.searchText()); });
    contactCentreFeature::setQmlInstance(&m_contactCentre);
}

void modules::startMessaging()
{
    using stage = zuv::startChain::stage;
    // The chat rooms load once the permissions are in; each sign-in again.
    m_chain.add(stage::permissionsApplied, m_messaging.chatsManager());
    // The recordings load once the directory names their remote parties.
    m_chain.add(stage::directoryLoaded, m_messaging.recordingsManager());
    // Voicemail resolves its callers in the directory: it loads once the
    // directory is in, and anew after each sign-in.
    m_chain.add(stage::directoryLoaded, m_messaging.voicemailsManager());
    // The own call history names its remote parties from the directory: it
    // loads once the directory is in, and anew (empty) after each sign-in.
    m_chain.add(stage::directoryLoaded, m_messaging.historyManager());
    // The sent SMS load once the permissions say the user may see them; the
    // templates once the directory is in. Both start over on each sign-in.
    m_chain.add(stage::permissionsApplied, m_messaging.smsManager());
    m_chain.add(stage::directoryLoaded, m_messaging.messageTemplatesManager());
    // The own user and the global search as the hub holds them.
    connect(&m_hub, &models::ownUserChanged, &m_messaging,
            [this] { m_messaging.setOwnUser(qobject_cast<contact*>(m_hub.ownUser())); });
    connect(&m_hub, &models::searchTextChanged, &m_messaging,
            [this] { m_messaging.setSearchText(m_hub.searchText()); });
    connect(&m_messaging, &messagingContext::dialRequested, calls(),
            [this](const QString& number) { calls()->call(number); });
    m_directoryContext.setUnreadCounters(&m_messaging);
    messagingFeature::setQmlInstance(&m_messaging);
}

void modules::startRouting()
{
    using stage = zuv::startChain::stage;
    // The call-flow switches load once the permissions are in; each sign-in again.
    m_chain.add(stage::permissionsApplied, m_routing.callFlowControlManager());
    // The opening-hours routings load once the directory is in.
    m_chain.add(stage::directoryLoaded, m_routing.openingHoursManager());
    // The sound files load once the permissions say the user may read them.
    m_chain.add(stage::permissionsApplied, m_routing.soundFilesManager());
    routingFeature::setQmlInstance(&m_routing);
}

void modules::startIntegrations()
{
    using stage = zuv::startChain::stage;
    // The platform-kept connector records load again on each sign-in, once
    // the permissions are in.
    m_chain.add(stage::permissionsApplied, &m_integrations);
    connect(calls(), &calls::callAdopted, &m_integrations, &integrations::followCall);
    connect(&m_auth, &auth::statusChanged, &m_integrations, [this] {
        if (m_auth.status() == AuthStatus::Success)
            m_integrations.signedIn();
    });
    integrationsFeature::setQmlInstance(&m_integrations);
}

// The window is on its way out by now.
modules::~modules()
{
    m_callsContext.setWindow(nullptr);
    m_callsContext.setQueues(nullptr);
    m_directoryContext.setWindow(nullptr);
    m_shell.setWindow(nullptr);
    m_directoryContext.setUnreadCounters(nullptr);
}

} // namespace zuv
