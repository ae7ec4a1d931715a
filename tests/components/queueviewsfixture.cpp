#include "queueviewsfixture.h"

#include "platformrecorder.h"

#include "app/models.h"
#include "backend/restapimanager.h"
#include "contactcentre/queue.h"

#include <QSharedPointer>

queueViewsFixture::queueViewsFixture(zuv::models& models, const zuv::contactCentreContext& context, QObject* parent)
    : QObject(parent)
    , m_models(models)
    , m_context(context)
{
}

// The queues and their callers go before the context they hold.
queueViewsFixture::~queueViewsFixture()
{
    clear();
}

QObject* queueViewsFixture::addQueue(const QJsonObject& record)
{
    if (!m_platform) {
        m_platform = std::make_unique<platformRecorder>();
        connect(m_platform.get(), &platformRecorder::requestsChanged, this, &queueViewsFixture::requestsChanged);
    }
    // Other fixtures of the same run may have pointed it elsewhere.
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
    if (!m_rest) {
        m_rest = std::make_unique<zuv::restAPIManager>();
        m_context.restManager = m_rest.get();
    }
    // Callers hold the queue by a shared pointer: it must be shared before it reads them.
    auto item = QSharedPointer<zuv::queue>::create(m_context);
    item->parseFromJSON(record);
    m_models.queues()->append(item);
    return item.data();
}

void queueViewsFixture::updateQueue(QObject* queue, const QJsonObject& payload)
{
    if (auto* item = qobject_cast<zuv::queue*>(queue))
        item->updateFromEvent(payload);
}

void queueViewsFixture::select(QObject* queue)
{
    m_models.writeSelectedQueue(qobject_cast<zuv::listItem*>(queue));
}

void queueViewsFixture::clear()
{
    m_models.writeSelectedQueue(nullptr);
    m_models.queuesCallers()->clear();
    m_models.queues()->clear();
    clearRequests();
}

QStringList queueViewsFixture::requests() const
{
    return m_platform ? m_platform->requests() : QStringList();
}

void queueViewsFixture::clearRequests()
{
    if (m_platform)
        m_platform->clear();
}
