#include "app/modules.h"

#include "app/models.h"
#include "app/base/timesource.h"
#include "backend/services.h"

namespace zuv {

modules::modules(services& core, models& hub, QObject* parent)
    : QObject(parent)
    , m_auth(core.connectionManager(), core.saml(), core.websocket(), core.settings(), core.restAPIManager(),
             hub.pendingCmdlActions())
    , m_updater(core.restAPIManager(), hub.versions(), core.settings(), timeSource::system())
    , m_chain(&m_auth, core.settings())
{
    using stage = startChain::stage;
    zuv::permissions* acl = core.permissions();
    acl->setOwnUserIdSource([&hub] { return hub.ownUserBaseId(); });
    // The directory load (stage signedIn) and its end (directoryLoaded)
    // come with the contacts manager.
    m_chain.add(stage::directoryLoaded, acl);
    m_chain.runOn(stage::permissionsApplied, acl, &permissions::initialized);
}

} // namespace zuv
