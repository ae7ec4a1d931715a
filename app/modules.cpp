#include "app/modules.h"

#include "app/models.h"
#include "app/startuptrace.h"
#include "base/appinfo.h"
#include "base/timesource.h"
#include "backend/services.h"
#include "calls/call.h"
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
    , m_directory(featureServices::of(core, &m_shell),
                  {hub.routingSchedules(), [this](const QString& number) { m_calls.call(number); },
                   [this] { m_messaging.fetchUnreadCounts(); }})
    , m_auth(core.connectionManager(), core.saml(), core.websocket(), core.settings(), core.restAPIManager(),
             hub.pendingCmdlActions())
    , m_updater(core.restAPIManager(), hub.versions(), core.settings(), timeSource::system())
    , m_callSelection(hub)
    , m_audioPreferences(&facade, core.connectionManager(), core.settings(),
                         hub.audioDeviceLists()->preferenceLists(), m_callSelection)
    , m_callsContext(core, hub, m_directory, facade, m_audioPreferences)
    , m_calls(&m_callsContext, hub.calls(), core.websocket())
    , m_contactCentreContext(core, hub, m_directory)
    , m_queues(m_contactCentreContext, core.websocket())
    , m_allCallers(m_contactCentreContext)
    , m_omnigroups(m_contactCentreContext)
    , m_webchatSessions(m_contactCentreContext, core.websocket(), &m_queues, &m_omnigroups)
    , m_messaging(featureServices::of(core, &m_shell), m_directory.contactsModel(), hub.outgoingNumbers(),
                  &m_callsContext)
    , m_routing(featureServices::of(core, &m_shell),
                {core.permissions(), core.settings(), m_directory.schedulerManager(), hub.routingSchedules(),
                 hub.queues()})
    , m_integrations(featureServices::of(core, &m_shell))
    , m_chain(&m_auth, core.settings())
{
    connect(&hub, &models::selectedCallChanged, &m_calls, &calls::selectedCallChanged);
    connect(&hub, &models::selectedPhoneDeviceChanged, &m_calls, &calls::selectedPhoneDeviceChanged);
    using stage = zuv::startChain::stage;
    // First of all, so its start is queued before any manager can give it an account.
    m_chain.add(stage::signedIn, [&facade] { startSoftphone(facade); });
    zuv::permissions* acl = core.permissions();
    acl->setOwnUserIdSource([this] { return m_directory.ownUserBaseId(); });
    startDirectory();
    m_chain.add(stage::directoryLoaded, acl);
    m_chain.add(stage::directoryLoaded, &m_calls);
    // The queues and the omnichannel groups load on each complete directory.
    m_chain.add(stage::directoryLoaded, &m_queues, &queues::initialized, &queues::loadFailed);
    m_chain.add(stage::directoryLoaded, &m_omnigroups);
    // The web chat channels load after the queues, whose members decide
    // which chats wait for the user.
    m_contactCentreContext.setWebchatSessionsManager(&m_webchatSessions);
    m_chain.add(stage::directoryLoaded, &m_webchatSessions);
    // Of the held chats only the hub's selected one is selected; the hub
    // has stored it first, so the chats' own selection hooks find it there.
    connect(&hub, &models::selectedWebchatSessionChanged, &m_webchatSessions,
            [this, &hub] { m_webchatSessions.selectSession(hub.selectedWebchatSession()); });
    m_chain.runOn(stage::permissionsApplied, acl, &permissions::initialized);
    startMessaging();
    startRouting();
    startIntegrations();

    // Pushed call records follow the all-queues history's filter; a newly
    // selected queue loads its first history pages.
    m_queues.setAllCallers(&m_allCallers);
    connect(&hub, &models::selectedQueueChanged, &m_queues, &queues::onSelectedQueueChanged);
    // The visible queues follow the global search.
    connect(&m_directory, &directoryFeature::searchTextChanged, hub.visibleQueues(), &listProxy::invalidate);
}

void modules::startDirectory()
{
    using stage = zuv::startChain::stage;
    zuv::contacts* directoryLoad = m_directory.contactsManager();
    // The directory load ends its stage: the permissions and the managers
    // that need the directory start after it. A failed load ends it too, so
    // that calls work without the directory's names.
    m_chain.add(stage::signedIn, directoryLoad, &contacts::initialized, &contacts::loadFailed);
    m_chain.runOn(stage::directoryLoaded, directoryLoad, &contacts::initialized);
    m_chain.runOn(stage::directoryLoaded, directoryLoad, &contacts::loadFailed);
    // The calendar opens on the own user's week.
    m_chain.add(stage::directoryLoaded, m_directory.schedulerManager());
    connect(&m_directory, &directoryFeature::ownUserChanged, &m_audioPreferences,
            [this] { m_audioPreferences.ownUserChanged(m_directory.ownUser()); });
    directoryFeature::setQmlInstance(&m_directory);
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
    // The own user and the global search as the directory holds them.
    connect(&m_directory, &directoryFeature::ownUserChanged, &m_messaging,
            [this] { m_messaging.setOwnUser(m_directory.ownUser()); });
    connect(&m_directory, &directoryFeature::searchTextChanged, &m_messaging,
            [this] { m_messaging.setSearchText(m_directory.searchText()); });
    connect(&m_messaging, &messagingContext::dialRequested, &m_calls,
            [this](const QString& number) { m_calls.call(number); });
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
    connect(&m_calls, &calls::callAdopted, &m_integrations, &integrations::followCall);
    connect(&m_auth, &auth::statusChanged, &m_integrations, [this] {
        if (m_auth.status() == AuthStatus::Success)
            m_integrations.signedIn();
    });
    integrationsFeature::setQmlInstance(&m_integrations);
}

// The calls hold the context and reach it when they end: they go first,
// while it exists. The window is on its way out by now.
modules::~modules()
{
    m_callsContext.setWindow(nullptr);
    m_contactCentreContext.setWindow(nullptr);
    m_shell.setWindow(nullptr);
    // The contact centre's items hold its context, which goes with the
    // registry; the hub outlives both.
    m_hub.setSelectedQueue(nullptr);
    m_hub.setSelectedWebchatSession(nullptr);
    m_hub.setNextWaitingWebchatSession(nullptr);
    m_hub.setSelectedWebchatSessionHistory(nullptr);
    m_hub.webchatSessions()->clear();
    m_hub.webchatSessionHistory()->clear();
    m_hub.allQueuesWebchatsHistory()->clear();
    m_contactCentreContext.setWebchatSessionsManager(nullptr);
    m_hub.queuesCallers()->clear();
    m_hub.queues()->clear();
    m_hub.allQueuesHistory()->clear();
    m_hub.omnigroups()->clear();
    m_hub.setSelectedCall(nullptr);
    m_hub.setDraggingCall(nullptr);
    m_hub.calls()->clear();
}

} // namespace zuv
