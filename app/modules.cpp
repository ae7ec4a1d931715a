#include "app/modules.h"

#include "app/models.h"
#include "base/timesource.h"
#include "backend/services.h"
#include "calls/call.h"
#include "settings/settings.h"

namespace zuv {

namespace {

// A selection of the hub as the calls layer reads and sets it.
template <typename getter, typename setter>
callsContext::selection hubSelection(models& hub, getter get, setter set)
{
    return {[&hub, get] { return (hub.*get)(); },
            [&hub, set](const QSharedPointer<listItem>& value) { (hub.*set)(value); }};
}

callsContext callsContextOf(services& core, models& hub, sip& facade)
{
    callsContext context;
    settings* store = core.settings();
    context.rest = core.restAPIManager();
    context.access = core.permissions();
    context.contactById = [&hub](const QString& id) { return hub.contactsModel()->contactById(id); };
    context.localUser = [store] { return store->selectedLocalRecord(); };
    context.sharedUser = [store] { return store->selectedSharedRecord(); };
    context.phoneDevices = hub.phoneDevices();
    context.outgoingNumbers = hub.outgoingNumbers();
    context.queues = hub.queues();
    context.callHistory = hub.callHistory();
    context.callsWithCallTravel = hub.callsWithCallTravel();
    context.sip = &facade;
    context.calls = hub.calls();
    context.selectedCall = [&hub] { return qobject_cast<call*>(hub.selectedCall()); };
    context.selectedPhoneDeviceId = [&hub] {
        const listItem* device = hub.selectedPhoneDevice();
        return device ? device->id() : QString();
    };
    context.phoneDevice = hubSelection(hub, &models::selectedPhoneDevice, &models::setSelectedPhoneDevice);
    context.outgoingNumber = hubSelection(hub, &models::selectedOutgoingNumber, &models::setSelectedOutgoingNumber);
    context.previousOutgoingNumber = hubSelection(hub, &models::previousSelectedOutgoingNumber,
                                                  &models::setPreviousSelectedOutgoingNumber);
    context.pendingActions = hub.pendingCmdlActions();
    context.ownUser = [&hub] { return hub.ownUser(); };
    context.selectedContact = [&hub] { return hub.selectedContact(); };
    return context;
}

} // namespace

modules::modules(services& core, models& hub, sip& facade, QObject* parent)
    : QObject(parent)
    , m_auth(core.connectionManager(), core.saml(), core.websocket(), core.settings(), core.restAPIManager(),
             hub.pendingCmdlActions())
    , m_updater(core.restAPIManager(), hub.versions(), core.settings(), timeSource::system())
    , m_audioPreferences(&facade, core.connectionManager(), core.settings(),
                         {hub.audioDevices(), hub.inputAudioDevices(), hub.outputAudioDevices(),
                          hub.qtRingAudioDevices()},
                         [&hub] { return hub.selectedCall(); })
    , m_callsContext(callsContextOf(core, hub, facade))
    , m_calls(&m_callsContext, hub.calls(), core.websocket())
    , m_chain(&m_auth, core.settings())
{
    connect(&hub, &models::selectedCallChanged, &m_calls, &calls::selectedCallChanged);
    connect(&hub, &models::selectedPhoneDeviceChanged, &m_calls, &calls::selectedPhoneDeviceChanged);
    connect(&hub, &models::ownUserChanged, &m_audioPreferences,
            [this, &hub] { m_audioPreferences.ownUserChanged(hub.ownUser()); });
    using stage = zuv::startChain::stage;
    zuv::permissions* acl = core.permissions();
    acl->setOwnUserIdSource([&hub] { return hub.ownUserBaseId(); });
    // The directory load (stage signedIn) and its end (directoryLoaded)
    // come with the contacts manager.
    m_chain.add(stage::directoryLoaded, acl);
    m_chain.add(stage::directoryLoaded, &m_calls);
    m_chain.runOn(stage::permissionsApplied, acl, &permissions::initialized);
}

} // namespace zuv
