#pragma once

#include "backend/notificationhandler.h"
#include "backend/pagedlist.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace zuv {

class callHistory;
class messagingContext;
class timer;
class websocket;

// The user's own call history: pages of the hub's list, newest first,
// filtered by kind and searched on the platform; a finished call that the
// event channel reports goes in by its date; the missed-call counter and
// its notice, whose button rings the caller back; removal of one row or
// all. GUI thread only.
class history : public QObject, public zuv::notificationHandler
{
    Q_OBJECT
    // Rows the platform has for the current filter, as it last said; the
    // views compare it with their row count.
    Q_PROPERTY(int allRowsCount READ allRowsCount NOTIFY allRowsCountChanged)
    // "all", "outgoing", "incoming", "missed" or "internal"; a change
    // reloads the list shortly after.
    Q_PROPERTY(QString showType READ showType WRITE setShowType NOTIFY showTypeChanged)
    // As the user typed it; a change reloads the list shortly after.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    static constexpr int pageSize = 50;
    // Quiet time after the last change of the filter or search before the reload.
    static constexpr int reloadDelayMs = 2000;
    static constexpr int missedCallNoticeMs = 7000;
    // Missed-call notices whose "Call" button still rings the caller back.
    static constexpr int dialableNoticesLimit = 50;

    // context must outlive the manager; events may be null (nothing pushed).
    history(zuv::messagingContext& context, zuv::websocket* events, QObject* parent = nullptr);
    ~history() override;

    int allRowsCount() const { return m_pages.total(); }
    QString showType() const { return m_showType; }
    void setShowType(const QString& type);
    QString searchText() const { return m_pages.search(); }
    void setSearchText(const QString& text);
    // A page request is in flight.
    bool loading() const { return m_pages.loading(); }

    // A missed call: not answered, and not one the user made.
    static bool isMissed(const zuv::callHistory& row);

Q_SIGNALS:
    void allRowsCountChanged();
    void showTypeChanged();
    void searchTextChanged();

public Q_SLOTS:
    // Starts (or, after another sign-in, restarts) the list.
    void init();
    // The next page, unless one is on its way or all are in.
    void requestNextRows();
    // The row goes at once, whatever the platform answers.
    void qmlRemoveCallHistory(zuv::callHistory* callHistory);
    // Asks the platform to clear the counter; its next "UnreadCount" says so.
    void qmlResetMissedCallsCounter();
    // Everything goes at once, whatever the platform answers.
    void qmlRemoveAll();
    // "UnreadCount" of the event channel.
    void onUnreadCount(const QJsonObject& object);
    // A missed-call notice: its body opens the history, its button calls back.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;

private Q_SLOTS:
    void reset();
    // "Cdr" of the event channel.
    void cdrEvent(const QJsonObject& object);

private:
    QSharedPointer<zuv::callHistory> newRow() const;
    std::optional<zuv::pagedList::page> parseRows(const QByteArray& body);
    // Whether the row belongs to the current filter (the search is not asked).
    bool belongsToFilter(const zuv::callHistory& row) const;
    // The row below the listed calls that are newer.
    int rowByCallDate(const zuv::callHistory& row) const;
    void showMissedCallNotice(const zuv::callHistory& row);
    // Fire and forget: a refusal is only logged.
    void sendUnchecked(const QString& operation, QNetworkAccessManager::Operation verb, const QStringList& segments);
    // Empties the list; replies to earlier page requests are dropped.
    void clearRows();

    zuv::messagingContext& m_context;
    std::unique_ptr<zuv::timer> m_reloadTimer;
    bool m_initialized = false;
    QString m_showType = QStringLiteral("all");
    // Holds the search; emptying the list resets it: page replies of an
    // older list are dropped, never appended.
    zuv::pagedList m_pages{pageSize};
    // Row id and number of the latest missed-call notices, oldest first: the
    // button rings back even when the filter has hidden the row since.
    QList<std::pair<QString, QString>> m_dialableNotices;
};

} // namespace zuv
