#pragma once

#include "backend/notificationhandler.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class allCallers;
class contactCentreContext;
class listItem;
class queue;
class queueHistory;
class timer;
class websocket;

// The call queues of the company: loads every queue the user may see in one
// combined request once the directory has loaded, keeps the hub's queue list
// in the user's stored order with the user's hidden flags, applies the
// queue events of the event channel, counts the waiting times and agent
// timers on once a second and raises the long-wait notice. It owns no list:
// queues, callers and the all-queues history live in the hub.
class queues : public QObject, public zuv::notificationHandler
{
    Q_OBJECT

public:
    // Seconds between two long-wait notices of one queue.
    static constexpr qint64 longWaitPause = 30;

    // context and events must outlive the manager; events may be null (no
    // pushed changes).
    queues(zuv::contactCentreContext& context, zuv::websocket* events, QObject* parent = nullptr);
    // Takes its filter off the hub's visible queues.
    ~queues() override;

    // The all-queues history's filters, which pushed call records follow;
    // without it every pushed record joins the all-queues history. history
    // must outlive the manager.
    void setAllCallers(zuv::allCallers* history) { m_allCallers = history; }

    // The queue named text (case-insensitively), else the first whose name
    // or number contains it; null when none.
    QSharedPointer<zuv::queue> findQueue(const QString& text) const;
    // The first queue serving that omnichannel group, null when none.
    QSharedPointer<zuv::queue> queueByOmnigroupId(const QString& omnigroupId) const;
    // The filter of the hub's visible queues.
    bool isQueueVisible(int sourceRow) const;

Q_SIGNALS:
    // A load reply carried the queues and has been handled.
    void initialized();
    // Once per queue after each load, in display order.
    void queueCreated(QSharedPointer<zuv::queue> queue);
    // A load ended without the queues (failed, or a reply without them);
    // the list stays as it was. The loading screen stops waiting on it.
    void loadFailed();

public Q_SLOTS:
    void init();
    // Hides or shows every queue and stores the order.
    void setAllQueuesIsHidden(bool yes);
    // Forgets the stored order and loads again.
    void resetQueuesOrdering();

private Q_SLOTS:
    void parseQueues(const QJsonArray& array);

public Q_SLOTS:
    // The one-second tick; public so that tests can drive it. Counts on by
    // the seconds since the tick before.
    void updateData();
    // Whether the main window shows (neither hidden nor minimised). While it
    // does not, nothing counts on each second: the tick wakes only when a
    // long-wait notice may fall due, and the times catch up on show.
    void setWindowShown(bool shown);

public:
    // Id of the visible queue after (before) the one with that id, round
    // the end; the first visible queue's for an empty id; empty when there
    // is none or the id is not visible.
    Q_INVOKABLE QString nextQueueId(const QString& id) const;
    Q_INVOKABLE QString prevQueueId(const QString& id) const;

public Q_SLOTS:
    // A click on a queue notification: its body opens the queue, a new
    // caller's button picks the call up.
    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;
    // The hub's selected queue changed: its first history pages load.
    void onSelectedQueueChanged();

private:
    void onQueuesReceived(const QByteArray& reply);
    void onQueueEvent(const QJsonObject& payload);
    void onQueueCdrHandledEvent(const QJsonObject& payload);
    void onQueueCdrEvent(const QJsonObject& payload);
    void saveQueuesOrder();
    void initNewQueuesOrder();
    // The selected shared preferences; the warning is logged without them.
    zuvPref::user* sharedPreferences(const char* missingWarning) const;
    // The queues' order with their hidden flags and member orders.
    QJsonArray queuesOrder() const;
    bool queueOrderLessThan(const QSharedPointer<zuv::listItem>& a, const QSharedPointer<zuv::listItem>& b,
                            const QJsonArray& order) const;
    QSharedPointer<zuv::queue> queueById(const QString& id) const;
    // The waits of one queue's callers at a tick.
    struct callerWaits
    {
        int longest = 0; // seconds since the earliest caller came
        int maxWait = 0; // the longest counted waiting time
    };
    void tickQueue(zuv::queue& item, const callerWaits& waits, int seconds, const QDateTime& now);
    void onTick();
    // On the shared second while the window shows; else once, when the next
    // long-wait notice may fall due, or not at all.
    void armTick();
    // Ms from now until a long-wait notice may fall due; -1 when none can.
    qint64 msecsToNextNotice(const QDateTime& now) const;
    bool mayNoticeLongWait(const zuv::queue& item) const;
    void noticeLongWait(const zuv::queue& item, const QDateTime& now);
    void openQueue(const QSharedPointer<zuv::listItem>& item) const;
    // The visible queue's id at a row that steps from id's row.
    QString steppedId(const QString& id, int step) const;
    void logEvent(const QString& description, const QJsonObject& payload) const;

    zuv::contactCentreContext& m_context;
    zuv::allCallers* m_allCallers = nullptr;
    std::unique_ptr<zuv::timer> m_updateTimer;
    // init() started the tick.
    bool m_ticking = false;
    bool m_windowShown = true;
    QDateTime m_lastTick;
    // When the long-wait notice was last shown, per queue id; survives loads.
    QHash<QString, QDateTime> m_longWaitNotified;
};

} // namespace zuv
