#pragma once

#include "base/listitem.h"
#include "contactcentre/contactcentrecontext.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSharedPointer>
#include <QString>

Q_MOC_INCLUDE("contactcentre/queue.h")
Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class queue;

// One caller waiting in a queue, held by the model hub's list of the callers
// of all queues. Its list id is the platform's caller id; queueId names the
// queue, whose callers view and caller merge compare it with their own id.
class queueCaller : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString waitColor READ waitColor WRITE setWaitColor NOTIFY dataChanged)
    Q_PROPERTY(QDateTime added READ added WRITE setAdded NOTIFY dataChanged)
    // Seconds waited; counted on locally between the platform's reports.
    // It changes every second, so it has a signal of its own: the list's
    // views (one per queue) need not look at the row again for it.
    Q_PROPERTY(int waitTime READ waitTime WRITE setWaitTime NOTIFY waitTimeChanged)
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY dataChanged)
    // The directory entry with the caller's number; null when none.
    Q_PROPERTY(zuv::contact* contact READ contactItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::queue* queue READ queueItem CONSTANT)

public:
    // queue may be null (a queue not held by a shared pointer). The context
    // must outlive the caller.
    explicit queueCaller(QSharedPointer<zuv::queue> queue,
                         zuv::contactCentreContext& context = zuv::contactCentreContext::none());
    ~queueCaller() override;

    QString number() const { return m_number; }
    void setNumber(const QString& value);
    QString name() const { return m_name; }
    void setName(const QString& value);
    QString waitColor() const { return m_waitColor; }
    void setWaitColor(const QString& value);
    QDateTime added() const { return m_added; }
    void setAdded(const QDateTime& value);
    int waitTime() const { return m_waitTime; }
    void setWaitTime(int value);
    int position() const { return m_position; }
    void setPosition(int value);
    QString queueId() const { return m_queueId; }
    QSharedPointer<zuv::contact> contact() const { return m_contact; }
    zuv::contact* contactItem() const { return m_contact.data(); }
    QSharedPointer<zuv::queue> queue() const { return m_queue; }
    zuv::queue* queueItem() const { return m_queue.data(); }

    // Reads the present keys, then looks the number up in the directory.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes everything but the list id, so a platform report resets the
    // locally counted wait time.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // The user is an agent of the caller's queue, looked up by queueId in
    // the hub's queues; false when that queue is gone.
    bool isInOwnQueue() const;
    // Name and surname of the directory entry; empty without one.
    QString contactDisplayName() const;

Q_SIGNALS:
    void waitTimeChanged();

public Q_SLOTS:
    // Picks the call up for the signed-in user; the caller leaves the list
    // with the next queue event, or at once when the call was taken already.
    void answer();

private:
    template <typename T>
    void assign(T& field, const T& value);
    void onAnswerError(QNetworkReply::NetworkError code);

    zuv::contactCentreContext& m_context;
    QSharedPointer<zuv::queue> m_queue;
    QSharedPointer<zuv::contact> m_contact;
    QString m_number;
    QString m_name;
    QString m_waitColor;
    QString m_queueId;
    QDateTime m_added;
    int m_waitTime = 0;
    int m_position = 0;
};

} // namespace zuv
