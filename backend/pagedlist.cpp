/*
 * Asks for a list's pages one at a time and merges each reply with the rows pushed meanwhile.
 * fetchMore() sends a request at offset(), and the reply goes through the owner's reader to
 * accept(), which drops repeats, inserts the rest and recomputes the total. push() and removeAt()
 * keep the total and the trailing count in step with the rows, so rows added or removed another
 * way shift the next offset. reset() moves the generation on, which makes a reply still under way
 * count for nothing.
 */
#include "backend/pagedlist.h"

#include "backend/networkrequest.h"
#include "base/list.h"

#include <QPointer>

#include <algorithm>

namespace zuv {

// The total starts at one page so that an empty list passes canFetchMore(): with a page size of
// 20, 0 < 20.
pagedList::pagedList(int pageSize, QObject* parent) : QObject(parent), m_pageSize(pageSize), m_total(pageSize)
{
}

apiUrl::queryItems pagedList::newestFirst(int limit, int offset)
{
    return {{QStringLiteral("limit"), QString::number(limit)},
            {QStringLiteral("order"), QStringLiteral("DESC")},
            {QStringLiteral("limit_from"), QString::number(offset)}};
}

void pagedList::setTotal(int value)
{
    if (m_total == value)
        return;
    m_total = value;
    Q_EMIT totalChanged();
}

bool pagedList::setSearch(const QString& text)
{
    if (m_search == text)
        return false;
    m_search = text;
    return true;
}

int pagedList::offset(const list& rows) const
{
    if (m_oldestFirst)
        return std::max(0, rows.count() - m_trailing);
    // Only ids still held are subtracted, as removeAt() alone leaves an id in m_unpaged. With 21
    // rows, one of them unpaged, the next page starts at 20.
    const auto unpagedHeld = std::count_if(m_unpaged.cbegin(), m_unpaged.cend(),
                                           [&rows](const QString& id) { return rows.contains(id); });
    return rows.count() - int(unpagedHeld);
}

bool pagedList::canFetchMore(const list& rows) const
{
    return !m_loading && rows.count() < m_total;
}

bool pagedList::fetchMore(list* rows, const sender& send, const reader& read)
{
    if (!rows || !canFetchMore(*rows))
        return false;
    networkRequest* sent = send(m_pageSize, offset(*rows));
    if (!sent)
        return false;
    m_loading = true;
    const quint64 generation = m_generation;
    const QPointer<list> target(rows);
    connect(sent, &networkRequest::finished, this, [this, sent, generation, target, read] {
        // An outdated reply must leave m_loading alone, since a newer page may be on its way.
        // Clearing it before the read lets a pageAdded() slot fetch the next page.
        if (generation != m_generation)
            return;
        m_loading = false;
        const std::optional<page> received = read(*sent);
        if (received && target)
            accept(*target, *received);
    });
    // The offset stays: the next fetchMore asks the same page again.
    connect(sent, &networkRequest::errorOccurred, this, [this, generation] {
        if (generation == m_generation)
            m_loading = false;
    });
    return true;
}

void pagedList::accept(list& rows, const page& received)
{
    // A live row shifts the platform's pages by one, so a page can repeat
    // only the oldest rows held (or, oldest first, the rows trailing the
    // pages): two pages' worth are searched, which keeps paging a long
    // list linear and builds no index of it.
    const int at = m_oldestFirst ? offset(rows) : rows.count();
    QSet<QString> ids;
    for (int row = std::max(0, at - 2 * m_pageSize); row < at; ++row)
        ids.insert(rows.itemAt(row)->id());
    QSet<QString> trailing;
    for (int row = at; row < rows.count(); ++row)
        trailing.insert(rows.itemAt(row)->id());
    QList<QSharedPointer<listItem>> batch;
    batch.reserve(received.rows.size());
    for (const QSharedPointer<listItem>& row : received.rows) {
        const QString id = row->id();
        // The row is already listed, so it only stops trailing. With 22 rows, 2 of them trailing,
        // a page of 20 that brings one of these adds 19: 41 rows, 1 trailing, next offset 40.
        if (!id.isEmpty() && trailing.remove(id)) {
            // The pages have reached it.
            --m_trailing;
            continue;
        }
        if (!id.isEmpty() && ids.contains(id))
            continue;
        ids.insert(id);
        batch.append(row);
    }
    // Inserted before the total is worked out, which counts the new rows: a platform total of 100
    // with 21 rows held and an offset of 20 gives 101.
    rows.insert(at, batch);
    // The platform's total leaves out the pushed rows its search skips.
    if (received.total < 0)
        setTotal(received.total);
    else if (received.received < m_pageSize)
        setTotal(rows.count());
    else
        setTotal(received.total + rows.count() - offset(rows));
    Q_EMIT pageAdded();
}

void pagedList::push(list& rows, int at, const QSharedPointer<listItem>& row, const QStringList& searchTexts)
{
    if (!matchesSearch(searchTexts))
        m_unpaged.insert(row->id());
    // Must come before the insert: with 19 of 20 rows held, the count afterwards would be 20 and
    // the row would not be noted as trailing.
    noteTrailing(rows, 1);
    rows.insertItem(at, row);
    setTotal(m_total + 1);
}

void pagedList::push(list& rows, int at, const QList<QSharedPointer<listItem>>& batch)
{
    if (batch.isEmpty())
        return;
    noteTrailing(rows, batch.size());
    rows.insert(at, batch);
    setTotal(m_total + int(batch.size()));
}

// Oldest first, a live row joins the platform's list at its end: while
// pages remain, it is beyond them.
void pagedList::noteTrailing(const list& rows, qsizetype pushed)
{
    if (m_oldestFirst && (m_loading || rows.count() < m_total))
        m_trailing += int(pushed);
}

bool pagedList::matchesSearch(const QStringList& texts) const
{
    return m_search.isEmpty() || std::any_of(texts.cbegin(), texts.cend(), [this](const QString& text) {
               return text.contains(m_search, Qt::CaseInsensitive);
           });
}

bool pagedList::remove(list& rows, const QString& id)
{
    const int row = rows.findIndex(id);
    if (row < 0)
        return false;
    m_unpaged.remove(id);
    removeAt(rows, row);
    return true;
}

void pagedList::removeAt(list& rows, int row)
{
    if (row < 0 || row >= rows.count())
        return;
    // Judged while the row is still in place: of 22 rows with 2 trailing, rows 20 and 21 are the
    // trailing ones.
    if (m_oldestFirst && row >= offset(rows))
        --m_trailing;
    rows.remove(row);
    setTotal(m_total - 1);
}

void pagedList::reset(list* rows)
{
    ++m_generation;
    m_loading = false;
    m_trailing = 0;
    m_unpaged.clear();
    if (rows)
        rows->clear();
    setTotal(m_pageSize);
}

} // namespace zuv
