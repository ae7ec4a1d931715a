#include "backend/services.h"

#include "app/base/appinfo.h"

#include <QSysInfo>

namespace zuv {

services::services(timeSource* time, QObject* parent)
    : QObject(parent)
    , m_channel(time)
    , m_saml(&m_rest, time)
    , m_connection(&m_rest, &m_channel, &m_saml, &m_settings, time)
    , m_auth(&m_connection, &m_saml, &m_channel, &m_settings, &m_rest, nullptr)
{
    connect(&m_settings, &settings::usedHeadsetTypeChanged, this, &services::updateUserAgent);
    updateUserAgent();
}

services::~services() = default;

void services::start()
{
    m_channel.initialize();
    m_connection.setupConnections();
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
