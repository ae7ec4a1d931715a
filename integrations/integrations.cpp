#include "integrations/integrations.h"

#include "base/logger.h"
#include "backend/networkrequest.h"
#include "contacts/directoryrequest.h"
#include "integrations/integrationscontext.h"
#include "settings/dynamics365integration.h"
#include "settings/limeintegration.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

integrations::integrations(const integrationsContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_dynamics365(context)
    , m_lime(context)
{
}

void integrations::setBlocked(bool value)
{
    if (m_blocked == value)
        return;
    m_blocked = value;
    Q_EMIT blockedChanged();
}

void integrations::setLoadFailed(bool value)
{
    if (m_loadFailed == value)
        return;
    m_loadFailed = value;
    Q_EMIT loadFailedChanged();
}

// A failed load leaves the list usable and says so: the connectors that
// need no platform record still work.
void integrations::init()
{
    setBlocked(true);
    networkRequest* sent =
        directoryRequest::send(this, m_context.rest(), QStringLiteral("init"), QNetworkAccessManager::GetOperation,
                               {QStringLiteral("user"), QStringLiteral("crm")}, {},
                               [this](networkRequest& reply) { applyRecords(reply); });
    if (sent) {
        connect(sent, &networkRequest::errorOccurred, this, [this] {
            logger::instance()->warning(logger::classModule(this), QStringLiteral("init: CRM records not loaded"));
            followSections();
            setLoadFailed(true);
            setBlocked(false);
        });
    }
}

void integrations::followSections()
{
    m_dynamics365.followSection();
    m_lime.followSection();
}

void integrations::applyRecords(networkRequest& reply)
{
    zuvPref::user* account = m_context.sharedPreferences();
    if (!account) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("init: shared user is null"));
        return;
    }
    const QJsonArray records = QJsonDocument::fromJson(reply.readAll()).array();
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString type = record.value(QStringLiteral("crm_type")).toString();
        if (type == QLatin1String("dynamics_365"))
            account->dynamics365Integration()->parseFromJSON(record);
        else if (type == QLatin1String("lime_crm"))
            account->limeIntegration()->parseFromJSON(record);
    }
    followSections();
    setLoadFailed(false);
    setBlocked(false);
}

} // namespace zuv
