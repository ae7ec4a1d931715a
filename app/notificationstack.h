#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <list>

namespace zuv {

// The open desktop notifications as one bounded stack. At most `limit`
// cards show (the rows, the newest first); later ones wait, counted in
// `hiddenCount`, take the place of a card that closes, oldest first, and
// expire by their own time-out while they wait. Notifications of one origin
// whose data name the same "group" (a chat room, a queue) share one
// card, which shows the newest and counts the others. Every request reaches
// its entry through a hash; nothing walks the open notifications.
class notificationStack : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVNotificationStack)
    // Cards showing.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Notifications waiting for a card.
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY hiddenCountChanged)
    Q_PROPERTY(int limit READ limit CONSTANT)

public:
    enum Role {
        NotificationIdRole = Qt::UserRole + 1,
        TypeRole,
        TimeoutRole,
        EntryDataRole,
        GroupKeyRole,
        GroupCountRole,
    };

    static constexpr int shownLimit = 4;
    // Entries waiting beyond this push out the oldest waiting one.
    static constexpr int waitingLimit = 200;
    // Members of one group kept for a card; older ones are only counted.
    static constexpr int groupLimit = 100;

    explicit notificationStack(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_shown.size()); }
    int hiddenCount() const { return int(m_waiting.size()); }
    int limit() const { return shownLimit; }

    // A new notification. An id that is open already is ignored, and so is
    // a type that has no card (logged).
    Q_INVOKABLE void show(const QString& id, const QString& type, int timeout, const QJsonObject& data);
    // Withdraws one notification at once; its card goes with the last of its group.
    Q_INVOKABLE void remove(const QString& id);
    // The card of `key` has closed over `id`: that notification and the older
    // ones of its group are done. Newer ones that came while the card faded
    // keep it.
    Q_INVOKABLE void dismiss(const QString& key, const QString& id);

Q_SIGNALS:
    void countChanged();
    void hiddenCountChanged();

private:
    struct member
    {
        QString id;
        QString type;
        int timeout = 0;
        QJsonObject data;
    };
    struct entry
    {
        QString key;
        // Oldest first; the newest is the one shown.
        std::deque<member> members;
        // Members beyond groupLimit, forgotten but counted.
        int forgotten = 0;
        // While waiting: when it expires, in ms of m_clock; 0 never.
        qint64 deadline = 0;
    };
    using waitingList = std::list<entry>;

    static QString keyOf(const QString& id, const QJsonObject& data);
    int shownRow(const QString& key) const;
    void join(entry& target, member&& newest);
    void wait(entry&& waiting);
    void dropWaiting(waitingList::iterator position);
    void removeShownRow(int row);
    void release(const entry& done);
    qint64 deadlineOf(const member& newest) const;
    void schedule(qint64 deadline);
    void expire();
    void changed(int row);

    QList<entry> m_shown;
    waitingList m_waiting;
    QHash<QString, waitingList::iterator> m_waitingByKey;
    // Every open notification's id, to the key of its entry.
    QHash<QString, QString> m_keyOfId;
    QElapsedTimer m_clock;
    QTimer m_expiry;
    qint64 m_nextExpiry = 0;
};

} // namespace zuv
