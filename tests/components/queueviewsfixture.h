#pragma once

#include "tests/components/forwardingcontactcentrecontext.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>

namespace zuv {
class models;
class restAPIManager;
} // namespace zuv

class platformRecorder;

// Real queues for the queue views' cases, in the hub's queue list as the
// queues manager keeps them, read from platform queue records (the shape of
// a "browse_queues" entry: members, callers, access, tbr) with the program's
// program's contact-centre context, but with a REST manager of the
// fixture's own. Agents are found in the hub's directory and
// the own membership by the hub's own user, so add those first (the
// directory views' fixture). Every addQueue() points the process's API
// address at the fixture's recording platform, which answers each request
// with 200; the REST manager is made after the first, so that it takes the
// platform for the API.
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
    // models and context must outlive the fixture.
    queueViewsFixture(zuv::models& models, const zuv::contactCentreContext& context, QObject* parent = nullptr);
    ~queueViewsFixture() override;

    // Appends a queue read from the record to the hub's queues; returns the zuv::queue.
    Q_INVOKABLE QObject* addQueue(const QJsonObject& record);
    // Applies the payload of a "Queue" event to the queue.
    Q_INVOKABLE void updateQueue(QObject* queue, const QJsonObject& payload);
    // Makes the queue (null: none) the hub's selected queue.
    Q_INVOKABLE void select(QObject* queue);
    // Takes every queue and caller out, clears the selection and forgets the requests.
    Q_INVOKABLE void clear();

    QStringList requests() const;
    Q_INVOKABLE void clearRequests();

Q_SIGNALS:
    void requestsChanged();

private:
    zuv::models& m_models;
    forwardingContactCentreContext m_context;
    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
};
