#pragma once

#include "contactcentre/contactcentrecontext.h"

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
    // The program's context with the fixture's REST manager.
    class programContext final : public zuv::contactCentreContext
    {
    public:
        explicit programContext(const zuv::contactCentreContext& program) : m_program(program) {}

        zuv::restAPIManager* restManager = nullptr;

        zuv::restAPIManager* rest() const override { return restManager; }
        zuv::timeSource* time() const override { return m_program.time(); }
        zuv::contactsModel* directory() const override { return m_program.directory(); }
        zuvPref::user* sharedPreferences() const override { return m_program.sharedPreferences(); }
        zuv::contact* ownUser() const override { return m_program.ownUser(); }
        zuv::list* queues() const override { return m_program.queues(); }
        zuv::listProxy* visibleQueues() const override { return m_program.visibleQueues(); }
        zuv::list* queuesCallers() const override { return m_program.queuesCallers(); }
        zuv::list* allQueuesHistory() const override { return m_program.allQueuesHistory(); }
        zuv::list* allQueuesWebchatsHistory() const override { return m_program.allQueuesWebchatsHistory(); }
        zuv::list* omnigroups() const override { return m_program.omnigroups(); }
        QString searchText() const override { return m_program.searchText(); }
        zuv::listItem* selectedQueue() const override { return m_program.selectedQueue(); }
        void setSelectedQueue(const QSharedPointer<zuv::listItem>& queue) const override
        {
            m_program.setSelectedQueue(queue);
        }
        zuv::list* webchatSessions() const override { return m_program.webchatSessions(); }
        zuv::listProxy* reservedWebchatSessions() const override { return m_program.reservedWebchatSessions(); }
        zuv::listProxy* unreservedWebchatSessions() const override { return m_program.unreservedWebchatSessions(); }
        zuv::list* webchatSessionHistory() const override { return m_program.webchatSessionHistory(); }
        zuv::listItem* selectedWebchatSession() const override { return m_program.selectedWebchatSession(); }
        void setSelectedWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
        {
            m_program.setSelectedWebchatSession(session);
        }
        void unselectWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
        {
            m_program.unselectWebchatSession(session);
        }
        zuv::listItem* nextWaitingWebchatSession() const override { return m_program.nextWaitingWebchatSession(); }
        void setNextWaitingWebchatSession(const QSharedPointer<zuv::listItem>& session) const override
        {
            m_program.setNextWaitingWebchatSession(session);
        }
        int unreadWebchatMessagesCount() const override { return m_program.unreadWebchatMessagesCount(); }
        void setUnreadWebchatMessagesCount(int count) const override { m_program.setUnreadWebchatMessagesCount(count); }
        zuv::webchatSessions* webchatSessionsManager() const override { return m_program.webchatSessionsManager(); }
        void showNotification(const QString& id, const QString& type, int timeout,
                              const QJsonObject& data) const override
        {
            m_program.showNotification(id, type, timeout, data);
        }
        void removeNotification(const QString& id) const override { m_program.removeNotification(id); }
        void navigateTo(const QString& module, const QJsonObject& initData) const override
        {
            m_program.navigateTo(module, initData);
        }
        bool isWindowActive() const override { return m_program.isWindowActive(); }

    private:
        const zuv::contactCentreContext& m_program;
    };

    zuv::models& m_models;
    programContext m_context;
    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
};
