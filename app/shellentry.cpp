/*
 * Relays the application's signals to QML and gives engines the registered shell. A property
 * signal carries no value, so a view reads it again through the getter, which asks the
 * application. The application is held by reference and must outlive the use of the shell.
 */
#include "app/shellentry.h"

#include "app/application.h"
#include "base/qmlinstance.h"

namespace zuv {

shellEntry::shellEntry(application& app)
    : m_app(app)
{
    connect(&app, &application::currentModuleObjectNameChanged, this, &shellEntry::currentModuleObjectNameChanged);
    connect(&app, &application::currentSubmoduleObjectNameChanged, this,
            &shellEntry::currentSubmoduleObjectNameChanged);
    connect(&app, &application::currentMainSwitcherTabChanged, this, &shellEntry::currentMainSwitcherTabChanged);
    connect(&app, &application::isWindowActiveChanged, this, &shellEntry::isWindowActiveChanged);
    connect(&app, &application::styleChanged, this, &shellEntry::styleChanged);
    connect(&app, &application::moduleNavigationRequested, this, &shellEntry::moduleNavigationRequested);
    connect(&app, &application::requestShowNotification, this, &shellEntry::requestShowNotification);
    connect(&app, &application::requestRemoveNotification, this, &shellEntry::requestRemoveNotification);
}

void shellEntry::setQmlInstance(shellEntry* shell)
{
    qmlInstance<shellEntry>::set(shell);
}

shellEntry* shellEntry::create(QQmlEngine*, QJSEngine*)
{
    // An engine asks once and keeps the result, so setQmlInstance() has to come before its first
    // use of ZUVShell.
    return qmlInstance<shellEntry>::get();
}

} // namespace zuv
