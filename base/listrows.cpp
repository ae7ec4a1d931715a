/*
 * Keeps the rows in m_items until model() moves them into a list model, a switch that is never
 * undone. Reads go through items() and count(), which pick the current place; insert, removeRange
 * and replaceWith choose it themselves. append is an insert at row count().
 */
#include "base/listrows.h"

#include <algorithm>

namespace zuv {

QSharedPointer<listItem> listRows::getAt(int row) const
{
    return row >= 0 && row < count() ? items().at(row) : nullptr;
}

listItem* listRows::itemAt(int row) const
{
    return row >= 0 && row < count() ? items().at(row).data() : nullptr;
}

QSharedPointer<listItem> listRows::getById(const QString& id) const
{
    const QList<QSharedPointer<listItem>>& held = items();
    const auto found = std::find_if(held.cbegin(), held.cend(),
                                    [&id](const QSharedPointer<listItem>& item) { return item->id() == id; });
    return found != held.cend() ? *found : nullptr;
}

void listRows::insert(int row, const QList<QSharedPointer<listItem>>& batch)
{
    if (m_model) {
        m_model->insert(row, batch);
        return;
    }
    const bool anyNull =
        std::any_of(batch.cbegin(), batch.cend(), [](const QSharedPointer<listItem>& item) { return item.isNull(); });
    // One null item refuses the whole batch, while a row equal to the size is allowed, since
    // append inserts there.
    if (anyNull || row < 0 || row > m_items.size())
        return;
    m_items.insert(row, batch.size(), nullptr);
    std::copy(batch.cbegin(), batch.cend(), m_items.begin() + row);
}

void listRows::append(const QSharedPointer<listItem>& item)
{
    insert(count(), {item});
}

void listRows::removeRange(int row, int number)
{
    if (m_model) {
        m_model->removeRange(row, number);
        return;
    }
    if (row < 0 || row >= m_items.size() || number < 1)
        return;
    // Cut to the rows left: with 5 rows, removeRange(3, 10) takes 2.
    m_items.remove(row, std::min<qsizetype>(number, m_items.size() - row));
}

void listRows::replaceWith(const listRows& other)
{
    if (m_model)
        m_model->update(other.items());
    else
        m_items = other.items();
}

list* listRows::model(QObject* parent)
{
    if (!m_model) {
        m_model = std::make_unique<list>(parent);
        m_model->insert(0, m_items);
        m_items.clear();
    }
    return m_model.get();
}

bool listRows::removeDeprecated()
{
    // Looks at m_items alone, which is enough because merge passes these rows to list::mergeRows
    // only while there is no model.
    return m_items.removeIf([](const QSharedPointer<listItem>& item) { return item->deprecated(); }) > 0;
}

} // namespace zuv
