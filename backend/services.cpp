/*
 * Joins the services and ends their run in a fixed order. Headset changes flow from the settings
 * into the REST manager's User-Agent. At the end, sign-in, token work and event channel stop
 * first, then requests are aborted around a bounded wait for a refresh, and the settings close
 * last.
 */
#include "backend/services.h"

#include "base/appinfo.h"
#include "backend/networkrequest.h"

#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>

#include <utility>

namespace zuv {

namespace {

// How long the end of the run waits for a refresh already sent.
constexpr int refreshWaitMs = 5000;

bool isRefresh(const networkRequest& request)
{
    return request.purpose() == networkRequest::requestPurpose::refresh;
}

} // namespace

services::services(timeSource* time, QObject* parent)
    : QObject(parent)
    , m_channel(time)
    , m_saml(&m_rest, time)
    , m_connection(&m_rest, &m_channel, &m_saml, &m_settings, &m_os, time)
{
    connect(&m_settings, &settings::usedHeadsetTypeChanged, this, &services::updateUserAgent);
    // The signal reports only later changes, so the first text is set here.
    updateUserAgent();
}

services::~services() = default;

void services::start()
{
    m_channel.initialize();
    m_connection.setupConnections();
}

void services::shutdown()
{
    // Set before the steps below, so a second call arriving during the wait's event loop returns
    // at once.
    if (std::exchange(m_shutDown, true))
        return;
    m_saml.cancel();
    m_connection.shutdown();
    m_channel.shutdown();
    m_rest.abortAll(isRefresh);
    waitForRefresh();
    // Ends a refresh that outlasted the wait, which the first pass spared.
    m_rest.abortAll();
    m_settings.shutdown();
}

// A local event loop, bounded: this runs once, as the program ends, and
// never inside a destructor.
void services::waitForRefresh()
{
    if (!m_connection.refreshInFlight())
        return;
    QEventLoop loop;
    connect(&m_connection, &connectionManager::refreshInFlightChanged, &loop, &QEventLoop::quit);
    // With loop as receiver, the timeout lapses if the refresh ends first.
    QTimer::singleShot(refreshWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString services::userAgentText() const
{
    return QStringLiteral("%1 %2 %3 %4/%5%6")
        .arg(appInfo::branding, appInfo::version, appInfo::versionBuild, appInfo::versionBranch,
             QSysInfo::prettyProductName(), m_settings.usedHeadsetType());
}

void services::setProxy(const QNetworkProxy& proxy)
{
    m_rest.setProxy(proxy);
    m_channel.setProxy(proxy);
}

void services::updateUserAgent()
{
    m_rest.setUserAgent(userAgentText());
}

} // namespace zuv
