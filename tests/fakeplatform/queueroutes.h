#pragma once

#include "tests/fakeplatform/demoqueues.h"
#include "tests/fakeplatform/fakeplatform.h"

#include <QObject>

#include <functional>
#include <optional>

class directoryRoutes;
class queueCallBridge;
class queueTraffic;

// The demo company's call queues (demoqueues.h) as the platform serves them:
// the queues of the combined load, the call history with its paging and
// filters and its handled states, picking up a waiting caller, pausing,
// adding, removing and reordering agents, and the omnichannel groups. The
// rights of the queue's "access" are checked as the platform checks them
// (403 {"error"}); an unknown queue, agent, caller or row is 404, a
// malformed query or body 400. Every change is pushed to every connection:
// "Queue" {"queue", "members", "callers"}, "QueueCdr" (a new history row)
// and "queue.cdr.handled".
class queueRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    // Sends events to every connection; the connections reached.
    using pushFunction = std::function<int(const QJsonArray& events)>;

    // The queues' agents are users of directory's company; calls rings the
    // user who picks a caller up (see queueCallBridge).
    queueRoutes(directoryRoutes* directory, queueCallBridge* calls, QObject* parent = nullptr);

    // Adds the queue handlers; "combifetch" answers "browse_queues[]" and
    // hands every other part to the handler it had.
    void addHandlers(handlerTable& handlers);
    void setPush(pushFunction push) { m_push = std::move(push); }
    // The live web chats of an omnichannel group, the queues' "webchats".
    void setWebchats(std::function<QJsonArray(const QString& omnigroupId)> webchats) { m_webchats = std::move(webchats); }
    // Back to the generated queues; the queue clock starts again now.
    void reset();
    queueTraffic* traffic() const { return m_traffic; }

    // What the traffic does (also the admin interface): a caller arrives at
    // the end of the queue; patience: seconds until it hangs up (-1: never);
    // answerAfter: seconds until a colleague answers (-1: nobody does). Its
    // record; empty for an unknown queue.
    QJsonObject addCaller(const QString& queueId, const QString& number, int patience, int answerAfter);
    // The caller leaves the queue: answered by the agent's user (its
    // record; empty: the caller hung up, for the reason). Pushes "QueueCdr"
    // and "Queue".
    void callerLeaves(demoQueues::queue& target, qsizetype row, const QJsonObject& agentUser, const QString& reason);
    // Pushes the queue's "Queue" event; the connections reached.
    int pushQueue(const demoQueues::queue& target);
    demoQueues& queues();
    // The queue of the history row with that transcript; empty when none
    // has it or no history was made yet.
    QString queueOfTranscript(const QString& transcriptId);
    // The demo account's user, whom the traffic leaves the calls to.
    QString ownUserId();
    // The user record of the first agent of the queue who is not paused and
    // not the user exceptUser; empty when there is none.
    QJsonObject freeColleague(const demoQueues::queue& target, const QString& exceptUser);

private:
    using answer = fakePlatform::answer;

    QString viewerOf(const fakeRequest& request) const;
    QJsonObject userRecord(const QString& userId) const;
    int push(const QString& name, const QJsonObject& payload);

    answer combifetch(const fakeRequest& request, const std::function<answer(const fakeRequest&)>& directoryPart);
    answer queueHistory(const fakeRequest& request);
    answer handledState(const fakeRequest& request);
    answer updateHandled(const fakeRequest& request);
    answer pickup(const fakeRequest& request, demoQueues::queue& target);
    answer pauseMember(const fakeRequest& request, demoQueues::queue& target);
    answer addMember(const fakeRequest& request, demoQueues::queue& target);
    answer removeMember(const fakeRequest& request, demoQueues::queue& target);
    answer orderMembers(const fakeRequest& request, demoQueues::queue& target);
    answer omnigroups(const fakeRequest& request);

    directoryRoutes* m_directory;
    queueCallBridge* m_calls;
    queueTraffic* m_traffic;
    pushFunction m_push;
    std::function<QJsonArray(const QString&)> m_webchats;
    std::optional<demoQueues> m_queues;
};
