#include "backend/featureservices.h"

#include "backend/services.h"
#include "base/utility.h"
#include "settings/settings.h"

namespace zuv {

featureServices featureServices::of(services& core, featureShell* shell)
{
    featureServices shared;
    shared.rest = core.restAPIManager();
    shared.events = core.websocket();
    zuv::settings* store = core.settings();
    shared.sharedPreferences = [store] { return store->selectedSharedRecord(); };
    shared.localPreferences = [store] { return store->selectedUserLocal(); };
    zuv::permissions* acl = core.permissions();
    shared.acl = acl;
    shared.departmentPermission = [acl](const QString& id) { return acl->departmentPermission(id); };
    shared.shell = shell;
    shared.cacheDir = utility::cacheDir();
    return shared;
}

} // namespace zuv
