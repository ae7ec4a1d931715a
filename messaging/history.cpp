/*
 * Keeps the call history list, its filter and the missed-call counter in step with the platform. A
 * changed filter or search empties the list through reset and starts a timer; when it fires,
 * requestNextRows fetches a page and parseRows turns the reply into rows. Calls reported by the
 * event channel go through cdrEvent, which updates or inserts a row and may raise a notice that
 * actOnNotification later answers. The rows live in the context's list, while m_pages holds the
 * search and the paging state. Nothing is fetched before init has run.
 */
#include "messaging/history.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "calls/callhistory.h"
#include "contacts/directoryrequest.h"
#include "messaging/messagingcontext.h"
#include "settings/notifications.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

history::history(messagingContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_reloadTimer(context.time()->createTimer())
{
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(reloadDelayMs);
    connect(m_reloadTimer.get(), &timer::timeout, this, &history::requestNextRows);
    if (events) {
        connect(events, &websocket::unreadCountEvent, this, &history::onUnreadCount);
        connect(events, &websocket::cdrEvent, this, &history::cdrEvent);
    }
    connect(&m_pages, &pagedList::totalChanged, this, &history::allRowsCountChanged);
    // The setters only store and signal; the reload hangs on these two connections.
    connect(this, &history::showTypeChanged, this, &history::reset);
    connect(this, &history::searchTextChanged, this, &history::reset);
}

// Defined here because destroying m_reloadTimer needs the full timer type, which the header only
// declares.
history::~history() = default;

bool history::isMissed(const callHistory& row)
{
    const QString disposition = row.disposition();
    // An incoming call that ended as BUSY counts as missed, an outgoing one doesn't; dispositions
    // other than these three don't count either.
    return row.direction() != QLatin1String("OUT")
        && (disposition == QLatin1String("CANCEL") || disposition == QLatin1String("ABANDON")
            || disposition == QLatin1String("BUSY"));
}

void history::setShowType(const QString& type)
{
    if (m_showType == type)
        return;
    // Stored before the signal, so that listeners read the new filter.
    m_showType = type;
    Q_EMIT showTypeChanged();
}

void history::setSearchText(const QString& text)
{
    if (m_pages.setSearch(text))
        Q_EMIT searchTextChanged();
}

void history::clearRows()
{
    m_pages.reset(m_context.callHistory());
}

QSharedPointer<callHistory> history::newRow() const
{
    return QSharedPointer<callHistory>::create(m_context.callsContext(), true);
}

void history::init()
{
    // Looked at before clearRows empties the list: a restart over listed rows zeroes the counter,
    // a start with an empty list leaves it alone.
    const list* rows = m_context.callHistory();
    if (rows && rows->count() > 0)
        m_context.setUnreadMissedCallsCount(0);
    // A reload still pending would ask for rows again on top of the request made below.
    m_reloadTimer->stop();
    m_dialableNotices.clear();
    clearRows();
    // Must be set before the call below, which returns at once without it.
    m_initialized = true;
    requestNextRows();
}

void history::reset()
{
    clearRows();
    // Each change starts the wait anew: changes at 0, 500 and 1200 ms lead to one reload at 3200
    // ms.
    m_reloadTimer->stop();
    m_reloadTimer->start();
}

void history::requestNextRows()
{
    if (!m_initialized)
        return;
    // Every value goes out percent-encoded as one query value.
    m_pages.fetchMore(
        m_context.callHistory(),
        [this](int limit, int offset) {
            // Filter and search are read when the request is built, so after the quiet time the
            // latest values go out.
            return directoryRequest::send(this, m_context.rest(), QStringLiteral("requestNextRows"),
                                          QNetworkAccessManager::GetOperation,
                                          {QStringLiteral("user"), QStringLiteral("call"), QStringLiteral("history")},
                                          {}, {},
                                          pagedList::newestFirst(limit, offset)
                                              + apiUrl::queryItems{{QStringLiteral("show"), m_showType},
                                                                   {QStringLiteral("search"), m_pages.search()}});
        },
        [this](networkRequest& reply) { return parseRows(reply.readAll()); });
}

std::optional<pagedList::page> history::parseRows(const QByteArray& body)
{
    const QJsonObject page = QJsonDocument::fromJson(body).object();
    // Read before the filter check, so even a page dropped below updates the counter.
    if (page.contains(QLatin1String("unread_count")))
        m_context.setUnreadMissedCallsCount(utility::parseInt(page.value(QLatin1String("unread_count"))));
    // The reply names the filter it was made for. If a page for "all" arrives after a switch to
    // "missed", its rows don't belong in the list and no page is returned.
    if (utility::parseString(page.value(QLatin1String("show"))) != m_showType) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("requestNextRows: page of another filter"));
        return std::nullopt;
    }
    pagedList::page received;
    const QJsonArray calls = page.value(QLatin1String("calls")).toArray();
    received.received = calls.size();
    for (const QJsonValue& value : calls) {
        QSharedPointer<callHistory> row = newRow();
        row->parseFromJSON(value.toObject());
        received.rows.append(row);
    }
    received.total = utility::parseInt(page.value(QLatin1String("count")));
    return received;
}

bool history::belongsToFilter(const callHistory& row) const
{
    if (m_showType == QLatin1String("all"))
        return true;
    if (m_showType == QLatin1String("outgoing"))
        return row.direction() == QLatin1String("OUT");
    if (m_showType == QLatin1String("incoming"))
        return row.direction() == QLatin1String("IN");
    if (m_showType == QLatin1String("missed"))
        return isMissed(row);
    if (m_showType == QLatin1String("internal"))
        return row.isRemoteUser();
    // A filter name not handled above matches nothing, so cdrEvent inserts no row for it.
    return false;
}

// Walks down from the newest row and stops at the first one that isn't newer than row. With dates
// 5, 3 and 1 listed, a new 3 gets index 1, above its equal, and a 0 gets index 3, the end. Entries
// of another type are passed over. The context's list must exist, which cdrEvent checks before
// calling.
int history::rowByCallDate(const callHistory& row) const
{
    const list* rows = m_context.callHistory();
    int at = 0;
    while (at < rows->count()) {
        const auto* listed = qobject_cast<const callHistory*>(rows->itemAt(at));
        if (listed && listed->callDate() <= row.callDate())
            break;
        ++at;
    }
    return at;
}

void history::cdrEvent(const QJsonObject& object)
{
    zuvPref::user* preferences = m_context.sharedPreferences();
    // Without a user the event is dropped whole: no row, no count, no notice.
    if (!preferences) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("cdrEvent: shared user is null"));
        return;
    }
    list* rows = m_context.callHistory();
    QSharedPointer<callHistory> row = newRow();
    row->parseFromJSON(object);
    // A record of a call already listed refreshes its row; the call was
    // counted when it first came.
    if (rows && !row->id().isEmpty()) {
        if (const QSharedPointer<listItem> listed = rows->getById(row->id())) {
            listed->update(row);
            return;
        }
    }
    // Only the kind is checked here; the numbers and the name go along to m_pages, which holds the
    // search.
    if (rows && belongsToFilter(*row))
        m_pages.push(*rows, rowByCallDate(*row), row,
                     {row->srcNumber(), row->dstNumber(), row->orgSrcNumber(), row->remoteName()});
    // Stands outside the filter test: a missed call is counted and announced even when the list
    // doesn't show it.
    if (isMissed(*row)) {
        m_context.setUnreadMissedCallsCount(m_context.unreadMissedCallsCount() + 1);
        if (preferences->notifications()->missedCall())
            showMissedCallNotice(*row);
    }
}

void history::showMissedCallNotice(const callHistory& row)
{
    const QJsonObject data{{QStringLiteral("itemId"), row.id()},
                           {QStringLiteral("origin"), NotificationOrigin::MissedCall},
                           {QStringLiteral("headerText"), tr("Missed call")},
                           {QStringLiteral("subHeaderText"), row.contactNameAndNumber()},
                           {QStringLiteral("iconName"), QStringLiteral("call_missed.svg")},
                           {QStringLiteral("buttonName"), tr("Call")}};
    m_context.showNotification(QStringLiteral("missedCall") + row.id(), QStringLiteral("default"), missedCallNoticeMs,
                               data);
    // Dropping the oldest before adding keeps the list at 50 entries or fewer; the 51st notice
    // pushes out the first.
    if (m_dialableNotices.size() >= dialableNoticesLimit)
        m_dialableNotices.removeFirst();
    m_dialableNotices.append({row.id(), row.remoteNumber()});
}

void history::actOnNotification(NotificationOrigin::Enum, const QString& itemId, NotificationAction::Enum action,
                                const QString&)
{
    if (action == NotificationAction::Open) {
        m_context.navigateTo(QStringLiteral("history"), QJsonObject());
        return;
    }
    QString number;
    for (qsizetype at = 0; at < m_dialableNotices.size(); ++at) {
        if (m_dialableNotices.at(at).first == itemId) {
            // An entry serves one press and is then gone; the loop must end here because the
            // indexes have shifted.
            number = m_dialableNotices.takeAt(at).second;
            break;
        }
    }
    // A notice forgotten since (many newer ones) still rings a listed row.
    if (number.isEmpty()) {
        const list* rows = m_context.callHistory();
        const auto listed = rows ? rows->getById(itemId).objectCast<callHistory>() : nullptr;
        if (listed)
            number = listed->remoteNumber();
    }
    // With no number from either source the press does nothing.
    if (!number.isEmpty())
        m_context.dial(number);
}

void history::sendUnchecked(const QString& operation, QNetworkAccessManager::Operation verb,
                            const QStringList& segments)
{
    networkRequest* sent = directoryRequest::send(this, m_context.rest(), operation, verb, segments);
    if (!sent)
        return;
    // Logging is the only reaction to a refusal; rows already removed locally aren't put back.
    connect(sent, &networkRequest::errorOccurred, this, [this, operation] {
        logger::instance()->warning(logger::classModule(this), operation + QStringLiteral(": refused by the platform"));
    });
}

void history::qmlRemoveCallHistory(callHistory* row)
{
    if (!row)
        return;
    // Copied first, because removing the row from the list may drop the last reference to it.
    const QString id = row->id();
    list* rows = m_context.callHistory();
    if (rows)
        m_pages.remove(*rows, id);
    sendUnchecked(QStringLiteral("qmlRemoveCallHistory"), QNetworkAccessManager::DeleteOperation,
                  {QStringLiteral("call"), QStringLiteral("history"), id});
}

void history::qmlRemoveAll()
{
    sendUnchecked(QStringLiteral("qmlRemoveAll"), QNetworkAccessManager::DeleteOperation,
                  {QStringLiteral("user"), QStringLiteral("call"), QStringLiteral("history")});
    clearRows();
    m_context.setUnreadMissedCallsCount(0);
}

void history::qmlResetMissedCallsCounter()
{
    sendUnchecked(QStringLiteral("qmlResetMissedCallsCounter"), QNetworkAccessManager::PostOperation,
                  {QStringLiteral("unread"), QStringLiteral("callhistory"), QStringLiteral("all")});
}

void history::onUnreadCount(const QJsonObject& object)
{
    // An event without this key leaves the counter as it is. Otherwise the platform's number
    // replaces the local count, including what cdrEvent has added.
    if (object.contains(QLatin1String("callhistory")))
        m_context.setUnreadMissedCallsCount(utility::parseInt(object.value(QLatin1String("callhistory"))));
}

} // namespace zuv
