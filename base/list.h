#pragma once

#include "base/idhashkey.h"
#include "base/listitem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>

#include <functional>

namespace zuv {

// The list model of the system: an ordered list of shared items, shown to QML
// directly or through a listProxy. Items are shared, never copied; one item
// may stand in several lists. Look-ups by id compare id() exactly and take
// the first match in row order.
//
// Roles: 257 "listItem", the item itself (a zuv::listItem object reference);
// 258 (no QML name), the item's displayText().
class list : public QAbstractListModel
{
    Q_OBJECT
    // Number of items.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum roles
    {
        ListItemRole = Qt::UserRole + 1,
        DisplayTextRole = Qt::UserRole + 2,
    };

    using comparator = std::function<bool(const QSharedPointer<listItem>&, const QSharedPointer<listItem>&)>;

    // How merge (below) brings items of class Item in step with records of
    // type Record.
    template <typename Item, typename Record>
    struct mergeSteps
    {
        // The id of the item a record stands for: its kept item is the first
        // item with that id. Unused when find is given.
        std::function<QString(const Record&)> keyOf;
        // The kept item a record stands for, null when none, where an item
        // is found by more than its id.
        std::function<QSharedPointer<Item>(const Record&)> find;
        // A new item from a record that found none; null skips the record.
        std::function<QSharedPointer<Item>(const Record&)> create;
        // The kept item takes the record in place.
        std::function<void(Item&, const Record&)> update;
        // Optional: a new item has joined the list.
        std::function<void(const QSharedPointer<Item>&, const Record&)> joined;
        // Optional: whether an item that no record found stays all the same.
        std::function<bool(const Item&)> keepUnlisted;
    };

    explicit list(QObject* parent = nullptr);
    ~list() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }

    // Removes every item with that id inside a model reset; true when any was.
    Q_INVOKABLE bool removeAll(const QString& id);
    // Removes the first item with that id; true when one was found.
    Q_INVOKABLE bool remove(const QString& id);
    // Removes the item at that row; false outside 0..count-1.
    Q_INVOKABLE bool remove(int row);
    // Moves one item so that it ends at destinationIndex; out-of-range or
    // equal rows do nothing. Emits itemsMoved after a move.
    Q_INVOKABLE void move(int sourceIndex, int destinationIndex);
    // Row of the first item with that id, -1 when none.
    Q_INVOKABLE int findIndex(const QString& id) const;
    // displayText() of the item at that row, empty when none.
    Q_INVOKABLE QString displayText(int index) const;
    // The item's copy() at that row, null when none. The caller owns it;
    // called from QML, the garbage collector frees it.
    Q_INVOKABLE zuv::listItem* copyAt(int row) const;
    // id() of the item at that row, empty when none.
    Q_INVOKABLE QString qmlGetIdByIndex(int index) const;
    // The item at that row, null when none.
    Q_INVOKABLE zuv::listItem* qmlGetByIndex(int index) const;
    // The first item with that id, null when none.
    Q_INVOKABLE zuv::listItem* qmlGetById(const QString& id) const;

    // The item at that row, null outside 0..count-1.
    QSharedPointer<listItem> getAt(int row) const;
    // The same without taking a share, for reading it on the spot (a
    // comparator, a filter): null outside 0..count-1.
    listItem* itemAt(int row) const { return row >= 0 && row < count() ? m_items.at(row).data() : nullptr; }
    // The first item with that id, null when none.
    QSharedPointer<listItem> getById(const QString& id) const;
    // The item after that row, null when there is none.
    QSharedPointer<listItem> getNext(int row) const;
    bool contains(const QString& id) const;
    // Whether that very item is a row here (by the index once there is one).
    bool containsItem(const listItem* item) const { return rowOfItem(item) >= 0; }
    // The items in row order.
    const QList<QSharedPointer<listItem>>& items() const { return m_items; }

    // Inserts the batch at row (count appends) as one row insertion; the items
    // then report their changes and removal requests to this list. A null
    // item aborts the whole batch with a warning; a row outside 0..count or an
    // empty batch changes nothing.
    void insert(int row, const QList<QSharedPointer<listItem>>& batch);
    void insertItem(int row, QSharedPointer<listItem> item);
    void append(QSharedPointer<listItem> item);
    // Replaces all items by the batch inside a model reset; its items do not
    // report changes as row changes. A null item aborts with a warning.
    void update(const QList<QSharedPointer<listItem>>& batch);
    // Takes over the other list's items inside a model reset; always emits
    // countChanged.
    void assign(const list* other);
    // As assign, but emits countChanged only when the count changed.
    void replaceWith(const list* other);
    // Drops all items inside a model reset.
    void clear();
    // Removes up to number items from row on; nothing for a row outside
    // 0..count-1 or a number below 1.
    void removeRange(int row, int number);
    // Sets deprecated on every item; emits nothing.
    void setAllDeprecated();
    // Removes every item still marked deprecated; true when any was.
    bool removeDeprecated();
    // A full refresh from the records of a reply or an event, the lists'
    // way: each record, in turn, finds its kept item, which takes the record
    // in place and keeps its row; a record that finds none makes a new item,
    // appended at the end (a later record finds it); the items no record
    // found are removed. Items that came again stay the same objects, so
    // views, selections and other lists keep them, and only what changed is
    // told. True when rows were added or removed.
    template <typename Item, typename Record>
    bool merge(const QList<Record>& records, const mergeSteps<Item, Record>& steps)
    {
        return mergeRows(*this, records, steps);
    }
    // merge on any rows with the list's items(), getById, append and
    // removeDeprecated: a list, or the plain rows of a listRows.
    template <typename Rows, typename Item, typename Record>
    static bool mergeRows(Rows& rows, const QList<Record>& records, const mergeSteps<Item, Record>& steps)
    {
        for (const QSharedPointer<listItem>& item : rows.items())
            item->setDeprecated(true);
        bool added = false;
        for (const Record& record : records) {
            QSharedPointer<Item> item =
                steps.find ? steps.find(record) : rows.getById(steps.keyOf(record)).template objectCast<Item>();
            if (item) {
                steps.update(*item, record);
                item->setDeprecated(false);
            } else if ((item = steps.create(record))) {
                item->setDeprecated(false);
                rows.append(item);
                added = true;
                if (steps.joined)
                    steps.joined(item, record);
            }
        }
        if (steps.keepUnlisted) {
            for (const QSharedPointer<listItem>& item : rows.items()) {
                const Item* typed = qobject_cast<const Item*>(item.data());
                if (item->deprecated() && typed && steps.keepUnlisted(*typed))
                    item->setDeprecated(false);
            }
        }
        return rows.removeDeprecated() || added;
    }
    // Stable sort by the comparator (true when the first item comes first),
    // inside a model reset when reset is true, otherwise as a layout change.
    void sort(bool reset, const comparator& lessThan);

Q_SIGNALS:
    void countChanged();
    // An item was moved by move().
    void itemsMoved();

private:
    // The item tells the lists that hold it.
    friend class listItem;

    void emitDataChanged(const listItem* item);
    void selfRemoveItem(const listItem* item);
    void noteItemChanged(const listItem* item);
    // A held item changed: the index follows its id, and a reporting item
    // tells its rows.
    void itemChanged(const listItem* item, bool reporting);
    // Queued, so that an item is never removed inside its own signal; it may
    // be gone by the time the request arrives.
    void requestRemoval(listItem* item);

    bool anyNull(const QList<QSharedPointer<listItem>>& batch, const char* description) const;
    // The rows of items left the list.
    void release(const QList<QSharedPointer<listItem>>& items);
    void takeOver(QList<QSharedPointer<listItem>> items, bool alwaysSignalCount);
    QList<int> sortItems(const comparator& lessThan);
    void removeRows(int first, int last);

    int rowOfItem(const listItem* item) const;
    int nextRowOfItem(const listItem* item, int row) const;
    bool indexReady() const;
    void buildIndex() const;
    void indexRows(int first) const;
    void dropIndex();
    void checkIndexedId(int row);

    QList<QSharedPointer<listItem>> m_items;

    // First row of each id and of each item, the items held more than once,
    // and the id of each row when indexed. Built once look-ups are frequent,
    // dropped when rows shift.
    mutable QHash<zuv::idHashKey, int> m_firstRowOfId;
    mutable QHash<const listItem*, int> m_firstRowOfItem;
    mutable QSet<const listItem*> m_repeatedItems;
    mutable QList<QString> m_indexedIds;
    mutable bool m_indexed = false;
    mutable int m_scansSinceChange = 0;
};

} // namespace zuv
