#pragma once

#include "base/timesource.h"
#include "backend/accessfactory.h"
#include "backend/connectionmanager.h"
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "backend/saml.h"
#include "backend/websocket.h"
#include "platform/osservices.h"
#include "settings/settings.h"

#include <QNetworkProxy>
#include <QObject>

namespace zuv {

// The services of one run of the program below the interface: the settings
// store, the REST layer, the event channel, the token life cycle and permissions. Built
// in dependency order, each before those that use it, and destroyed in the
// reverse order; wired here once, for the program and for the tests alike.
// The application object owns one; QML reaches the services through it.
class services : public QObject
{
    Q_OBJECT

public:
    // Every timer of the services runs on time, which must outlive them.
    explicit services(timeSource* time = timeSource::system(), QObject* parent = nullptr);
    ~services() override;

    // Opens the event channel's worker and connects the sign-in objects;
    // the first step of the application's start.
    void start();
    // The end of the run, on the application's aboutToQuit, before anything
    // is destroyed: no more token work, the event channel closed, requests
    // in flight aborted, the settings saved and the secrets on their way to
    // the credential store awaited (each wait bounded). A refresh already
    // sent may still finish: the platform may have used up the refresh token
    // it carries, and only its answer has the next one. Once only.
    void shutdown();

    zuv::settings* settings() { return &m_settings; }
    zuv::restAPIManager* restAPIManager() { return &m_rest; }
    zuv::accessFactory* accessFactory() { return &m_accessFactory; }
    zuv::websocket* websocket() { return &m_channel; }
    zuv::saml* saml() { return &m_saml; }
    zuv::permissions* permissions() { return &m_permissions; }
    zuv::osServices* osServices() { return &m_os; }
    zuv::connectionManager* connectionManager() { return &m_connection; }

    // The User-Agent text of every API request; it ends with the headset in use.
    QString userAgentText() const;
    // The proxy of the REST layer and the event channel.
    void setProxy(const QNetworkProxy& proxy);

private:
    void updateUserAgent();
    void waitForRefresh();

    zuv::settings m_settings;
    zuv::restAPIManager m_rest;
    zuv::accessFactory m_accessFactory{&m_rest};
    zuv::websocket m_channel;
    zuv::saml m_saml;
    zuv::permissions m_permissions{&m_rest};
    zuv::osServices m_os;
    zuv::connectionManager m_connection;
    bool m_shutDown = false;
};

} // namespace zuv
