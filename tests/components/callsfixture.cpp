/*
 * Puts real calls into the calls feature while their requests go to a recording platform. That
 * platform starts with the first call or the first platformUrl(), and from then on the feature's
 * REST pointer refers to the fixture's manager. The destructor puts the earlier pointer back
 * before the fixture's manager is destroyed.
 */
#include "callsfixture.h"

#include "platformrecorder.h"

#include "backend/restapimanager.h"
#include "calls/call.h"
#include "calls/callsfeature.h"
#include "calls/calltravel.h"
#include "settings/settings.h"

#include <QJsonDocument>

callsFixture::callsFixture(zuv::callsFeature& feature, zuv::settings& settings, QObject* parent)
    : QObject(parent)
    , m_feature(feature)
    , m_featureRest(feature.services().rest)
{
    // The selected record is looked up at each use, so a later change of the selection is seen.
    feature.services().localPreferences = [&settings] { return settings.selectedLocalRecord(); };
    feature.services().sharedPreferences = [&settings] { return settings.selectedSharedRecord(); };
}

// The calls go before the REST layer they send through.
callsFixture::~callsFixture()
{
    m_feature.calls()->clear();
    m_feature.services().rest = m_featureRest;
}

// Does nothing once the platform runs, so callers needn't check.
void callsFixture::startPlatform()
{
    if (m_platform)
        return;
    m_platform = std::make_unique<platformRecorder>();
    connect(m_platform.get(), &platformRecorder::requestsChanged, this, &callsFixture::requestsChanged);
    // The calls build their addresses on the deployment's API address.
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_feature.services().rest = m_rest.get();
}

QObject* callsFixture::add(const QString& guid, const QJsonObject& record)
{
    // Comes first so that the call finds the recording REST layer in the feature.
    startPlatform();
    auto item = QSharedPointer<zuv::call>::create(&m_feature);
    item->setCallGuid(guid);
    // remove() takes a call out of the list by this id.
    item->setId(guid);
    item->parseFromJSON(record);
    m_feature.calls()->append(item);
    // The local shared pointer ends here; the returned object lives on through the list's share.
    return item.data();
}

void callsFixture::update(QObject* item, const QJsonObject& record)
{
    auto* call = qobject_cast<zuv::call*>(item);
    if (!call)
        return;
    // A throwaway call that never enters the list; it only carries the newer record into update().
    auto fresh = QSharedPointer<zuv::call>::create(&m_feature);
    fresh->setCallGuid(call->callGuid());
    fresh->parseFromJSON(record);
    call->update(fresh);
}

void callsFixture::remove(QObject* item)
{
    if (auto* call = qobject_cast<zuv::call*>(item))
        m_feature.calls()->remove(call->id());
}

void callsFixture::clear()
{
    m_feature.calls()->clear();
    clearRequests();
    m_browser.opened.clear();
}

void callsFixture::setCallTravel(QObject* item, const QJsonObject& reply, bool live)
{
    auto* call = qobject_cast<zuv::call*>(item);
    if (!call)
        return;
    // fillList() reads the reply as JSON text, so the object is serialised again.
    zuv::callTravel::fillList(*call->callTravel(), QJsonDocument(reply).toJson(), call->direction(),
                              live ? zuv::callTravel::mode::live : zuv::callTravel::mode::finished, &m_feature);
}

QStringList callsFixture::requests() const
{
    // Before the platform has started there is nothing recorded, which reads as an empty list.
    return m_platform ? m_platform->requests() : QStringList();
}

void callsFixture::clearRequests()
{
    if (m_platform)
        m_platform->clear();
}

QStringList callsFixture::openedUrls() const
{
    QStringList urls;
    for (const QUrl& url : m_browser.opened)
        urls << url.toString();
    return urls;
}

QString callsFixture::platformUrl()
{
    startPlatform();
    return m_platform->url().toString();
}
