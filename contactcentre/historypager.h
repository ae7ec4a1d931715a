#pragma once

#include "backend/apiurl.h"
#include "contacts/pagerequest.h"

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace zuv {

class contactCentreContext;
class list;
class listItem;

// Loads a history list page by page from the platform: at most one page
// request is outstanding, the next page starts at the rows the list holds
// (so rows pushed in between move it on), and paging ends when the reported
// total is reached or a page comes back short. reset() starts again from an
// empty list; a page asked for before it is dropped when it arrives, so rows
// of an older filter never mix with the new ones.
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
    historyPager(const contactCentreContext& context, zuv::list* rows, int pageSize, source from,
                 QObject* parent = nullptr);

    int pageSize() const { return m_pageSize; }
    // Rows that can be loaded for the current filter, as last reported.
    int rowsCount() const { return m_rowsCount; }
    bool loading() const { return m_request.loading(); }
    zuv::list* rows() const { return m_rows; }

public Q_SLOTS:
    // Asks for the next page unless one is outstanding or none is left.
    void requestNext();
    // Empties the list and starts paging again with the page size as the
    // total; a page still outstanding is dropped when it arrives.
    void reset();

Q_SIGNALS:
    // After every page reply that was kept (rowsCount may be the same).
    void rowsCountChanged();

private:
    void onPage(const QByteArray& reply);

    const contactCentreContext& m_context;
    zuv::list* m_rows;
    const int m_pageSize;
    const source m_source;
    int m_rowsCount;
    zuv::pageRequest m_request;
};

} // namespace zuv
