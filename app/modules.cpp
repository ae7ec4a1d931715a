#include "app/modules.h"

#include "app/models.h"
#include "app/startuptrace.h"
#include "ai/tools/assistanttools.h"
#include "ai/tools/chattools.h"
#include "base/appinfo.h"
#include "backend/services.h"
#include "calls/call.h"
#include "settings/settings.h"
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

// The calls read the selected account's machine-bound record itself: null
// while none is selected, never the built-in default.
featureServices callsServices(services& core, featureShell* shell)
{
    featureServices shared = featureServices::of(core, shell);
    zuv::settings* store = core.settings();
    shared.localPreferences = [store] { return store->selectedLocalRecord(); };
    return shared;
}

} // namespace

modules::modules(services& core, models& hub, sip& facade, QObject* parent)
    : QObject(parent)
    , m_directory(featureServices::of(core, &m_shell),
                  {hub.routingSchedules(), [this](const QString& number) { calls()->call(number); },
                   [this] { m_messaging.fetchUnreadCounts(); }})
    , m_auth(core.connectionManager(), core.saml(), core.websocket(), core.settings(), core.restAPIManager(),
             hub.pendingCmdlActions())
    , m_callSelection(&m_callsFeature)
    , m_preferences(featureServices::of(core, &m_shell), core.settings(), core.connectionManager(), &facade,
                    m_callSelection)
    , m_callsDirectory(m_directory)
    , m_callsFeature(callsServices(core, &m_shell),
                     {&facade, &m_callsDirectory, m_preferences.audioPreferencesManager(), hub.pendingCmdlActions()})
    , m_contactCentre(featureServices::of(core, &m_shell), m_directory.contactsModel())
    , m_messaging(featureServices::of(core, &m_shell), m_directory.contactsModel(), m_callsFeature.outgoingNumbers(),
                  &m_callsFeature)
    , m_routing(featureServices::of(core, &m_shell),
                {m_directory.schedulerManager(), hub.routingSchedules(), m_contactCentre.queues()})
    , m_integrations(featureServices::of(core, &m_shell))
    , m_ai(featureServices::of(core, &m_shell), m_messaging)
    , m_chain(&m_auth, core.settings())
    , m_mcp(core.settings(), core.settings()->secrets())
{
    using stage = zuv::startChain::stage;
    // First of all, so its start is queued before any manager can give it an account.
    m_chain.add(stage::signedIn, [&facade] { startSoftphone(facade); });
    zuv::permissions* acl = core.permissions();
    acl->setOwnUserIdSource([this] { return m_directory.ownUserBaseId(); });
    permissions::setQmlInstance(acl);
    settings::setQmlInstance(core.settings());
    preferencesFeature::setQmlInstance(&m_preferences);
    startDirectory();
    m_chain.add(stage::directoryLoaded, acl);
    m_chain.add(stage::directoryLoaded, calls());
    m_chain.runOn(stage::permissionsApplied, acl, &permissions::initialized);
    callsFeature::setQmlInstance(&m_callsFeature);
    startContactCentre();
    startMessaging();
    startRouting();
    startIntegrations();
    startAi(core);
    startMcp(core);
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
    connect(&m_directory, &directoryFeature::ownUserChanged, m_preferences.audioPreferencesManager(),
            [this] { m_preferences.audioPreferencesManager()->ownUserChanged(m_directory.ownUser()); });
    directoryFeature::setQmlInstance(&m_directory);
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
    m_callsDirectory.setQueues(m_contactCentre.queues());
    // The own user and the global search as the directory holds them.
    connect(&m_directory, &directoryFeature::ownUserChanged, &m_contactCentre,
            [this] { m_contactCentre.setOwnUser(m_directory.ownUser()); });
    connect(&m_directory, &directoryFeature::searchTextChanged, &m_contactCentre,
            [this] { m_contactCentre.setSearchText(m_directory.searchText()); });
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
    // The own user and the global search as the directory holds them.
    connect(&m_directory, &directoryFeature::ownUserChanged, &m_messaging,
            [this] { m_messaging.setOwnUser(m_directory.ownUser()); });
    connect(&m_directory, &directoryFeature::searchTextChanged, &m_messaging,
            [this] { m_messaging.setSearchText(m_directory.searchText()); });
    connect(&m_messaging, &messagingContext::dialRequested, calls(),
            [this](const QString& number) { calls()->call(number); });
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

void modules::startAi(services& core)
{
    const assistantToolContext tools{.rest = core.restAPIManager(),
                                     .shell = &m_shell,
                                     .calls = &m_callsFeature,
                                     .sms = m_messaging.smsManager(),
                                     .contactCentre = &m_contactCentre,
                                     .messaging = &m_messaging,
                                     .directory = &m_directory,
                                     .closePanel = [this] { m_ai.panel()->requestClose(); }};
    for (llmTool* tool : assistantTools::make(tools))
        m_ai.assistant()->addTool(tool);
    connect(calls(), &calls::assistantProvisioned, &m_ai, &aiFeature::provision);
    connect(m_messaging.chatsManager(), &chats::initialized, m_ai.room(), &aiRoom::createChat);
    const auto followLanguage = [this] {
        const listItem* chosen = m_preferences.selectedLanguage();
        m_ai.setInterfaceLanguage(chosen ? chosen->id() : QString());
    };
    followLanguage();
    connect(&m_preferences, &preferencesFeature::selectedLanguageChanged, &m_ai, followLanguage);
    aiFeature::setQmlInstance(&m_ai);
}

void modules::startMcp(services& core)
{
    for (llmTool* tool : chatTools::make({&m_messaging, core.restAPIManager(), m_ai.assistant()}))
        m_mcp.registerTool(tool);
    // The server's last answer goes before the process does.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_mcp.server(), &mcpServer::stop);
    mcpController::setQmlInstance(&m_mcp);
}

// The window is on its way out by now.
modules::~modules()
{
    m_callsDirectory.setQueues(nullptr);
    m_shell.setWindow(nullptr);
}

} // namespace zuv
