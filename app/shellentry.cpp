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
    return qmlInstance<shellEntry>::get();
}

QString shellEntry::currentModuleObjectName() const
{
    return m_app.currentModuleObjectName();
}

void shellEntry::setCurrentModuleObjectName(const QString& value)
{
    m_app.setCurrentModuleObjectName(value);
}

QString shellEntry::currentSubmoduleObjectName() const
{
    return m_app.currentSubmoduleObjectName();
}

void shellEntry::setCurrentSubmoduleObjectName(const QString& value)
{
    m_app.setCurrentSubmoduleObjectName(value);
}

QString shellEntry::currentMainSwitcherTab() const
{
    return m_app.currentMainSwitcherTab();
}

void shellEntry::setCurrentMainSwitcherTab(const QString& value)
{
    m_app.setCurrentMainSwitcherTab(value);
}

bool shellEntry::isWindowActive() const
{
    return m_app.isWindowActive();
}

void shellEntry::setIsWindowActive(bool value)
{
    m_app.setIsWindowActive(value);
}

moduleRoutes* shellEntry::moduleRoutes()
{
    return m_app.moduleRoutes();
}

QObject* shellEntry::style() const
{
    return m_app.style();
}

int shellEntry::currentStyleIndex() const
{
    return m_app.currentStyleIndex();
}

QString shellEntry::serverHost() const
{
    return m_app.serverHost();
}

osServices* shellEntry::osServices()
{
    return m_app.osServices();
}

connectionManager* shellEntry::connectionManager()
{
    return m_app.connectionManager();
}

saml* shellEntry::saml()
{
    return m_app.saml();
}

restAPIManager* shellEntry::restAPIManager()
{
    return m_app.restAPIManager();
}

auth* shellEntry::auth()
{
    return m_app.auth();
}

proxy* shellEntry::proxy()
{
    return m_app.modules()->proxy();
}

startChain* shellEntry::startChain()
{
    return m_app.modules()->startChain();
}

sip* shellEntry::sip()
{
    return m_app.sip();
}

headsetsManager* shellEntry::headsetsManager()
{
    return m_app.headsetsManager();
}

void shellEntry::navigateTo(const QString& moduleObjectName, const QJsonObject& initData)
{
    m_app.navigateTo(moduleObjectName, initData);
}

void shellEntry::navigateTo(const QString& moduleObjectName)
{
    m_app.navigateTo(moduleObjectName);
}

void shellEntry::setStyle(int value)
{
    m_app.setStyle(value);
}

void shellEntry::setClipboardText(const QString& value)
{
    m_app.setClipboardText(value);
}

void shellEntry::raiseAndActivate()
{
    m_app.raiseAndActivate();
}

void shellEntry::restart(bool removeSettings)
{
    m_app.restart(removeSettings);
}

void shellEntry::restart()
{
    m_app.restart();
}

void shellEntry::logout()
{
    m_app.logout();
}

void shellEntry::markStartup(const QString& step)
{
    m_app.markStartup(step);
}

void shellEntry::showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data)
{
    m_app.showNotification(id, type, timeout, data);
}

void shellEntry::removeNotification(const QString& id)
{
    m_app.removeNotification(id);
}

void shellEntry::actOnNotification(int origin, const QString& itemId, int action, const QString& text)
{
    m_app.actOnNotification(origin, itemId, action, text);
}

} // namespace zuv
