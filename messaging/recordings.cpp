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
    connect(this, &recordings::searchTextChanged, this, &recordings::reset);
}

recordings::~recordings() = default;

void recordings::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void recordings::setAllRowsCount(int count)
{
    if (m_allRowsCount == count)
        return;
    m_allRowsCount = count;
    Q_EMIT allRowsCountChanged();
}

void recordings::clearRows()
{
    m_pages.reset();
    if (list* rows = m_context.recordings())
        rows->clear();
    setAllRowsCount(pageSize);
}

networkRequest* recordings::send(const QString& operation, QNetworkAccessManager::Operation verb,
                                 const QStringList& segments, const std::function<void(networkRequest&)>& onReply)
{
    return directoryRequest::send(this, m_context.rest(), operation, verb, segments, {}, onReply);
}

void recordings::init()
{
    const list* rows = m_context.recordings();
    if (rows && rows->count() > 0)
        m_context.setUnreadRecordingsCount(0);
    clearRows();
    m_initialized = true;
    requestNextRows();
}

void recordings::reset()
{
    clearRows();
    m_reloadTimer->stop();
    m_reloadTimer->start();
}

void recordings::requestNextRows()
{
    const list* rows = m_context.recordings();
    if (!m_initialized || !rows || rows->count() >= m_allRowsCount)
        return;
    m_pages.send(this, m_context.rest(), QStringLiteral("requestNextRows"), {QStringLiteral("user"), QStringLiteral("recordings")},
                 {{QStringLiteral("limit"), QString::number(pageSize)},
                  {QStringLiteral("order"), QStringLiteral("DESC")},
                  {QStringLiteral("limit_from"), QString::number(rows->count())},
                  {QStringLiteral("search"), m_searchText}},
                 [this](networkRequest& reply) { onPageReceived(reply.readAll()); });
}

void recordings::onPageReceived(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("requestNextRows: reply is not an object"));
        setAllRowsCount(-1);
        return;
    }
    const QJsonObject page = document.object();
    if (page.contains(QLatin1String("unread_count")))
        m_context.setUnreadRecordingsCount(utility::parseInt(page.value(QLatin1String("unread_count"))));
    setAllRowsCount(utility::parseInt(page.value(QLatin1String("count"))));
    list* rows = m_context.recordings();
    const QJsonArray received = page.value(QLatin1String("recordings")).toArray();
    for (const QJsonValue& value : received) {
        auto item = QSharedPointer<recording>::create(m_context);
        item->parseFromJSON(value.toObject());
        rows->insertItem(rows->count(), item);
    }
}

void recordings::recordingEvent(const QJsonObject& object)
{
    zuvPref::user* preferences = m_context.sharedPreferences();
    if (!preferences) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("recordingEvent: shared user is null"));
        return;
    }
    list* rows = m_context.recordings();
    auto item = QSharedPointer<recording>::create(m_context);
    item->parseFromJSON(object);
    if (!rows || item->duration() < 0)
        return;
    rows->insertItem(0, item);
    m_context.setUnreadRecordingsCount(m_context.unreadRecordingsCount() + 1);
    if (preferences->notifications()->newRecording())
        showNotification(*item);
    setAllRowsCount(m_allRowsCount + 1);
}

void recordings::showNotification(const recording& item) const
{
    const QJsonObject data{{QStringLiteral("itemId"), item.id()},
                           {QStringLiteral("itemType"), QStringLiteral("recording")},
                           {QStringLiteral("headerText"), tr("Recording")},
                           {QStringLiteral("subHeaderText"), item.notificationText()},
                           {QStringLiteral("iconName"), QStringLiteral("voicemail.svg")},
                           {QStringLiteral("buttonName"), QString()}};
    m_context.showNotification(QStringLiteral("recording") + item.id(), QStringLiteral("default"), 7000, data);
}

void recordings::qmlRemoveRecording(recording* item)
{
    if (!item)
        return;
    const QString id = item->id();
    networkRequest* sent = send(QStringLiteral("qmlRemoveRecording"), QNetworkAccessManager::DeleteOperation,
                                {QStringLiteral("recording"), QStringLiteral("stored"), id}, [this, id](networkRequest&) {
                                    list* rows = m_context.recordings();
                                    if (rows && rows->remove(id))
                                        setAllRowsCount(m_allRowsCount - 1);
                                });
    const auto refused = [this] { chatNotice::showFailure(m_context, tr("Recording not removed")); };
    if (!sent)
        refused();
    else
        connect(sent, &networkRequest::errorOccurred, this, refused);
}

void recordings::qmlRemoveAll()
{
    networkRequest* sent = send(QStringLiteral("qmlRemoveAll"), QNetworkAccessManager::DeleteOperation,
                                {QStringLiteral("user"), QStringLiteral("recordings")}, [this](networkRequest&) {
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
    if (object.contains(QLatin1String("recording")))
        m_context.setUnreadRecordingsCount(utility::parseInt(object.value(QLatin1String("recording"))));
}

void recordings::onNotificationUiEvent(const QString& itemId, const QString& itemType, const QJsonObject& data)
{
    Q_UNUSED(itemId)
    if (itemType == QLatin1String("recording") && data.value(QLatin1String("action")).toVariant().toString() == QLatin1String("open"))
        m_context.navigateTo(QStringLiteral("recordings"), {});
}

} // namespace zuv
