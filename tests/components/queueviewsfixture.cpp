/*
 * Puts queues parsed from JSON into the contact-centre rig's feature, feeds them update events and
 * selects them, while the requests they cause are read from the rig's platform recorder.
 * addQueue() calls the rig's useRecorder() before it makes a queue.
 */
#include "queueviewsfixture.h"

#include "contactcentrerig.h"
#include "platformrecorder.h"

#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queue.h"

#include <QSharedPointer>

queueViewsFixture::queueViewsFixture(contactCentreRig& rig, QObject* parent)
    : QObject(parent)
    , m_rig(rig)
{
    connect(&rig.platform(), &platformRecorder::requestsChanged, this, &queueViewsFixture::requestsChanged);
}

// The queues and their callers go before the feature they hold.
queueViewsFixture::~queueViewsFixture()
{
    clear();
}

QObject* queueViewsFixture::addQueue(const QJsonObject& record)
{
    m_rig.useRecorder();
    // Callers hold the queue by a shared pointer: it must be shared before it reads them.
    auto item = QSharedPointer<zuv::queue>::create(m_rig.feature());
    item->parseFromJSON(record);
    m_rig.feature().queues()->append(item);
    return item.data();
}

void queueViewsFixture::updateQueue(QObject* queue, const QJsonObject& payload)
{
    if (auto* item = qobject_cast<zuv::queue*>(queue))
        item->updateFromEvent(payload);
}

void queueViewsFixture::select(QObject* queue)
{
    // Null, or an object that is not a list item, casts to null and so clears the selection.
    m_rig.feature().writeSelectedQueue(qobject_cast<zuv::listItem*>(queue));
}

void queueViewsFixture::clear()
{
    m_rig.feature().writeSelectedQueue(nullptr);
    // Callers go before the queues, because each holds its queue by a shared pointer and would
    // keep it alive after the list let go of it.
    m_rig.feature().queuesCallers()->clear();
    m_rig.feature().queues()->clear();
    clearRequests();
}

QStringList queueViewsFixture::requests() const
{
    return m_rig.platform().requests();
}

void queueViewsFixture::clearRequests()
{
    m_rig.platform().clear();
}
