/*
 * Presents a list through Qt's sort/filter proxy, choosing rows by an installed function or else
 * by a row limit, and ordering them by an installed comparator. A model given to setSourceModel
 * waits until the first read or connection, when observe hands it to attach. Item look-ups then
 * translate view rows to list rows and read the list directly. The proxy's own row signals end in
 * checkCount, while the source's insertions and removals also reach refilterLimited, which keeps
 * the limit right as rows shift.
 */
#include "base/listproxy.h"

#include "base/list.h"

#include <QQmlEngine>
#include <QSignalBlocker>

#include <utility>

namespace zuv {

listProxy::listProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    setDynamicSortFilter(true);
    // Every way the visible rows can change ends in one of these, so count
    // follows re-filters, new filter functions, limits and list changes alike.
    connect(this, &QAbstractItemModel::rowsInserted, this, &listProxy::checkCount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &listProxy::checkCount);
    connect(this, &QAbstractItemModel::modelReset, this, &listProxy::checkCount);
    connect(this, &QAbstractItemModel::layoutChanged, this, &listProxy::checkCount);
    // Set last: the connects above would otherwise count as listeners, and a later setSourceModel
    // would attach its model at once.
    m_watchListeners = true;
}

void listProxy::setCountLimit(int limit)
{
    if (m_countLimit == limit)
        return;
    m_countLimit = limit;
    Q_EMIT countLimitChanged();
    if (!m_filter)
        invalidateRowsFilter();
}

QString listProxy::qmlGetIdByIndex(int index) const
{
    const listItem* item = itemAt(index);
    return item ? item->id() : QString();
}

int listProxy::findIndex(const QString& id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const listItem* item = itemAt(row);
        if (item && item->id() == id)
            return row;
    }
    return -1;
}

QString listProxy::steppedId(const QString& id, int step) const
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    if (id.isEmpty())
        return qmlGetIdByIndex(0);
    const int row = findIndex(id);
    if (row < 0)
        return {};
    // The inner remainder can be negative in C++, so rows is added before the second one. With 5
    // rows, stepping -1 from row 0 gives -1, then 4; stepping 1 from row 4 gives 0.
    return qmlGetIdByIndex(((row + step) % rows + rows) % rows);
}

QString listProxy::displayText(int index) const
{
    const listItem* item = itemAt(index);
    return item ? item->displayText() : QString();
}

void listProxy::setSourceModel(QAbstractItemModel* model)
{
    m_list = qobject_cast<list*>(model);
    if (m_observed) {
        attach(model);
        return;
    }
    m_pendingSource = model;
}

int listProxy::rowCount(const QModelIndex& parent) const
{
    observe();
    return QSortFilterProxyModel::rowCount(parent);
}

int listProxy::columnCount(const QModelIndex& parent) const
{
    observe();
    return QSortFilterProxyModel::columnCount(parent);
}

QModelIndex listProxy::index(int row, int column, const QModelIndex& parent) const
{
    observe();
    return QSortFilterProxyModel::index(row, column, parent);
}

bool listProxy::hasChildren(const QModelIndex& parent) const
{
    observe();
    return QSortFilterProxyModel::hasChildren(parent);
}

QHash<int, QByteArray> listProxy::roleNames() const
{
    observe();
    return QSortFilterProxyModel::roleNames();
}

void listProxy::connectNotify(const QMetaMethod& signal)
{
    QSortFilterProxyModel::connectNotify(signal);
    // A connection to any signal counts as listening, even one to countLimitChanged.
    if (m_watchListeners)
        observe();
}

void listProxy::observe() const
{
    if (m_observed)
        return;
    auto* self = const_cast<listProxy*>(this);
    // Set before attaching, because the base class may call the overridden readers meanwhile and
    // they come back here. It is set without a pending model too, so that a later setSourceModel
    // attaches directly.
    self->m_observed = true;
    if (!m_pendingSource)
        return;
    // Nobody has seen the empty view yet (a reader or listener would have
    // attached it), so the reset that attaching announces has no audience;
    // the one listener being connected right now must not get it half set up.
    const QSignalBlocker quiet(self);
    self->attach(std::exchange(self->m_pendingSource, nullptr));
    // The blocked reset did not reach checkCount, so the count is recorded here. Left at 0 after
    // attaching 3 rows, it would hide a later drop from 3 to 0.
    self->m_lastCount = QSortFilterProxyModel::rowCount();
}

void listProxy::attach(QAbstractItemModel* model)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    // Runs before the connects below, so the base class handles each row change first and
    // refilterLimited works on its updated mapping.
    QSortFilterProxyModel::setSourceModel(model);
    if (!model)
        return;
    // The limit counts list rows, so rows shifting across it change what is
    // shown, which the base class does not look at again by itself.
    m_listConnections = {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int) { refilterLimited(first, sourceModel()->rowCount()); }),
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    // Gives the count before the removal: taking rows 2 to 4 out of 10 leaves 7,
                    // and 7 + 4 - 2 + 1 is 10.
                    refilterLimited(first, sourceModel()->rowCount() + last - first + 1);
                }),
    };
}

void listProxy::setFilterFunction(std::function<bool(int)> function)
{
    m_filter = std::move(function);
    invalidate();
}

void listProxy::setSortFunction(sortFunction function)
{
    m_comparator = std::move(function);
    // The base class ignores a request for the sort order it already has.
    if (sortColumn() == 0 && sortOrder() == Qt::AscendingOrder)
        invalidate();
    else
        sort(0, Qt::AscendingOrder);
}

QSharedPointer<listItem> listProxy::getAt(int row) const
{
    return m_list ? m_list->getAt(sourceRowOf(row)) : nullptr;
}

listItem* listProxy::itemAt(int row) const
{
    return m_list ? m_list->itemAt(sourceRowOf(row)) : nullptr;
}

int listProxy::sourceRowOf(int row) const
{
    // Both getAt and itemAt of the list answer -1 with null, so callers need no range check of
    // their own.
    return row >= 0 && row < rowCount() ? mapToSource(index(row, 0)).row() : -1;
}

QSharedPointer<listItem> listProxy::getById(const QString& id) const
{
    return getAt(findIndex(id));
}

QSharedPointer<listItem> listProxy::getLast() const
{
    return getAt(rowCount() - 1);
}

bool listProxy::contains(const QSharedPointer<listItem>& item) const
{
    if (!item)
        return false;
    for (int row = 0; row < rowCount(); ++row) {
        if (itemAt(row) == item.data())
            return true;
    }
    return false;
}

bool listProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_filter)
        return m_filter(sourceRow);
    // The limit is compared with the list row, not the view row, so sorting rearranges the limited
    // rows but does not change which they are.
    return sourceRow < m_countLimit && QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool listProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return m_comparator ? m_comparator(left, right) : QSortFilterProxyModel::lessThan(left, right);
}

void listProxy::refilterLimited(int first, int largestCount)
{
    // With a limit of 10, inserting at row 3 of 10 rows pushes row 9 to 10, where it must
    // disappear; removing row 3 of 11 brings row 10 into view. Changes at or past the limit, or in
    // lists that stay within it, move nothing across.
    if (!m_filter && first < m_countLimit && largestCount > m_countLimit)
        invalidateRowsFilter();
}

void listProxy::checkCount()
{
    // Not rowCount(): a view nobody observes stays detached.
    const int visible = QSortFilterProxyModel::rowCount();
    if (visible == m_lastCount)
        return;
    m_lastCount = visible;
    Q_EMIT countChanged();
}

} // namespace zuv
