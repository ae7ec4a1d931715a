#pragma once

#include "backend/notificationhandler.h"
#include "backend/pagedlist.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zuv {

class list;
class messagingContext;
class networkRequest;
class recording;
class timer;
class websocket;

// The user's stored call recordings: pages of the hub's recordings list,
// newest first, searched on the platform; a recording announced by the
// event channel goes on top with a notice; the unread counter; removal of
// one or all. GUI thread only.
class recordings : public QObject, public zuv::notificationHandler
{
    Q_OBJECT
    // Rows the platform has for the current search, as it last said; the
    // views compare it with their row count.
    Q_PROPERTY(int allRowsCount READ allRowsCount NOTIFY allRowsCountChanged)
    // As the user typed it; a change reloads the list shortly after.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    static constexpr int pageSize = 50;
    // Quiet time after the last change of the search before the reload.
    static constexpr int reloadDelayMs = 2000;

    // context must outlive the manager; events may be null (nothing pushed).
    recordings(zuv::messagingContext& context, zuv::websocket* events, QObject* parent = nullptr);
    ~recordings() override;

    int allRowsCount() const { return m_pages.total(); }
    QString searchText() const { return m_pages.search(); }
    void setSearchText(const QString& text);
    // A page request is in flight.
    bool loading() const { return m_pages.loading(); }

Q_SIGNALS:
    void allRowsCountChanged();
    void searchTextChanged();

public Q_SLOTS:
    // Starts (or, after another sign-in, restarts) the list.
    void init();
    // The next page, unless one is on its way or all are in.
    void requestNextRows();
    // The row goes once the platform has removed it; a refusal is told.
    void qmlRemoveRecording(zuv::recording* recording);
    // The counter goes to 0 once the platform has taken it.
    void qmlResetUnreadRecordingsCounter();
    void qmlRemoveAll();
    // "UnreadCount" of the event channel.
    void onUnreadCount(const QJsonObject& object);
    // A click on a recording notice opens the recordings.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;

private Q_SLOTS:
    void reset();
    // "Recording" of the event channel.
    void recordingEvent(const QJsonObject& object);

private:
    zuv::networkRequest* send(const QString& operation, QNetworkAccessManager::Operation verb,
                              const QStringList& segments, const std::function<void(zuv::networkRequest&)>& onReply);
    std::optional<zuv::pagedList::page> onPageReceived(const QByteArray& body);
    // Empties the list; replies to earlier page requests are dropped.
    void clearRows();
    void showNotification(const zuv::recording& item) const;

    zuv::messagingContext& m_context;
    std::unique_ptr<zuv::timer> m_reloadTimer;
    bool m_initialized = false;
    // Holds the search; emptying the list resets it: page replies of an
    // older list are dropped, never appended.
    zuv::pagedList m_pages{pageSize};
};

} // namespace zuv
