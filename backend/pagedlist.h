#pragma once

#include "backend/apiurl.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zuv {

class list;
class listItem;
class networkRequest;

// The paging of one list the platform serves newest first, page by page
// ("limit" and "limit_from"): at most one page on its way, the next page's
// offset, the total the views compare their rows with, and the rows pushed
// live in between. The owner builds and reads its own requests; this class
// decides when a page is asked and what becomes of it:
// - a row already held is not listed again (a live row shifts the
//   platform's pages while one is on its way);
// - a pushed row that the active search would not find is listed but does
//   not move the next page's offset;
// - a failed page leaves the offset, so the next fetchMore asks it again;
// - a page shorter than asked for ends the list.
// A reset drops the page on its way: rows of an older filter never mix in.
// A list the platform serves oldest first (setOldestFirst) takes its live
// rows at the end: one pushed while pages remain trails the pages, out of
// the offset, until a page brings it; the pages go in above it.
class pagedList : public QObject
{
    Q_OBJECT

public:
    // One page as its owner read it.
    struct page
    {
        // The reply's rows in its order; the ones already held are skipped.
        QList<QSharedPointer<zuv::listItem>> rows;
        // Elements the reply carried, parsed or not.
        qsizetype received = 0;
        // The platform's total for the filter; below 0 stops the paging.
        int total = -1;
    };
    // Sends the page with that limit and offset; null when nothing was sent.
    using sender = std::function<zuv::networkRequest*(int limit, int offset)>;
    // Reads a reply; no page drops it (it belongs to another list).
    using reader = std::function<std::optional<page>(zuv::networkRequest& reply)>;

    explicit pagedList(int pageSize, QObject* parent = nullptr);

    // The query of a page newest first: limit, order and limit_from.
    static zuv::apiUrl::queryItems newestFirst(int limit, int offset);

    int pageSize() const { return m_pageSize; }
    void setOldestFirst(bool value) { m_oldestFirst = value; }
    // What the views compare their row count with: the platform's total
    // and the rows pushed since; the page size until a page has told.
    int total() const { return m_total; }
    void setTotal(int value);
    bool loading() const { return m_loading; }
    QString search() const { return m_search; }
    // True when the text changed; the owner then resets the list.
    bool setSearch(const QString& text);

    // Rows of the platform's list that rows holds: where the next page starts.
    int offset(const zuv::list& rows) const;
    bool canFetchMore(const zuv::list& rows) const;
    // Asks the next page into rows unless one is on its way or all are in;
    // rows must outlive the reply or be gone before it. Returns whether a
    // page went out.
    bool fetchMore(zuv::list* rows, const sender& send, const reader& read);
    // A row the event channel announced goes in at that row and counts;
    // searchTexts are what the platform's search would look in.
    void push(zuv::list& rows, int at, const QSharedPointer<zuv::listItem>& row, const QStringList& searchTexts);
    // Rows of a list that is not searched go in together at that row and count.
    void push(zuv::list& rows, int at, const QList<QSharedPointer<zuv::listItem>>& batch);
    // Takes the row out and off the total; false when it was not held.
    bool remove(zuv::list& rows, const QString& id);
    // As remove, the row given by its place.
    void removeAt(zuv::list& rows, int row);
    // Empties rows (may be null) and starts again from the first page.
    void reset(zuv::list* rows);

Q_SIGNALS:
    void totalChanged();
    // A page's rows are in.
    void pageAdded();

private:
    void accept(zuv::list& rows, const page& received);
    bool matchesSearch(const QStringList& texts) const;
    // Pushed rows that trail the pages, counted from the end.
    void noteTrailing(const zuv::list& rows, qsizetype pushed);

    const int m_pageSize;
    int m_total;
    bool m_loading = false;
    bool m_oldestFirst = false;
    int m_trailing = 0;
    // Counts resets: a reply of an earlier list is dropped.
    quint64 m_generation = 0;
    QString m_search;
    // Pushed rows the platform's list for the search does not hold.
    QSet<QString> m_unpaged;
};

} // namespace zuv
