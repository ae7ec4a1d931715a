#include "contactcentre/allcallers.h"

#include "base/list.h"
#include "contactcentre/contactcentrecontext.h"

namespace zuv {

namespace {

constexpr int cdrRowsPerPage = 20;

} // namespace

allCallers::allCallers(const contactCentreContext& context, QObject* parent)
    : QObject(parent), m_context(context),
      m_cdr(context, context.allQueuesHistory(), cdrRowsPerPage,
            {{QStringLiteral("queue"), QStringLiteral("cdr")},
             [this](int limit, int offset) {
                 apiUrl::queryItems query{{QStringLiteral("limit"), QString::number(limit)},
                                          {QStringLiteral("limit_from"), QString::number(offset)},
                                          {QStringLiteral("order"), QStringLiteral("DESC")}};
                 return query + m_filter.query();
             },
             QStringLiteral("cdr"), QStringLiteral("count"), -1,
             [&context](const QJsonObject& element) {
                 auto row = QSharedPointer<queueHistory>::create(context);
                 row->parseFromJSON(element);
                 row->setQueueById(row->queueId());
                 return row.staticCast<listItem>();
             }})
{
    setObjectName(QStringLiteral("allCallers"));
    connect(&m_cdr, &historyPager::rowsCountChanged, this, &allCallers::allCdrRowsCountChanged);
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
    // The web chat history rows are a later class: once it exists, this
    // pages "/webchat/history" (limit, limit_from, order=DESC; total in
    // "total_session_count", rows in "sessions") into the hub's
    // allQueuesWebchatsHistory through a second historyPager, as the call
    // history does. Until then nothing is requested.
}

void allCallers::updateFilters(bool answered, bool handled, bool unhandled)
{
    m_filter = {answered, handled, unhandled};
    reload();
}

void allCallers::reset()
{
    m_cdr.reset();
    m_allWebchatsRowsCount = m_webchatPageSize;
    if (list* webchats = m_context.allQueuesWebchatsHistory())
        webchats->clear();
}

void allCallers::reload()
{
    reset();
    requestNextCdrRows();
    Q_EMIT filterChanged();
}

void allCallers::setFilter(bool queueHistory::filter::*field, bool value)
{
    if (m_filter.*field == value)
        return;
    m_filter.*field = value;
    reload();
}

} // namespace zuv
