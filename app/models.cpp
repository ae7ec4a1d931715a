#include "app/models.h"

#include "base/selection.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuecaller.h"

#include <functional>

namespace zuv {

namespace {

// A view's filter: the item at the list's row is there and passes.
listProxy::filterFunction itemFilter(const list& source, std::function<bool(const listItem&)> passes)
{
    return [&source, passes = std::move(passes)](int row) {
        const QSharedPointer<listItem> item = source.getAt(row);
        return item && passes(*item);
    };
}

} // namespace

models::models(QObject* parent)
    : QObject(parent)
{
    setUpViews();
    connectViews();
    setObjectNames();
    forwardSignals();
}

void models::forwardSignals()
{
    connect(&m_calls, &callsFeature::selectedPhoneDeviceChanged, this, &models::selectedPhoneDeviceChanged);
    connect(&m_calls, &callsFeature::selectedOutgoingNumberChanged, this, &models::selectedOutgoingNumberChanged);
    connect(&m_calls, &callsFeature::previousSelectedOutgoingNumberChanged, this,
            &models::previousSelectedOutgoingNumberChanged);
    connect(&m_calls, &callsFeature::selectedCallChanged, this, &models::selectedCallChanged);
    connect(&m_calls, &callsFeature::draggingCallChanged, this, &models::draggingCallChanged);
}

void models::setUpViews()
{
    m_visibleQueues.setSourceModel(&m_queues);
    m_queuesOwnCallers.setSourceModel(&m_queuesCallers);
    m_reservedWebchatSessions.setSourceModel(&m_webchatSessions);
    m_unreservedWebchatSessions.setSourceModel(&m_webchatSessions);
    m_queuesOwnCallers.setFilterFunction(itemFilter(m_queuesCallers, [](const listItem& item) {
        const auto* caller = qobject_cast<const queueCaller*>(&item);
        return caller && caller->isInOwnQueue();
    }));
}

void models::followOwnQueues()
{
    QSet<QString> own;
    for (const QSharedPointer<listItem>& item : m_queues.items()) {
        const auto* entry = qobject_cast<const queue*>(item.data());
        if (entry && entry->ownMember())
            own.insert(entry->id());
    }
    if (own == m_ownQueueIds)
        return;
    m_ownQueueIds = own;
    m_queuesOwnCallers.invalidate();
}

void models::connectViews()
{
    // A caller's row is filtered when it arrives or changes; a queue the
    // user joins or leaves (or one loaded after its callers) changes the
    // filter's answer for rows that stay.
    connect(&m_queues, &QAbstractItemModel::dataChanged, this, &models::followOwnQueues);
    connect(&m_queues, &QAbstractItemModel::rowsInserted, this, &models::followOwnQueues);
    connect(&m_queues, &QAbstractItemModel::rowsRemoved, this, &models::followOwnQueues);
    connect(&m_queues, &QAbstractItemModel::modelReset, this, &models::followOwnQueues);
    connect(&m_webchatSessions, &list::countChanged, &m_reservedWebchatSessions, &listProxy::invalidate);
    connect(&m_webchatSessions, &list::countChanged, &m_unreservedWebchatSessions, &listProxy::invalidate);
}

void models::setObjectNames()
{
    m_languages.setObjectName(QStringLiteral("languagesListModel"));
    m_queues.setObjectName(QStringLiteral("queuesListModel"));
    m_queuesCallers.setObjectName(QStringLiteral("queuesCallersListModel"));
    m_allQueuesHistory.setObjectName(QStringLiteral("allQueuesHistoryListModel"));
    m_webchatSessions.setObjectName(QStringLiteral("webchatSessionsListModel"));
    m_webchatSessionHistory.setObjectName(QStringLiteral("webchatSessionHistoryListModel"));
    m_omnigroups.setObjectName(QStringLiteral("omnigroupsListModel"));
    m_pendingCmdlActions.setObjectName(QStringLiteral("pendingCmdlActionsListModel"));
    m_assistantMessages.setObjectName(QStringLiteral("assistantMessagesListModel"));
}

template <typename V>
void models::store(V& member, V value, notifier changed)
{
    selection::store(this, member, std::move(value), changed);
}

template <typename T>
void models::writeSelection(QSharedPointer<T>& member, const T* value, QSharedPointer<T> found, notifier changed)
{
    selection::write(this, member, value, std::move(found), changed);
}

void models::writeSelectedQueue(listItem* value)
{
    writeSelection(m_selectedQueue, value, selection::entryOf(m_queues, value), &models::selectedQueueChanged);
}

void models::writeSelectedWebchatSession(listItem* value)
{
    if (value != m_selectedWebchatSession.data())
        setSelectedWebchatSession(selection::entryOf(m_webchatSessions, value));
}

void models::writeNextWaitingWebchatSession(listItem* value)
{
    writeSelection(m_nextWaitingWebchatSession, value, selection::entryOf(m_webchatSessions, value),
                   &models::nextWaitingWebchatSessionChanged);
}

void models::writeSelectedWebchatSessionHistory(listItem* value)
{
    qmlSetSelectedWebchatSessionHistory(value, &m_webchatSessionHistory);
}

void models::setSelectedLanguage(QSharedPointer<listItem> value)
{
    store(m_selectedLanguage, std::move(value), &models::selectedLanguageChanged);
}

void models::setSelectedQueue(QSharedPointer<listItem> value)
{
    store(m_selectedQueue, std::move(value), &models::selectedQueueChanged);
}

void models::setSelectedWebchatSession(QSharedPointer<listItem> value)
{
    store(m_selectedWebchatSession, std::move(value), &models::selectedWebchatSessionChanged);
}

void models::setNextWaitingWebchatSession(QSharedPointer<listItem> value)
{
    store(m_nextWaitingWebchatSession, std::move(value), &models::nextWaitingWebchatSessionChanged);
}

void models::setSelectedWebchatSessionHistory(QSharedPointer<listItem> value)
{
    store(m_selectedWebchatSessionHistory, std::move(value), &models::selectedWebchatSessionHistoryChanged);
}

void models::unselectWebchatSession(const QSharedPointer<listItem>& session)
{
    if (session == m_selectedWebchatSession)
        setSelectedWebchatSession(nullptr);
}

void models::setUnreadWebchatMessagesCount(int value)
{
    store(m_unreadWebchatMessagesCount, value, &models::unreadWebchatMessagesCountChanged);
}

void models::selectLanguage(const QString& languageId)
{
    setSelectedLanguage(m_languages.getById(languageId));
}

void models::qmlUnselectWebchatSession(listItem* value)
{
    if (!value)
        return;
    const QSharedPointer<listItem> session = m_webchatSessions.getById(value->id());
    if (session && session == m_selectedWebchatSession)
        setSelectedWebchatSession(nullptr);
}

void models::qmlSetSelectedWebchatSessionHistory(listItem* value, list* model)
{
    if (!model || value == m_selectedWebchatSessionHistory.data())
        return;
    setSelectedWebchatSessionHistory(selection::entryOf(*model, value));
}

} // namespace zuv
