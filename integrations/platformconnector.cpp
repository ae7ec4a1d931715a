/*
 * Looks callers up through the platform and keeps the platform's copy of a CRM record in step with
 * the local section. A call change passes the trigger, then lookupNumber, and the reply lands in
 * found, which filters the record address before telling the views or opening a page. Saving runs
 * from saveRequest to saved, where a new record gets its id. followSection sets the baseline that
 * sectionChanged compares with; a switch-off noticed there is saved through a queued
 * saveSwitchedOff, and saveRequest and the queued call share one pending flag.
 */
#include "integrations/platformconnector.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/call.h"
#include "contacts/directoryrequest.h"
#include "integrations/integrationscontext.h"
#include "settings/platformintegration.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QUrl>

#include <memory>

namespace zuv {

namespace {

// Both values travel with the look-up request and are read back from it in found, so look-ups
// running side by side keep their own call and their own wish to open.
const QString callIdKey = QStringLiteral("callId");
const QString autoOpenKey = QStringLiteral("autoOpen");

} // namespace

platformConnector::platformConnector(const integrationsContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
}

// Only the host of site counts, not its path. A site of b.c admits the hosts b.c and a.b.c but not
// xb.c, because the suffix is compared with its leading dot. An empty site has no host and admits
// nothing.
bool platformConnector::isRecordAddress(const QUrl& address, const QString& site)
{
    const QString siteText = site.trimmed();
    const QUrl siteUrl(siteText.contains(QLatin1String("://")) ? siteText : QStringLiteral("https://") + siteText);
    const QString host = siteUrl.host();
    if (host.isEmpty() || !address.isValid() || address.scheme() != QLatin1String("https")
        || !address.userInfo().isEmpty())
        return false;
    return address.host() == host || address.host().endsWith(QLatin1Char('.') + host);
}

void platformConnector::processCallChange()
{
    auto* changed = qobject_cast<zuv::call*>(sender());
    if (!changed)
        return;
    // Without a section the trigger gets null; lookupNumber checks the section again for itself.
    m_trigger.evaluate(*changed, section(), [this, changed](bool autoOpen) {
        lookupNumber(changed->firstCallContact()->number(), changed->id(), autoOpen);
    });
}

void platformConnector::lookupNumber(const QString& number, const QString& callId, bool autoOpen)
{
    const zuvPref::platformIntegration* current = section();
    const QString reduced = utility::searchableNumber(number);
    // A record the platform does not hold yet has no callers to ask for.
    if (!current || current->isNew() || reduced.isEmpty())
        return;
    directoryRequest::send(this, m_context.rest(), QStringLiteral("lookupNumber"), QNetworkAccessManager::GetOperation,
                           {QStringLiteral("user"), QStringLiteral("crm"), current->id(), QStringLiteral("caller")},
                           {}, [this](networkRequest& reply) { found(reply); },
                           {{QStringLiteral("number"), queryNumber(reduced)}},
                           {{callIdKey, callId}, {autoOpenKey, autoOpen}});
}

void platformConnector::found(networkRequest& reply)
{
    // A body that is not a JSON object gives an empty record here and ends the look-up without a
    // signal.
    const QJsonObject record = QJsonDocument::fromJson(reply.readAll()).object();
    if (record.isEmpty())
        return;
    const QString name = utility::parseString(record.value(QStringLiteral("name")));
    QString url = utility::parseString(record.value(QStringLiteral("url")));
    if (!url.isEmpty() && !isRecordAddress(QUrl(url), recordSite())) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("lookupNumber: record address outside the CRM refused"));
        // Only the address is dropped: the name is still reported, and the empty url keeps the
        // page from being opened below.
        url.clear();
    }
    const bool autoOpen = reply.value(autoOpenKey).toBool();
    Q_EMIT contactInfoFound(reply.value(callIdKey).toString(), name, url, autoOpen);
    if (autoOpen && !url.isEmpty())
        m_context.openUrl(QUrl(url));
}

void platformConnector::saveRequest()
{
    // The body built below carries the current switch, so a queued saveSwitchedOff finds the flag
    // down and sends no second save.
    m_switchOffPending = false;
    zuvPref::platformIntegration* current = section();
    if (!current)
        return;
    // Fixed at sending time and handed to saved, which must judge the reply by the request that
    // was made.
    const bool creating = current->isNew();
    QStringList segments{QStringLiteral("user"), QStringLiteral("crm")};
    if (!creating)
        segments << current->id();
    const QUrl url = apiUrl::build(segments);
    restAPIManager* rest = m_context.rest();
    if (!rest || !url.isValid()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("saveRequest: nothing sent"));
        Q_EMIT saveFinished(false);
        return;
    }
    // The body carries the CRM's credentials: it goes to the platform only
    // and is never logged.
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation, QNetworkRequest(url),
                                                    QJsonDocument(current->toJSON()).toJson(QJsonDocument::Compact));
    request->setRawHeader("Content-Type", "application/json");
    // The pointer is taken before the request is moved into the manager, and the handlers are
    // connected before send, so no outcome can come ahead of them.
    networkRequest* sent = request.get();
    // The account may go away while the request runs; the QPointer then reads null in saved
    // instead of dangling.
    QPointer<zuvPref::platformIntegration> saving(current);
    connect(sent, &networkRequest::finished, this, [this, sent, saving, creating] { saved(*sent, saving, creating); });
    connect(sent, &networkRequest::errorOccurred, this, [this](QNetworkReply::NetworkError code) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("saveRequest: error occurred:"),
                                    QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code)));
        Q_EMIT saveFinished(false);
    });
    rest->send(std::move(request));
}

// A new record without an id in the reply is not stored as far as the
// client can tell: a later save would make a second record.
void platformConnector::saved(networkRequest& reply, zuvPref::platformIntegration* saving, bool creating)
{
    const QString id = utility::parseString(QJsonDocument::fromJson(reply.readAll()).object().value(QStringLiteral("id")));
    if (!saving || (creating && id.isEmpty())) {
        logger::instance()->warning(logger::classModule(this), saving ? QStringLiteral("saveRequest: no record id in the reply")
                                                                       : QStringLiteral("saveRequest: the account is gone"));
        Q_EMIT saveFinished(false);
        return;
    }
    // An existing record may be answered without an id: it keeps the one it has, and the save
    // still counts. For a new record this step makes the next saveRequest address the stored
    // record instead of creating another.
    if (!id.isEmpty()) {
        saving->setId(id);
        saving->setIsNew(false);
    }
    Q_EMIT saveFinished(true);
}

void platformConnector::followSection()
{
    zuvPref::platformIntegration* current = section();
    // A repeated call for the same section must not connect again, or each change would arrive
    // twice.
    if (m_followed != current) {
        if (m_followed)
            disconnect(m_followed, nullptr, this, nullptr);
        m_followed = current;
        if (current)
            connect(current, &zuvPref::platformIntegration::dataChanged, this, &platformConnector::sectionChanged);
    }
    // The section's present state becomes the baseline, and a switch-off noticed before this call
    // is no longer sent.
    m_wasEnabled = current && current->enabled();
    m_switchOffPending = false;
}

void platformConnector::sectionChanged()
{
    // Only the step from on to off counts. With the switch going on, off, on, off within one
    // event, the pending flag lets just the first step queue a save, and that save sends the state
    // current when it runs.
    const bool enabled = m_followed->enabled();
    if (m_wasEnabled && !enabled && !m_followed->isNew() && !m_switchOffPending) {
        m_switchOffPending = true;
        QMetaObject::invokeMethod(this, &platformConnector::saveSwitchedOff, Qt::QueuedConnection);
    }
    m_wasEnabled = enabled;
}

void platformConnector::saveSwitchedOff()
{
    // If another account was selected in the meantime, section() is no longer the one that was
    // switched off, and saving it would send the wrong record.
    if (m_switchOffPending && m_followed == section())
        saveRequest();
    // Lowered even when nothing was saved, since a flag left up would block the next switch-off.
    m_switchOffPending = false;
}

} // namespace zuv
