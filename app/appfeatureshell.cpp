/*
 * Passes the features' notifications, navigation and window queries to the main window while one
 * is set; otherwise requests are dropped for good and queries answer false or empty text.
 */
#include "app/appfeatureshell.h"

#include "app/application.h"

namespace zuv {

void appFeatureShell::showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data)
{
    if (m_window)
        m_window->showNotification(id, type, timeout, data);
}

void appFeatureShell::removeNotification(const QString& id)
{
    if (m_window)
        m_window->removeNotification(id);
}

void appFeatureShell::navigateTo(const QString& module, const QJsonObject& initData)
{
    // Only queued by the application: the current module's name is still the old one when this
    // returns.
    if (m_window)
        m_window->navigateTo(module, initData);
}

bool appFeatureShell::isWindowActive() const
{
    return m_window && m_window->isWindowActive();
}

QString appFeatureShell::currentModuleObjectName() const
{
    return m_window ? m_window->currentModuleObjectName() : QString();
}

QString appFeatureShell::currentSubmoduleObjectName() const
{
    return m_window ? m_window->currentSubmoduleObjectName() : QString();
}

} // namespace zuv
