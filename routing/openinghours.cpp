/*
 * Fills the context's routing list from one request and then keeps it current from websocket
 * pushes. A sorted, filtered proxy over that list serves the views. Schedule pushes make the
 * selected routing ask for its details again, while opening-state pushes update the listed routing
 * and the queue linked to it. The context owns the list and the selection, so both outlive this
 * object.
 */
#include "routing/openinghours.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contactcentre/queue.h"
#include "contacts/directoryrequest.h"
#include "routing/routingcontext.h"
#include "routing/timebasedrouting.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

openingHours::openingHours(const routingContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    list* routings = m_context.timeBasedRoutings();
    // The proxy hands source rows to both functions, so they index the list directly. The captured
    // list belongs to the context, which must outlive this object.
    m_visibleTimeBasedRoutings.setSourceModel(routings);
    m_visibleTimeBasedRoutings.setSortFunction([routings](const QModelIndex& left, const QModelIndex& right) {
        return compareRoutings(routings->itemAt(left.row()), routings->itemAt(right.row()));
    });
    m_visibleTimeBasedRoutings.setFilterFunction([this, routings](int row) {
        const listItem* routing = routings->itemAt(row);
        return m_searchText.isEmpty() || (routing && routing->displayText().contains(m_searchText, Qt::CaseInsensitive));
    });
    if (!events)
        return;
    // Creating, changing and deleting an exception share one slot, since each is answered by
    // requesting the details again.
    connect(events, &websocket::scheduleCreateTbr, this, &openingHours::updateTbrSchedules);
    connect(events, &websocket::scheduleUpdateTbr, this, &openingHours::updateTbrSchedules);
    connect(events, &websocket::scheduleDeleteTbr, this, &openingHours::updateTbrSchedules);
    connect(events, &websocket::tbrScheduledQueue, this, &openingHours::updateTbr);
    connect(events, &websocket::tbrScheduled, this, &openingHours::updateTbr);
}

void openingHours::setIsModuleVisible(bool value)
{
    if (m_isModuleVisible == value)
        return;
    // Only moves the gate that the push slots read; becoming visible requests nothing here.
    m_isModuleVisible = value;
    Q_EMIT isModuleVisibleChanged();
}

void openingHours::setSearchText(const QString& value)
{
    if (m_searchText == value)
        return;
    m_searchText = value;
    Q_EMIT searchTextChanged();
    // The filter reads m_searchText, so the new text must be stored before the proxy filters
    // again.
    m_visibleTimeBasedRoutings.invalidate();
}

bool openingHours::compareRoutings(const listItem* left, const listItem* right)
{
    const auto* first = qobject_cast<const timeBasedRouting*>(left);
    const auto* second = qobject_cast<const timeBasedRouting*>(right);
    // Entries that are no routings go last. Two of them give false both ways and so count as
    // equal, which keeps the ordering consistent for the sort.
    if (!first || !second)
        return first && !second;
    // By section, so that each section heading shows once.
    if (first->listedWithQueues() != second->listedWithQueues())
        return first->listedWithQueues();
    // With a queue, "Zoo" precedes "Apple" without one; within a group, "apple" precedes "Bank".
    // Names differing only in case count as equal.
    return first->name().toLower() < second->name().toLower();
}

void openingHours::init()
{
    directoryRequest::send(this, m_context.rest(), QStringLiteral("init"), QNetworkAccessManager::GetOperation,
                           {QStringLiteral("user"), QStringLiteral("tbr")}, {},
                           [this](networkRequest& reply) { parseTbrList(reply); });
}

void openingHours::parseTbrList(networkRequest& reply)
{
    list* routings = m_context.timeBasedRoutings();
    QList<QSharedPointer<listItem>> batch;
    // A body that is no JSON array yields no elements, so the list then gets an empty batch.
    for (const QJsonValue& element : QJsonDocument::fromJson(reply.readAll()).array()) {
        auto routing = QSharedPointer<timeBasedRouting>::create(m_context);
        routing->parseFromJSON(element.toObject());
        batch.append(routing);
    }
    routings->update(batch);
}

void openingHours::updateTbrSchedules(const QJsonObject& object)
{
    const QString routingKey = QStringLiteral("pbx_app_tbr_id");
    if (!object.contains(routingKey))
        return;
    const QString routingId = utility::parseString(object.value(routingKey));
    const QSharedPointer<listItem> routing = m_context.timeBasedRoutings()->getById(routingId);
    if (!routing) {
        logger::instance()->debug(logger::classModule(this), QStringLiteral("tbr id not found:"), routingId);
        return;
    }
    // Comparing pointers is enough, because the selection is itself an entry taken from this list.
    if (m_isModuleVisible && routing.data() == m_context.selectedTimeBasedRouting())
        routing.staticCast<timeBasedRouting>()->requestScheduleDetails();
}

void openingHours::updateTbr(const QJsonObject& object)
{
    // The event is parsed into a temporary routing, which then serves as the source for both the
    // listed routing and the queue.
    auto fresh = QSharedPointer<timeBasedRouting>::create(m_context);
    fresh->parseFromEvent(object);
    const auto listed = m_context.timeBasedRoutings()->getById(fresh->id()).objectCast<timeBasedRouting>();
    if (listed) {
        listed->update(fresh);
        if (m_isModuleVisible && listed.data() == m_context.selectedTimeBasedRouting())
            listed->requestScheduleDetails();
    }
    // Works from the pushed values, so the queue is updated even when the routing is not in the
    // list.
    if (fresh->linkedQueueId().isEmpty())
        return;
    const list* queues = m_context.queues();
    const auto served = queues ? queues->getById(fresh->linkedQueueId()).objectCast<queue>() : nullptr;
    if (!served)
        return;
    served->setTbrNextOpen(fresh->nextOpen());
    served->setTbrOpenUntil(fresh->openUntil());
    served->setTbrName(fresh->name());
    served->setTbrColorHex(fresh->colorHex());
}

} // namespace zuv
