#pragma once

#include "backend/apiurl.h"
#include "backend/pagedlist.h"

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zuv {

class contactCentreContext;
class list;
class listItem;

// Loads a history list page by page from the platform, as pagedList
// pages: the source says where a page comes from and how its rows read.
class historyPager : public QObject
{
    Q_OBJECT

public:
    // Where a page comes from and what becomes of it.
    struct source
    {
        // Path segments under the API base, e.g. {"queue", "cdr"}.
        QStringList segments;
        // The whole query of one page: limit and offset (limit_from) placed
        // where the user wants them, with its own filter items.
        std::function<apiUrl::queryItems(int limit, int offset)> query;
        // Key of the reply's array of rows, e.g. "cdr".
        QString rowsKey;
        // Key of the reply's total for the current filter, e.g. "count".
        QString countKey;
        // The total when the reply has no usable countKey.
        int missingCount = 0;
        // A new row from one element; null skips the element.
        std::function<QSharedPointer<zuv::listItem>(const QJsonObject&)> makeRow;
    };

    // rows: the list the pages are appended to (null: nothing is loaded);
    // it and the context must outlive the pager.
    historyPager(contactCentreContext& context, zuv::list* rows, int pageSize, source from,
                 QObject* parent = nullptr);

    int pageSize() const { return m_pages.pageSize(); }
    // Rows that can be loaded for the current filter, as last reported.
    int rowsCount() const { return m_pages.total(); }
    bool loading() const { return m_pages.loading(); }
    zuv::list* rows() const { return m_rows; }
    // A row the event channel announced goes on top and counts.
    void push(const QSharedPointer<zuv::listItem>& row);

public Q_SLOTS:
    // Asks for the next page unless one is outstanding or none is left.
    void requestNext();
    // Empties the list and starts paging again with the page size as the
    // total; a page still outstanding is dropped when it arrives.
    void reset();

Q_SIGNALS:
    void rowsCountChanged();

private:
    std::optional<zuv::pagedList::page> readPage(const QByteArray& reply) const;

    contactCentreContext& m_context;
    zuv::list* m_rows;
    const source m_source;
    zuv::pagedList m_pages;
};

} // namespace zuv
