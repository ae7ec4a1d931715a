/*
 * Fills a feature's bundle of services from the program's core and forwards window calls to the
 * shell, with a harmless default when there is none.
 */
#include "backend/featureservices.h"

#include "backend/featureshell.h"
#include "backend/services.h"
#include "base/utility.h"
#include "settings/settings.h"

namespace zuv {

featureServices featureServices::of(services& core, featureShell* shell)
{
    // The time member is not assigned below, so it keeps its default, the system clock.
    featureServices shared;
    shared.rest = core.restAPIManager();
    shared.events = core.websocket();
    zuv::settings* store = core.settings();
    // The lambda asks the store at each call rather than keeping a record, so it follows a change
    // of the selected account. It captures the bare pointer, so the store must outlive each copy
    // of the bundle.
    shared.sharedPreferences = [store] { return store->selectedSharedRecord(); };
    shared.localPreferences = [store] { return store->selectedUserLocal(); };
    zuv::permissions* acl = core.permissions();
    shared.acl = acl;
    shared.departmentPermission = [acl](const QString& id) { return acl->departmentPermission(id); };
    shared.shell = shell;
    shared.cacheDir = utility::cacheDir();
    shared.secrets = store->secrets();
    return shared;
}

void featureServices::showNotification(const QString& id, const QString& type, int timeout,
                                       const QJsonObject& data) const
{
    if (shell)
        shell->showNotification(id, type, timeout, data);
}

void featureServices::removeNotification(const QString& id) const
{
    if (shell)
        shell->removeNotification(id);
}

void featureServices::navigateTo(const QString& module, const QJsonObject& initData) const
{
    if (shell)
        shell->navigateTo(module, initData);
}

bool featureServices::isWindowActive() const
{
    return shell && shell->isWindowActive();
}

} // namespace zuv
