#pragma once

#include "base/listitem.h"

#include <QPointer>
#include <QSortFilterProxyModel>

#include <climits>
#include <functional>

namespace zuv {

class list;

// A sorted and filtered view of one zuv::list, as most collections reach QML.
// The owner gives it a filter function and a comparator that read its own
// state, and calls invalidate() (or installs another comparator) when that
// state changes. Rows that the list inserts or changes are filtered and
// placed at once. The list is attached when something first reads the view
// or listens to it: attaching costs Qt's name-based connections, and most
// views are made at start-up for screens shown much later, if ever.
class listProxy : public QSortFilterProxyModel
{
    Q_OBJECT
    // Number of visible rows; countChanged follows every change of it.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Without a filter function only the first countLimit rows of the list
    // are shown (in view order); ignored while a filter function is set.
    Q_PROPERTY(int countLimit READ countLimit WRITE setCountLimit NOTIFY countLimitChanged)

public:
    // Whether the list's row is shown.
    using filterFunction = std::function<bool(int)>;
    // Whether the left list index comes before the right one.
    using sortFunction = std::function<bool(const QModelIndex&, const QModelIndex&)>;

    explicit listProxy(QObject* parent = nullptr);

    int count() const { return rowCount(); }
    int countLimit() const { return m_countLimit; }
    void setCountLimit(int limit);

    // id() of the item at that view row, empty when none.
    Q_INVOKABLE QString qmlGetIdByIndex(int index) const;
    // First view row whose item has that id, -1 when none.
    Q_INVOKABLE int findIndex(const QString& id) const;
    // The id step rows on from id's view row, wrapping at either end
    // (keyboard stepping); the first row's id for an empty id; empty when
    // the view is empty or does not show id.
    QString steppedId(const QString& id, int step) const;
    // displayText() of the item at that view row, empty when none.
    Q_INVOKABLE QString displayText(int index) const;

    // Shows that list (a zuv::list; the item look-ups find nothing in other
    // models); null shows nothing. sourceModel() stays null until the view
    // is first read or listened to.
    void setSourceModel(QAbstractItemModel* model) override;
    // Each attaches the list first, if nothing did yet.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Filters by the function from now on; an empty function shows every
    // row within countLimit.
    void setFilterFunction(std::function<bool(int)> function);
    // Sorts by the comparator from now on.
    void setSortFunction(sortFunction function);

    // The item at that view row, null outside 0..count-1.
    QSharedPointer<listItem> getAt(int row) const;
    // The first item in view order with that id, null when none.
    QSharedPointer<listItem> getById(const QString& id) const;
    // The item at the last view row, null when the view is empty.
    QSharedPointer<listItem> getLast() const;
    // Whether that very item is shown.
    bool contains(const QSharedPointer<listItem>& item) const;

Q_SIGNALS:
    void countChanged();
    void countLimitChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    // From the first read or listener on, the view follows its list.
    void observe() const;
    void attach(QAbstractItemModel* model);
    // The item at that view row without taking a share; null outside 0..count-1.
    listItem* itemAt(int row) const;
    // The list row shown at that view row; -1 outside 0..count-1.
    int sourceRowOf(int row) const;
    void refilterLimited(int first, int largestCount);
    void checkCount();

    list* m_list = nullptr;
    // Given to setSourceModel while nothing observed the view yet.
    QPointer<QAbstractItemModel> m_pendingSource;
    bool m_observed = false;
    // Off while the constructor connects the view to itself.
    bool m_watchListeners = false;
    filterFunction m_filter;
    sortFunction m_comparator;
    int m_countLimit = INT_MAX;
    int m_lastCount = 0;
    QList<QMetaObject::Connection> m_listConnections;
};

} // namespace zuv
