/*
 * Holds the contact centre's shared lists, the filtered views over them and the current
 * selections. Changes in the queue list pass through followOwnQueueRows or followOwnQueues into
 * m_ownQueueIds, and only a difference in that set filters the own callers again. Selections come
 * in two ways: QML writes bring a raw pointer that is first resolved to a list's shared entry,
 * while the setters take a shared pointer as it is. clear() has to run while the lists and
 * whatever the items reach still exist.
 */
#include "contactcentre/contactcentrecontext.h"

#include "backend/featureshell.h"
#include "base/selection.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuecaller.h"
#include "contacts/contact.h"

namespace zuv {

contactCentreContext::contactCentreContext(featureServices shared, contactsModel* directory, QObject* parent)
    : QObject(parent)
    , featureContext(std::move(shared))
    , m_directory(directory)
{
    m_queues.setObjectName(QStringLiteral("queuesListModel"));
    m_queuesCallers.setObjectName(QStringLiteral("queuesCallersListModel"));
    m_allQueuesHistory.setObjectName(QStringLiteral("allQueuesHistoryListModel"));
    m_webchatSessions.setObjectName(QStringLiteral("webchatSessionsListModel"));
    m_webchatSessionHistory.setObjectName(QStringLiteral("webchatSessionHistoryListModel"));
    m_omnigroups.setObjectName(QStringLiteral("omnigroupsListModel"));
    setUpViews();
}

contactCentreContext::~contactCentreContext()
{
    // contactCentreFeature clears in its own destructor, before its managers go, so for it this
    // second pass finds the lists already emptied. For a plain context this is the call that does
    // the work.
    clear();
}

contactCentreContext& contactCentreContext::none()
{
    // Built on the first call and shared by every caller until the program ends, so anything
    // written to it is seen by all of them.
    static contactCentreContext context({}, nullptr);
    return context;
}

void contactCentreContext::setUpViews()
{
    m_visibleQueues.setSourceModel(&m_queues);
    m_queuesOwnCallers.setSourceModel(&m_queuesCallers);
    m_reservedWebchatSessions.setSourceModel(&m_webchatSessions);
    m_unreservedWebchatSessions.setSourceModel(&m_webchatSessions);
    // The view passes a row of the source list, not of the filtered one. A row whose item is no
    // queueCaller stays out.
    m_queuesOwnCallers.setFilterFunction([this](int row) {
        const auto* caller = qobject_cast<const queueCaller*>(m_queuesCallers.getAt(row).data());
        return caller && caller->isInOwnQueue();
    });
    // A caller's row is filtered when it arrives or changes; a queue the
    // user joins or leaves (or one loaded after its callers) changes the
    // filter's answer for rows that stay.
    connect(&m_queues, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { followOwnQueueRows(first.row(), last.row()); });
    // These three rebuild the whole set: once rows are removed or the model is reset, the ids of
    // the queues that went can no longer be read by row.
    connect(&m_queues, &QAbstractItemModel::rowsInserted, this, &contactCentreContext::followOwnQueues);
    connect(&m_queues, &QAbstractItemModel::rowsRemoved, this, &contactCentreContext::followOwnQueues);
    connect(&m_queues, &QAbstractItemModel::modelReset, this, &contactCentreContext::followOwnQueues);
    connect(&m_webchatSessions, &list::countChanged, &m_reservedWebchatSessions, &listProxy::invalidate);
    connect(&m_webchatSessions, &list::countChanged, &m_unreservedWebchatSessions, &listProxy::invalidate);
}

// Each queue changes on every tick: only the changed rows are looked at.
void contactCentreContext::followOwnQueueRows(int first, int last)
{
    bool changed = false;
    for (int row = first; row <= last; ++row) {
        const auto* entry = qobject_cast<const queue*>(m_queues.getAt(row).data());
        if (!entry)
            continue;
        // Membership now is compared with membership as last recorded. If rows 2 to 4 change and
        // only the queue in row 3 was just joined, its id is inserted and the other two rows are
        // passed over; a tick that leaves membership alone ends with changed still false.
        const bool own = !entry->ownMember().isNull();
        if (own == m_ownQueueIds.contains(entry->id()))
            continue;
        changed = true;
        if (own)
            m_ownQueueIds.insert(entry->id());
        else
            m_ownQueueIds.remove(entry->id());
    }
    // One refilter after the loop covers all changed rows, however many queues were joined or
    // left.
    if (changed)
        m_queuesOwnCallers.invalidate();
}

void contactCentreContext::followOwnQueues()
{
    QSet<QString> own;
    for (const QSharedPointer<listItem>& item : m_queues.items()) {
        const auto* entry = qobject_cast<const queue*>(item.data());
        if (entry && entry->ownMember())
            own.insert(entry->id());
    }
    // Adding a queue the user is no agent of leaves the set equal, so the callers are not filtered
    // again. The filter never reads this set; it only records what the last filtering rested on.
    if (own == m_ownQueueIds)
        return;
    m_ownQueueIds = own;
    m_queuesOwnCallers.invalidate();
}

void contactCentreContext::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    // Stored before the refilter, so that a filter reading searchText() meanwhile gets the new
    // text.
    m_searchText = text;
    m_visibleQueues.invalidate();
}

void contactCentreContext::writeSelectedQueue(listItem* value)
{
    selection::write(this, m_selectedQueue, value, selection::entryOf(m_queues, value),
                     &contactCentreContext::selectedQueueChanged);
}

void contactCentreContext::writeSelectedWebchatSession(listItem* value)
{
    // Goes through the setter rather than selection::write: a different object with the selected
    // chat's id resolves to the entry already selected, and the setter then signals nothing.
    if (value != m_selectedWebchatSession.data())
        setSelectedWebchatSession(selection::entryOf(m_webchatSessions, value));
}

void contactCentreContext::writeNextWaitingWebchatSession(listItem* value)
{
    selection::write(this, m_nextWaitingWebchatSession, value, selection::entryOf(m_webchatSessions, value),
                     &contactCentreContext::nextWaitingWebchatSessionChanged);
}

void contactCentreContext::writeSelectedWebchatSessionHistory(listItem* value)
{
    qmlSetSelectedWebchatSessionHistory(value, &m_webchatSessionHistory);
}

// Takes the item as given, without looking it up in m_queues; the caller hands in the shared
// pointer the list holds. The setters below work the same way.
void contactCentreContext::setSelectedQueue(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedQueue, std::move(value), &contactCentreContext::selectedQueueChanged);
}

void contactCentreContext::setSelectedWebchatSession(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedWebchatSession, std::move(value),
                     &contactCentreContext::selectedWebchatSessionChanged);
}

void contactCentreContext::setNextWaitingWebchatSession(QSharedPointer<listItem> value)
{
    selection::store(this, m_nextWaitingWebchatSession, std::move(value),
                     &contactCentreContext::nextWaitingWebchatSessionChanged);
}

void contactCentreContext::setSelectedWebchatSessionHistory(QSharedPointer<listItem> value)
{
    selection::store(this, m_selectedWebchatSessionHistory, std::move(value),
                     &contactCentreContext::selectedWebchatSessionHistoryChanged);
}

void contactCentreContext::unselectWebchatSession(const QSharedPointer<listItem>& session)
{
    // Compares the objects, not their ids: another object for the same chat would not match.
    if (session == m_selectedWebchatSession)
        setSelectedWebchatSession(nullptr);
}

void contactCentreContext::setUnreadWebchatMessagesCount(int value)
{
    selection::store(this, m_unreadWebchatMessagesCount, value,
                     &contactCentreContext::unreadWebchatMessagesCountChanged);
}

void contactCentreContext::qmlUnselectWebchatSession(listItem* value)
{
    // Looking the chat up by id yields the list's own shared pointer, which the comparison in
    // unselectWebchatSession needs.
    if (value)
        unselectWebchatSession(m_webchatSessions.getById(value->id()));
}

void contactCentreContext::qmlSetSelectedWebchatSessionHistory(listItem* value, list* model)
{
    if (!model || value == m_selectedWebchatSessionHistory.data())
        return;
    setSelectedWebchatSessionHistory(selection::entryOf(*model, value));
}


// Web chats before the queues whose views they appear in, callers before
// the queues they hold.
void contactCentreContext::clear()
{
    // Selections share ownership of their items, so one left set would keep its item alive after
    // its list is emptied. Dropping it first also lets the handlers of the change signal run while
    // the chats are still listed.
    setSelectedWebchatSession(nullptr);
    setNextWaitingWebchatSession(nullptr);
    setSelectedWebchatSessionHistory(nullptr);
    m_webchatSessions.clear();
    m_webchatSessionHistory.clear();
    m_allQueuesWebchatsHistory.clear();
    setSelectedQueue(nullptr);
    m_queuesCallers.clear();
    m_queues.clear();
    m_allQueuesHistory.clear();
    m_omnigroups.clear();
}

} // namespace zuv
