#pragma once

#include "backend/featureservices.h"

#include <QJsonObject>
#include <QString>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

// What every feature's context reads of the shared services it is built
// from: the REST layer, the clock, the cache folder, the selected account's
// records and the window's part, each safe to ask when the service is
// missing. The feature contexts derive from it; a test swaps a service
// through services().
class featureContext
{
public:
    explicit featureContext(featureServices shared);

    zuv::restAPIManager* rest() const { return m_services.rest; }
    // Never null.
    zuv::timeSource* time() const { return m_services.time; }
    // Where downloaded and generated files are kept.
    QString cacheDir() const { return m_services.cacheDir; }
    // The selected account's shared and machine-bound records; null while
    // none is selected.
    zuvPref::user* sharedPreferences() const;
    zuvPref::user* localPreferences() const;

    // The window's part, through the services' shell.
    void showNotification(const QString& id, const QString& type, int timeout, const QJsonObject& data) const
    {
        m_services.showNotification(id, type, timeout, data);
    }
    void removeNotification(const QString& id) const { m_services.removeNotification(id); }
    void navigateTo(const QString& module, const QJsonObject& initData) const
    {
        m_services.navigateTo(module, initData);
    }
    bool isWindowActive() const { return m_services.isWindowActive(); }

    const featureServices& services() const { return m_services; }
    featureServices& services() { return m_services; }

protected:
    ~featureContext() = default;

private:
    featureServices m_services;
};

} // namespace zuv
