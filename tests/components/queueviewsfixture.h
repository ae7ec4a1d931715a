#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>

class contactCentreRig;

// Real queues for the queue views' cases, in the rig's queue list as the
// queues manager keeps them, read from platform queue records (the shape of
// a "browse_queues" entry: members, callers, access, tbr) in the rig's
// contact centre, whose REST layer reaches its recording platform. Agents
// are found in the hub's directory and the own membership by the hub's own
// user, so add those first (the directory views' fixture).
//
//     const q = queueViewsFixture.addQueue({id: "801", name: "Sales", members: [...]})
//     queueViewsFixture.select(q)
//     mouseClick(pauseSwitch)
//     tryCompare(queueViewsFixture, "requests", ["PATCH /queue/801/member/m1 paused=1"])
class queueViewsFixture : public QObject
{
    Q_OBJECT
    // "VERB /path body" of every request since the last clearRequests().
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)

public:
    // rig must outlive the fixture.
    explicit queueViewsFixture(contactCentreRig& rig, QObject* parent = nullptr);
    ~queueViewsFixture() override;

    // Appends a queue read from the record to the queues; returns the zuv::queue.
    Q_INVOKABLE QObject* addQueue(const QJsonObject& record);
    // Applies the payload of a "Queue" event to the queue.
    Q_INVOKABLE void updateQueue(QObject* queue, const QJsonObject& payload);
    // Makes the queue (null: none) the selected queue.
    Q_INVOKABLE void select(QObject* queue);
    // Takes every queue and caller out, clears the selection and forgets the requests.
    Q_INVOKABLE void clear();

    QStringList requests() const;
    Q_INVOKABLE void clearRequests();

Q_SIGNALS:
    void requestsChanged();

private:
    contactCentreRig& m_rig;
};
