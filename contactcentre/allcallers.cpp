/*
 * Pages through the calls and webchats of all queues, newest-first order being asked of the
 * platform. Each history has its own pager, which is given an API path, a function building the
 * query for one page and a function turning one JSON element into a row. The call query also
 * carries the answered and missed filter, and a filter change restarts the paging. Rows are
 * requested only through the request methods and reload; construction merely resets the pagers.
 */
#include "contactcentre/allcallers.h"

#include "base/list.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/webchathistory.h"

namespace zuv {

namespace {

constexpr int cdrRowsPerPage = 20;
constexpr int webchatRowsPerPage = 20;

historyPager::source webchatSource(contactCentreContext& context)
{
    return {{QStringLiteral("webchat"), QStringLiteral("history")},
            [](int limit, int offset) {
                // The offset tells the platform where the page starts: with a limit of 20, an
                // offset of 40 asks for the third page.
                return apiUrl::queryItems{{QStringLiteral("limit"), QString::number(limit)},
                                          {QStringLiteral("limit_from"), QString::number(offset)},
                                          {QStringLiteral("order"), QStringLiteral("DESC")}};
            },
            QStringLiteral("sessions"), QStringLiteral("total_session_count"), 0,
            [&context](const QJsonObject& element) {
                // The row keeps to the context captured by reference, so the context must outlive
                // the pager that calls this.
                auto row = QSharedPointer<webchatHistory>::create(context);
                row->parseFromJSON(element);
                return row.staticCast<listItem>();
            }};
}

} // namespace

allCallers::allCallers(contactCentreContext& context, QObject* parent)
    : QObject(parent),
      m_cdr(context, context.allQueuesHistory(), cdrRowsPerPage,
            {{QStringLiteral("queue"), QStringLiteral("cdr")},
             [this](int limit, int offset) {
                 apiUrl::queryItems query{{QStringLiteral("limit"), QString::number(limit)},
                                          {QStringLiteral("limit_from"), QString::number(offset)},
                                          {QStringLiteral("order"), QStringLiteral("DESC")}};
                 // The filter is read when a query is built, not when the pager is constructed, so
                 // each page uses the current values and a change needs no new pager.
                 return query + m_filter.query();
             },
             QStringLiteral("cdr"), QStringLiteral("count"), -1,
             [&context](const QJsonObject& element) {
                 auto row = QSharedPointer<queueHistory>::create(context);
                 row->parseFromJSON(element);
                 // Comes after the parse, because queueId() is only known once the record has been
                 // read.
                 row->setQueueById(row->queueId());
                 return row.staticCast<listItem>();
             }}),
      m_webchats(context, context.allQueuesWebchatsHistory(), webchatRowsPerPage, webchatSource(context))
{
    setObjectName(QStringLiteral("allCallers"));
    connect(&m_cdr, &historyPager::rowsCountChanged, this, &allCallers::allCdrRowsCountChanged);
    connect(&m_webchats, &historyPager::rowsCountChanged, this, &allCallers::allWebchatsRowsCountChanged);
    reset();
}

void allCallers::setHistoryFilterMissedHandled(bool value)
{
    setFilter(&queueHistory::filter::missedHandled, value);
}

void allCallers::setHistoryFilterMissedUnhandled(bool value)
{
    setFilter(&queueHistory::filter::missedUnhandled, value);
}

void allCallers::setHistoryFilterAnswered(bool value)
{
    setFilter(&queueHistory::filter::answered, value);
}

void allCallers::requestNextCdrRows()
{
    m_cdr.requestNext();
}

void allCallers::requestNextWebchatRows()
{
    m_webchats.requestNext();
}

void allCallers::updateFilters(bool answered, bool handled, bool unhandled)
{
    // The values are matched by position to the filter's fields, so their order here must follow
    // that struct. All three are set before one reload, where three separate setters could start
    // three; unlike those, this reloads even when nothing changed.
    m_filter = {answered, handled, unhandled};
    reload();
}

void allCallers::insertCdr(const QSharedPointer<queueHistory>& record)
{
    m_cdr.push(record);
}

void allCallers::reset()
{
    m_cdr.reset();
    m_webchats.reset();
}

void allCallers::reload()
{
    // Resets before requesting, so that paging starts over under the new filter and does not
    // continue from the old offset. Both pagers are reset, but only call rows are requested here;
    // webchat rows wait for requestNextWebchatRows.
    reset();
    requestNextCdrRows();
    Q_EMIT filterChanged();
}

void allCallers::setFilter(bool queueHistory::filter::*field, bool value)
{
    // The field is chosen by a pointer to member, so the three setters share this test. An
    // unchanged value returns early and spares the loaded rows a needless reload.
    if (m_filter.*field == value)
        return;
    m_filter.*field = value;
    reload();
}

} // namespace zuv
