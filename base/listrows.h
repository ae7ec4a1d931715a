#pragma once

#include "base/list.h"
#include "base/listitem.h"

#include <QList>
#include <QSharedPointer>

#include <memory>

namespace zuv {

// The items of a small list that views seldom show (a call's legs, its
// parties): a plain list of shared items, with the list model made only
// when a view first asks for it. From then on the model holds the items and
// every change goes through it, so that views see rows inserted, removed
// and changed as with any list; before, changes tell nobody and cost no
// model, connection or index.
class listRows
{
public:
    listRows() = default;
    listRows(const listRows&) = delete;
    listRows& operator=(const listRows&) = delete;

    int count() const { return m_model ? m_model->count() : int(m_items.size()); }
    // The item at that row, null outside 0..count-1.
    QSharedPointer<listItem> getAt(int row) const;
    // The same without taking a share; null outside 0..count-1.
    listItem* itemAt(int row) const;
    // The first item with that id, null when none.
    QSharedPointer<listItem> getById(const QString& id) const;
    // The items in row order.
    const QList<QSharedPointer<listItem>>& items() const { return m_model ? m_model->items() : m_items; }

    // As the list's insert, append, removeRange and merge.
    void insert(int row, const QList<QSharedPointer<listItem>>& batch);
    void append(const QSharedPointer<listItem>& item);
    void removeRange(int row, int number);
    template <typename Item, typename Record>
    bool merge(const QList<Record>& records, const list::mergeSteps<Item, Record>& steps)
    {
        return m_model ? m_model->merge(records, steps) : list::mergeRows(*this, records, steps);
    }
    // The other's items in place of these, as the list's update.
    void replaceWith(const listRows& other);

    // The model of the rows, made at the first call as a child of parent.
    list* model(QObject* parent);

private:
    // The merge works on these rows as on a list's.
    friend class list;

    // Removes every item still marked deprecated; true when any was.
    bool removeDeprecated();

    QList<QSharedPointer<listItem>> m_items;
    std::unique_ptr<list> m_model;
};

} // namespace zuv
