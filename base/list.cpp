#include "base/list.h"

#include "base/logger.h"

#include <QPointer>
#include <QQmlEngine>

#include <algorithm>
#include <numeric>
#include <utility>

namespace zuv {

namespace {

// Linear scans after a change before an index pays for its building: a
// refresh looks up every item, but a list that changes between each look-up
// is better served by scanning.
constexpr int scansBeforeIndexing = 16;
// Below this many items a scan is as quick as an index, which would only
// cost memory (a call's legs, its parties).
constexpr int smallestIndexedList = 16;

// The row kept for key: the given row when the key is new.
template <typename Key>
int firstRow(QHash<Key, int>& rows, const Key& key, int row)
{
    const qsizetype before = rows.size();
    int& kept = rows[key];
    if (rows.size() != before)
        kept = row;
    return kept;
}

} // namespace

list::list(QObject* parent)
    : QAbstractListModel(parent)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

list::~list()
{
    release(m_items);
}

// A flat list: no row has children, or views and proxies would take it for a tree.
int list::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant list::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const QSharedPointer<listItem>& item = m_items.at(index.row());
    switch (role) {
    case ListItemRole:
        return QVariant::fromValue(item.data());
    case DisplayTextRole:
        return item->displayText();
    default:
        return {};
    }
}

QHash<int, QByteArray> list::roleNames() const
{
    return {{ListItemRole, "listItem"}};
}

bool list::removeAll(const QString& id)
{
    QList<QSharedPointer<listItem>> kept;
    kept.reserve(m_items.size());
    std::copy_if(m_items.cbegin(), m_items.cend(), std::back_inserter(kept),
                 [&id](const QSharedPointer<listItem>& item) { return item->id() != id; });
    if (kept.size() == m_items.size())
        return false;
    takeOver(kept, true);
    return true;
}

bool list::remove(const QString& id)
{
    return remove(findIndex(id));
}

bool list::remove(int row)
{
    if (row < 0 || row >= count())
        return false;
    removeRows(row, row);
    Q_EMIT countChanged();
    return true;
}

void list::move(int sourceIndex, int destinationIndex)
{
    if (sourceIndex == destinationIndex || sourceIndex < 0 || destinationIndex < 0
        || sourceIndex >= count() || destinationIndex >= count())
        return;
    // Qt counts the destination before the move, so a row moving down lands
    // in front of the row after its target.
    const int qtDestination = destinationIndex > sourceIndex ? destinationIndex + 1 : destinationIndex;
    beginMoveRows(QModelIndex(), sourceIndex, sourceIndex, QModelIndex(), qtDestination);
    m_items.move(sourceIndex, destinationIndex);
    dropIndex();
    endMoveRows();
    Q_EMIT itemsMoved();
}

int list::findIndex(const QString& id) const
{
    if (indexReady())
        return m_firstRowOfId.value(idHashKey{id}, -1);
    for (int row = 0; row < count(); ++row) {
        if (m_items.at(row)->id() == id)
            return row;
    }
    return -1;
}

QString list::displayText(int index) const
{
    const listItem* item = itemAt(index);
    return item ? item->displayText() : QString();
}

listItem* list::copyAt(int row) const
{
    const QSharedPointer<listItem> item = getAt(row);
    listItem* copy = item ? item->copy() : nullptr;
    // Items are made C++-owned for the lists' sake; a copy is nobody's but
    // the caller's, so from QML the garbage collector frees it.
    if (copy)
        QQmlEngine::setObjectOwnership(copy, QQmlEngine::JavaScriptOwnership);
    return copy;
}

QString list::qmlGetIdByIndex(int index) const
{
    const listItem* item = itemAt(index);
    return item ? item->id() : QString();
}

listItem* list::qmlGetByIndex(int index) const
{
    return itemAt(index);
}

listItem* list::qmlGetById(const QString& id) const
{
    return itemAt(findIndex(id));
}

QSharedPointer<listItem> list::getAt(int row) const
{
    return row >= 0 && row < count() ? m_items.at(row) : nullptr;
}

QSharedPointer<listItem> list::getById(const QString& id) const
{
    return getAt(findIndex(id));
}

QSharedPointer<listItem> list::getNext(int row) const
{
    return row < count() - 1 ? getAt(row + 1) : nullptr;
}

bool list::contains(const QString& id) const
{
    return findIndex(id) >= 0;
}

void list::insert(int row, const QList<QSharedPointer<listItem>>& batch)
{
    if (anyNull(batch, "insert: aborted, null item in batch") || batch.isEmpty() || row < 0 || row > count())
        return;
    const bool appending = row == count();
    beginInsertRows(QModelIndex(), row, row + int(batch.size()) - 1);
    m_items.insert(row, batch.size(), nullptr);
    std::copy(batch.cbegin(), batch.cend(), m_items.begin() + row);
    for (const QSharedPointer<listItem>& item : batch)
        item->heldBy(this, true);
    // An append moves no row: an index grows with it, and the look-ups
    // counted towards building one still count.
    if (appending && m_indexed)
        indexRows(row);
    else if (!appending)
        dropIndex();
    endInsertRows();
    Q_EMIT countChanged();
}

void list::insertItem(int row, QSharedPointer<listItem> item)
{
    insert(row, {item});
}

void list::append(QSharedPointer<listItem> item)
{
    insertItem(count(), item);
}

void list::update(const QList<QSharedPointer<listItem>>& batch)
{
    if (anyNull(batch, "update: aborted, null item in batch"))
        return;
    takeOver(batch, false);
}

void list::assign(const list* other)
{
    if (other)
        takeOver(other->m_items, true);
}

void list::replaceWith(const list* other)
{
    if (other)
        takeOver(other->m_items, false);
}

void list::clear()
{
    takeOver({}, false);
}

void list::removeRange(int row, int number)
{
    if (row < 0 || row >= count() || number < 1)
        return;
    removeRows(row, int(std::min<qsizetype>(qsizetype(row) + number, count())) - 1);
    Q_EMIT countChanged();
}

void list::setAllDeprecated()
{
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        (*it)->setDeprecated(true);
}

// Neighbouring marked items go as one removal, so that a view is told once
// per run rather than once per item.
bool list::removeDeprecated()
{
    bool removed = false;
    for (int last = count() - 1; last >= 0; --last) {
        if (!m_items.at(last)->deprecated())
            continue;
        int first = last;
        while (first > 0 && m_items.at(first - 1)->deprecated())
            --first;
        removeRows(first, last);
        Q_EMIT countChanged();
        removed = true;
        last = first;
    }
    return removed;
}

// Views and proxies keep row numbers, so the new order is announced: as a
// reset when asked for, otherwise as a layout change that carries the
// persistent indexes along.
void list::sort(bool reset, const comparator& lessThan)
{
    if (!lessThan)
        return;
    if (reset) {
        beginResetModel();
        sortItems(lessThan);
        endResetModel();
        return;
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QList<int> newRowOf = sortItems(lessThan);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(this->index(newRowOf.at(index.row()), index.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Every row that holds the item changed, not only the first: a sorted view
// would otherwise keep the other rows where they were.
void list::emitDataChanged(const listItem* item)
{
    for (int row = rowOfItem(item); row >= 0; row = nextRowOfItem(item, row)) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    }
}

// Only an item still held here is removed: the request is queued, so it may
// have left the list meanwhile.
void list::selfRemoveItem(const listItem* item)
{
    if (rowOfItem(item) >= 0)
        remove(item->id());
}

void list::noteItemChanged(const listItem* item)
{
    if (!m_indexed)
        return;
    const int row = m_firstRowOfItem.value(item, -1);
    if (row >= 0)
        checkIndexedId(row);
}

bool list::anyNull(const QList<QSharedPointer<listItem>>& batch, const char* description) const
{
    if (std::none_of(batch.cbegin(), batch.cend(), [](const QSharedPointer<listItem>& item) { return item.isNull(); }))
        return false;
    logger::instance()->warning(logger::classModule(this), description, objectName());
    return true;
}

void list::itemChanged(const listItem* item, bool reporting)
{
    noteItemChanged(item);
    if (reporting)
        emitDataChanged(item);
}

void list::requestRemoval(listItem* item)
{
    QMetaObject::invokeMethod(
        this,
        [this, alive = QPointer<listItem>(item)] {
            if (alive)
                selfRemoveItem(alive);
        },
        Qt::QueuedConnection);
}

void list::release(const QList<QSharedPointer<listItem>>& items)
{
    for (const QSharedPointer<listItem>& item : items)
        item->releasedBy(this);
}

// The old items are released only after the reset, when no view reads them.
void list::takeOver(QList<QSharedPointer<listItem>> items, bool alwaysSignalCount)
{
    const int oldCount = count();
    beginResetModel();
    std::swap(m_items, items);
    dropIndex();
    // Held before the old rows let go, so that an item in both stays connected.
    for (const QSharedPointer<listItem>& item : std::as_const(m_items))
        item->heldBy(this, false);
    release(items);
    endResetModel();
    if (alwaysSignalCount || count() != oldCount)
        Q_EMIT countChanged();
}

// Sorts stably and returns the new row of each old row.
QList<int> list::sortItems(const comparator& lessThan)
{
    QList<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int left, int right) { return lessThan(m_items.at(left), m_items.at(right)); });
    QList<QSharedPointer<listItem>> sorted;
    sorted.reserve(m_items.size());
    QList<int> newRowOf(m_items.size());
    for (int row = 0; row < order.size(); ++row) {
        sorted.append(m_items.at(order.at(row)));
        newRowOf[order.at(row)] = row;
    }
    m_items.swap(sorted);
    dropIndex();
    return newRowOf;
}

// The removed items live until the views have been told.
void list::removeRows(int first, int last)
{
    beginRemoveRows(QModelIndex(), first, last);
    const QList<QSharedPointer<listItem>> removed = m_items.mid(first, last - first + 1);
    m_items.remove(first, last - first + 1);
    dropIndex();
    endRemoveRows();
    release(removed);
}

int list::rowOfItem(const listItem* item) const
{
    if (indexReady())
        return m_firstRowOfItem.value(item, -1);
    for (int row = 0; row < count(); ++row) {
        if (m_items.at(row).data() == item)
            return row;
    }
    return -1;
}

int list::nextRowOfItem(const listItem* item, int row) const
{
    if (m_indexed && !m_repeatedItems.contains(item))
        return -1;
    while (++row < count()) {
        if (m_items.at(row).data() == item)
            return row;
    }
    return -1;
}

bool list::indexReady() const
{
    if (!m_indexed && count() >= smallestIndexedList && ++m_scansSinceChange > scansBeforeIndexing)
        buildIndex();
    return m_indexed;
}

void list::buildIndex() const
{
    m_firstRowOfId.reserve(m_items.size());
    m_firstRowOfItem.reserve(m_items.size());
    m_indexedIds.reserve(m_items.size());
    m_indexed = true;
    indexRows(0);
}

void list::indexRows(int first) const
{
    for (int row = first; row < count(); ++row) {
        const listItem* item = m_items.at(row).data();
        const QString& id = item->id();
        m_indexedIds.append(id);
        // One look-up each: a new key is added with the row, a known one
        // keeps its first row.
        firstRow(m_firstRowOfId, idHashKey{id}, row);
        if (firstRow(m_firstRowOfItem, item, row) != row)
            m_repeatedItems.insert(item);
    }
}

void list::dropIndex()
{
    if (m_indexed) {
        m_firstRowOfId.clear();
        m_firstRowOfItem.clear();
        m_repeatedItems.clear();
        m_indexedIds.clear();
        m_indexed = false;
    }
    m_scansSinceChange = 0;
}

void list::checkIndexedId(int row)
{
    if (m_indexed && m_items.at(row)->id() != m_indexedIds.at(row))
        dropIndex();
}

} // namespace zuv
