#pragma once

#include "contactcentre/historypager.h"
#include "contactcentre/queuehistory.h"

#include <QObject>

namespace zuv {

class contactCentreContext;

// The all-queues view: pages the hub's call history and web chat history
// of every queue from the platform; the call history under at most one of
// three filters.
class allCallers : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int allCdrRowsCount READ allCdrRowsCount NOTIFY allCdrRowsCountChanged)
    Q_PROPERTY(int allWebchatsRowsCount READ allWebchatsRowsCount NOTIFY allWebchatsRowsCountChanged)
    Q_PROPERTY(bool historyFilterMissedHandled READ historyFilterMissedHandled WRITE setHistoryFilterMissedHandled
                   NOTIFY filterChanged)
    Q_PROPERTY(bool historyFilterMissedUnhandled READ historyFilterMissedUnhandled
                   WRITE setHistoryFilterMissedUnhandled NOTIFY filterChanged)
    Q_PROPERTY(bool historyFilterAnswered READ historyFilterAnswered WRITE setHistoryFilterAnswered NOTIFY
                   filterChanged)

public:
    explicit allCallers(contactCentreContext& context, QObject* parent = nullptr);

    // Call records the platform reports for the current filter; -1 when a
    // reply gave none (no further page until the next filter change).
    int allCdrRowsCount() const { return m_cdr.rowsCount(); }
    int allWebchatsRowsCount() const { return m_webchats.rowsCount(); }
    bool historyFilterMissedHandled() const { return m_filter.missedHandled; }
    void setHistoryFilterMissedHandled(bool value);
    bool historyFilterMissedUnhandled() const { return m_filter.missedUnhandled; }
    void setHistoryFilterMissedUnhandled(bool value);
    bool historyFilterAnswered() const { return m_filter.answered; }
    void setHistoryFilterAnswered(bool value);

    int cdrPageSize() const { return m_cdr.pageSize(); }
    int webchatPageSize() const { return m_webchats.pageSize(); }
    bool cdrLoading() const { return m_cdr.loading(); }
    bool webchatLoading() const { return m_webchats.loading(); }

Q_SIGNALS:
    void allCdrRowsCountChanged();
    void allWebchatsRowsCountChanged();
    void filterChanged();

public Q_SLOTS:
    void requestNextCdrRows();
    void requestNextWebchatRows();
    void updateFilters(bool answered, bool handled, bool unhandled);
    // A pushed call record goes on top and counts.
    void insertCdr(const QSharedPointer<zuv::queueHistory>& record);

private:
    void reset();
    // Starts both histories again under the stored filter.
    void reload();
    void setFilter(bool queueHistory::filter::*field, bool value);

    queueHistory::filter m_filter;
    historyPager m_cdr;
    historyPager m_webchats;
};

} // namespace zuv
