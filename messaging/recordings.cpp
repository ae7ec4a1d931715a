/*
 * Keeps the recordings list in step with the platform: pages are loaded through m_pages, announced
 * recordings go on top, and rows are removed once the platform has answered. The list and the
 * unread counter belong to the messaging context, and the code allows for the list being null.
 * Nothing is fetched until init has run. A change of the search text empties the list at once and
 * fetches its first page when the reload timer fires.
 */
#include "messaging/recordings.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "contacts/directoryrequest.h"
#include "messaging/chatnotice.h"
#include "messaging/messagingcontext.h"
#include "messaging/recording.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

recordings::recordings(messagingContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_reloadTimer(context.time()->createTimer())
{
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(reloadDelayMs);
    connect(m_reloadTimer.get(), &timer::timeout, this, &recordings::requestNextRows);
    if (events) {
        connect(events, &websocket::unreadCountEvent, this, &recordings::onUnreadCount);
        connect(events, &websocket::recordingEvent, this, &recordings::recordingEvent);
    }
    // The total is kept in m_pages alone, so its signal is passed on for the views to read
    // allRowsCount again.
    connect(&m_pages, &pagedList::totalChanged, this, &recordings::allRowsCountChanged);
    connect(this, &recordings::searchTextChanged, this, &recordings::reset);
}

recordings::~recordings() = default;

void recordings::setSearchText(const QString& text)
{
    // The signal also runs reset, so text that m_pages does not report as changed causes no
    // reload.
    if (m_pages.setSearch(text))
        Q_EMIT searchTextChanged();
}

void recordings::clearRows()
{
    m_pages.reset(m_context.recordings());
}

networkRequest* recordings::send(const QString& operation, QNetworkAccessManager::Operation verb,
                                 const QStringList& segments, const std::function<void(networkRequest&)>& onReply)
{
    // Null means that no request went out and no error signal will follow, so a caller that
    // reports failures has to test for it.
    return directoryRequest::send(this, m_context.rest(), operation, verb, segments, {}, onReply);
}

void recordings::init()
{
    const list* rows = m_context.recordings();
    // This test must come before clearRows, which empties the list it looks at. Rows left from an
    // earlier run set the counter to 0; with an empty list the counter is left alone.
    if (rows && rows->count() > 0)
        m_context.setUnreadRecordingsCount(0);
    clearRows();
    // Must be set before the call below, which returns at once while the flag is false.
    m_initialized = true;
    requestNextRows();
}

void recordings::reset()
{
    clearRows();
    // Each change starts the wait anew: with changes at 0 and 1500 ms, the one reload comes at
    // 3500 ms.
    m_reloadTimer->stop();
    m_reloadTimer->start();
}

void recordings::requestNextRows()
{
    // A search text set before init starts the reload timer too, so the timer can get here too
    // early.
    if (!m_initialized)
        return;
    m_pages.fetchMore(
        m_context.recordings(),
        [this](int limit, int offset) {
            // The search text is read when the request is built, so a reload that was waiting asks
            // with the latest text.
            return directoryRequest::send(this, m_context.rest(), QStringLiteral("requestNextRows"),
                                          QNetworkAccessManager::GetOperation,
                                          {QStringLiteral("user"), QStringLiteral("recordings")}, {}, {},
                                          pagedList::newestFirst(limit, offset)
                                              + apiUrl::queryItems{{QStringLiteral("search"), m_pages.search()}});
        },
        [this](networkRequest& reply) { return onPageReceived(reply.readAll()); });
}

std::optional<pagedList::page> recordings::onPageReceived(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    pagedList::page received;
    // A body that does not parse gives a null document and ends here as well. The result is a page
    // without rows, not an empty optional.
    if (!document.isObject()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("requestNextRows: reply is not an object"));
        return received;
    }
    const QJsonObject page = document.object();
    // A page without this key says nothing about the counter, which then keeps its value.
    if (page.contains(QLatin1String("unread_count")))
        m_context.setUnreadRecordingsCount(utility::parseInt(page.value(QLatin1String("unread_count"))));
    received.total = utility::parseInt(page.value(QLatin1String("count")));
    const QJsonArray elements = page.value(QLatin1String("recordings")).toArray();
    // An element that is not an object still becomes a row, parsed from an empty object, so this
    // number and the number of rows agree.
    received.received = elements.size();
    for (const QJsonValue& value : elements) {
        auto item = QSharedPointer<recording>::create(m_context);
        item->parseFromJSON(value.toObject());
        received.rows.append(item);
    }
    return received;
}

void recordings::recordingEvent(const QJsonObject& object)
{
    // Without preferences the event is dropped whole: no row, no count and no notice.
    zuvPref::user* preferences = m_context.sharedPreferences();
    if (!preferences) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("recordingEvent: shared user is null"));
        return;
    }
    list* rows = m_context.recordings();
    auto item = QSharedPointer<recording>::create(m_context);
    item->parseFromJSON(object);
    // A negative duration means that the event gave no usable length; 0 is accepted. The list is
    // tested here too, so that the counter does not rise without one.
    if (!rows || item->duration() < 0)
        return;
    // Row 0 keeps the newest on top. The counter does not depend on what push does with the row:
    // from 3 it goes to 4 either way.
    m_pages.push(*rows, 0, item, {item->remoteName(), item->remoteCallerId()});
    m_context.setUnreadRecordingsCount(m_context.unreadRecordingsCount() + 1);
    if (preferences->notifications()->newRecording())
        showNotification(*item);
}

void recordings::showNotification(const recording& item) const
{
    const QJsonObject data{{QStringLiteral("itemId"), item.id()},
                           {QStringLiteral("origin"), NotificationOrigin::Recording},
                           {QStringLiteral("headerText"), tr("Recording")},
                           {QStringLiteral("subHeaderText"), item.notificationText()},
                           {QStringLiteral("iconName"), QStringLiteral("voicemail.svg")},
                           {QStringLiteral("buttonName"), QString()}};
    // The id makes the key differ for each recording: recording 7 gets recording7.
    m_context.showNotification(QStringLiteral("recording") + item.id(), QStringLiteral("default"), 7000, data);
}

void recordings::qmlRemoveRecording(recording* item)
{
    if (!item)
        return;
    // Copied because the reply comes later, when the item may be gone; the callback needs only the
    // id.
    const QString id = item->id();
    networkRequest* sent = send(QStringLiteral("qmlRemoveRecording"), QNetworkAccessManager::DeleteOperation,
                                {QStringLiteral("recording"), QStringLiteral("stored"), id}, [this, id](networkRequest&) {
                                    // The list is asked for again when the reply arrives, so no
                                    // pointer to it is held while the request runs.
                                    if (list* rows = m_context.recordings())
                                        m_pages.remove(*rows, id);
                                });
    const auto refused = [this] { chatNotice::showFailure(m_context, tr("Recording not removed")); };
    // There are two ways to fail and one notice for both: no request was made, or the request
    // reported an error.
    if (!sent)
        refused();
    else
        connect(sent, &networkRequest::errorOccurred, this, refused);
}

void recordings::qmlRemoveAll()
{
    networkRequest* sent = send(QStringLiteral("qmlRemoveAll"), QNetworkAccessManager::DeleteOperation,
                                {QStringLiteral("user"), QStringLiteral("recordings")}, [this](networkRequest&) {
                                    // Both steps wait for the reply, so the rows and the counter
                                    // stay as they are while the request runs.
                                    clearRows();
                                    m_context.setUnreadRecordingsCount(0);
                                });
    const auto refused = [this] { chatNotice::showFailure(m_context, tr("Recordings not removed")); };
    if (!sent)
        refused();
    else
        connect(sent, &networkRequest::errorOccurred, this, refused);
}

void recordings::qmlResetUnreadRecordingsCounter()
{
    send(QStringLiteral("qmlResetUnreadRecordingsCounter"), QNetworkAccessManager::PostOperation,
         {QStringLiteral("unread"), QStringLiteral("recording"), QStringLiteral("all")},
         [this](networkRequest&) { m_context.setUnreadRecordingsCount(0); });
}

void recordings::onUnreadCount(const QJsonObject& object)
{
    // An event without the recording key leaves this counter alone.
    if (object.contains(QLatin1String("recording")))
        m_context.setUnreadRecordingsCount(utility::parseInt(object.value(QLatin1String("recording"))));
}

void recordings::actOnNotification(NotificationOrigin::Enum, const QString&, NotificationAction::Enum action,
                                   const QString&)
{
    // Actions other than Open do nothing. The item id is not used: Open leads to the list, not to
    // the single recording.
    if (action == NotificationAction::Open)
        m_context.navigateTo(QStringLiteral("recordings"), {});
}

} // namespace zuv
