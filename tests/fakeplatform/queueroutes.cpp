/*
 * Answers the queue requests from demo data that is generated on first use and thrown away by a
 * reset. Handlers look up the queue, caller, agent or history row, check the request and the
 * viewer's rights, and only then change the data. Changes are pushed as events built from the
 * updated state, so listeners and the reply agree. Callers that leave a queue become history rows,
 * which the history and handled-state requests read and edit.
 */
#include "tests/fakeplatform/queueroutes.h"

#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/queuecallbridge.h"
#include "tests/fakeplatform/queuetraffic.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

using answer = fakePlatform::answer;

answer queueReply(const QJsonObject& object)
{
    return answer::json(200, QJsonDocument(object));
}

// A history row's handled state: an absent or empty one is "new".
QString handledStatusOf(const QJsonObject& row)
{
    const QString status = row["handled"].toObject()["status"].toString();
    return status.isEmpty() ? QStringLiteral("new") : status;
}

} // namespace

// The traffic object is created as a child of this one, so Qt deletes it together with the routes.
queueRoutes::queueRoutes(directoryRoutes* directory, queueCallBridge* calls, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_calls(calls)
    , m_traffic(new queueTraffic(this, this))
{
}

void queueRoutes::addHandlers(handlerTable& handlers)
{
    const QList<QPair<const char*, answer (queueRoutes::*)(const fakeRequest&)>> table{
        {"queueHistory", &queueRoutes::queueHistory},
        {"queueHandledState", &queueRoutes::handledState},
        {"queueUpdateHandled", &queueRoutes::updateHandled},
        {"omnigroups", &queueRoutes::omnigroups}};
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
    // The actions on one queue, the path's second segment; 404 for an unknown one.
    const QList<QPair<const char*, answer (queueRoutes::*)(const fakeRequest&, demoQueues::queue&)>> onQueue{
        {"queuePickup", &queueRoutes::pickup},
        {"queuePauseMember", &queueRoutes::pauseMember},
        {"queueAddMember", &queueRoutes::addMember},
        {"queueRemoveMember", &queueRoutes::removeMember},
        {"queueOrderMembers", &queueRoutes::orderMembers}};
    for (const auto& [name, method] : onQueue) {
        // The queue is looked up here once for all five actions, so they receive a valid queue and
        // need no check of their own. An unknown id is answered before any form field is read.
        handlers.insert(name, [this, method](const fakeRequest& request) {
            demoQueues::queue* target = queues().find(request.segment(2));
            return target ? (this->*method)(request, *target) : answer::error(404, "no such queue");
        });
    }
    // Wraps the "combifetch" handler that is already in the table, so the directory's handlers
    // must be added before these. Otherwise an empty function is kept, and calling it throws. The
    // copy is taken before the insert replaces the entry, so the wrapper does not call itself.
    const auto directoryPart = handlers.value("combifetch");
    handlers.insert("combifetch",
                    [this, directoryPart](const fakeRequest& request) { return combifetch(request, directoryPart); });
}

void queueRoutes::reset()
{
    m_queues.reset();
    m_traffic->reset();
}

// Makes the data on the first call after the start or a reset, from the company's users at that
// moment. The reference holds until the next reset(), so it must not be kept beyond one request.
demoQueues& queueRoutes::queues()
{
    if (!m_queues) {
        const demoCompany& company = m_directory->company();
        // Going through whole seconds drops the milliseconds: 12:00:00.750 becomes 12:00:00.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        m_queues = demoQueues::generate(company.users, start);
    }
    return *m_queues;
}

QString queueRoutes::queueOfTranscript(const QString& transcriptId)
{
    // No history was made, so none of its transcripts was handed out.
    if (!m_queues)
        return QString();
    for (const QJsonObject& row : m_queues->history) {
        if (row["transcript_id"].toString() == transcriptId)
            return row["ast_queue_id"].toString();
    }
    return QString();
}

QString queueRoutes::ownUserId()
{
    return m_directory->company().demoUserId();
}

// Takes the first agent in list order who has a user, is not the excepted one and is not paused.
// The result is an empty object when there is none. "paused" is compared as text because the
// agents' records hold "0" or "1" as strings.
QJsonObject queueRoutes::freeColleague(const demoQueues::queue& target, const QString& exceptUser)
{
    for (const QJsonObject& member : target.members) {
        const QString userId = member["pbx_user_id"].toString();
        if (!userId.isEmpty() && userId != exceptUser && member["paused"].toString() == "0")
            return userRecord(userId);
    }
    return {};
}

QString queueRoutes::viewerOf(const fakeRequest& request) const
{
    return m_directory->userOfToken(request.bearerToken());
}

QJsonObject queueRoutes::userRecord(const QString& userId) const
{
    return m_directory->company().user(userId);
}

// With no push function set the event is dropped and the result is 0, so the routes also work
// without an event channel.
int queueRoutes::push(const QString& name, const QJsonObject& payload)
{
    return m_push ? m_push({QJsonObject{{"name", name}, {"payload", payload}}}) : 0;
}

int queueRoutes::pushQueue(const demoQueues::queue& target)
{
    return push("Queue", QJsonObject{{"queue", target.stats(queues().now)},
                                     {"members", target.memberList()},
                                     {"callers", target.callerList()}});
}

// Returns the new caller's record, or an empty object for an unknown queue, in which case nothing
// is pushed.
QJsonObject queueRoutes::addCaller(const QString& queueId, const QString& number, int patience, int answerAfter)
{
    demoQueues::queue* target = queues().find(queueId);
    if (!target)
        return {};
    const QJsonObject record = queues().addCaller(*target, number, patience, answerAfter);
    pushQueue(*target);
    return record;
}

// Moves a caller from the queue to the history. An empty agentUser means that nobody answered, and
// only then is reason recorded. The row must be a valid index into the queue's callers, as it is
// taken out without a check.
void queueRoutes::callerLeaves(demoQueues::queue& target, qsizetype row, const QJsonObject& agentUser,
                               const QString& reason)
{
    demoQueues& all = queues();
    // Taken out by value, because the history row below still needs the record after the list has
    // dropped it. The callers behind it then move up.
    const demoQueues::caller leaving = target.callers.takeAt(row);
    target.renumberCallers();
    // The wait runs from the caller's "added" time to the demo's own clock, not to the system
    // time: added at 10:00:00 with now at 10:00:42 gives 42. A negative result is stored as 0.
    const int waited = int(QDateTime::fromString(leaving.record["added"].toString(), Qt::ISODate).secsTo(all.now));
    const bool answered = !agentUser.isEmpty();
    QJsonObject cdr{{"calldate", leaving.record["added"]},
                    {"callerid", leaving.record["number"]},
                    {"did", "+49305550" + target.info["pbx_queue_number"].toString()},
                    {"ast_queue_id", target.id()},
                    {"disposition", answered ? "ANSWERED" : "NOANSWERED"},
                    {"reason", answered ? QString() : reason},
                    {"answered_by", answered ? demoQueues::userName(agentUser) : QString()},
                    {"pbx_user_id", answered ? agentUser["id"] : QJsonValue()},
                    {"call_guid", QStringLiteral("queue-call-%1").arg(leaving.record["id"].toString())},
                    {"talk_time", 0},
                    {"wait_time", std::max(0, waited)},
                    {"transcript_id", QJsonValue()},
                    {"transcript_status", QJsonValue()},
                    {"handled", answered ? QJsonValue() : QJsonObject()}};
    if (answered) {
        // An agent who is not a member of this queue still appears in the history row, but there
        // is no member record whose count could rise.
        const qsizetype agent = target.memberRowOfUser(agentUser["id"].toString());
        if (agent >= 0) {
            QJsonObject& member = target.members[agent];
            member["calls_taken"] = member["calls_taken"].toInt() + 1;
            member["last_call"] = 0;
        }
    }
    push("QueueCdr", all.addHistory(target, cdr));
    // Comes last, so that the pushed queue no longer lists the caller and shows the agent's raised
    // call count.
    pushQueue(target);
}

// Answers the queue part of a combined request and leaves the other parts to the directory's
// handler. Without browse_queues[] the request passes through unchanged; with it, the directory's
// reply, if needed, becomes the object that "queues" is added to.
answer queueRoutes::combifetch(const fakeRequest& request,
                               const std::function<answer(const fakeRequest&)>& directoryPart)
{
    static const QStringList parts{"access", "members", "callers", "webchats", "tbr"};
    const QStringList asked = request.queryValues("browse_queues[]");
    if (asked.isEmpty())
        return directoryPart(request);
    for (const QString& part : asked) {
        if (!parts.contains(part))
            return answer::error(400, "unknown browse_queues[]: " + part);
    }
    QJsonObject reply;
    QUrlQuery rest(request.query);
    // The key can stand in the query with plain or with percent-encoded brackets, so both
    // spellings are removed. What remains is what the directory has to answer.
    rest.removeAllQueryItems(QStringLiteral("browse_queues[]"));
    rest.removeAllQueryItems(QStringLiteral("browse_queues%5B%5D"));
    // A request for queues alone skips the directory, and the reply then holds nothing but
    // "queues". When the directory refuses its part, its error becomes the whole answer.
    if (!rest.isEmpty()) {
        fakeRequest others = request;
        others.query = rest.query(QUrl::FullyEncoded);
        const answer directory = directoryPart(others);
        if (directory.status != 200)
            return directory;
        reply = QJsonDocument::fromJson(directory.body).object();
    }
    demoQueues& all = queues();
    QJsonArray list;
    for (const demoQueues::queue& target : all.queues) {
        QJsonObject object = target.stats(all.now);
        // The figures from stats() include "tbr" from the start, so this part is removed when not
        // asked for, while the others are added when asked for.
        if (!asked.contains("tbr"))
            object.remove("tbr");
        if (asked.contains("access"))
            object["access"] = target.info["access"];
        if (asked.contains("members"))
            object["members"] = target.memberList();
        if (asked.contains("callers"))
            object["callers"] = target.callerList();
        if (asked.contains("webchats")) {
            const QString omnigroup = target.info["pbx_omnigroup_id"].toString();
            // A queue without an omnigroup, or routes without a web chat source, gives an empty
            // list, so the key is present whenever it was asked for.
            object["webchats"] = m_webchats && !omnigroup.isEmpty() ? m_webchats(omnigroup) : QJsonArray();
        }
        list.append(object);
    }
    reply["queues"] = list;
    return queueReply(reply);
}

// Filters the history by queue, disposition and handled state, then cuts out one page. All
// parameters are checked before the search; a filter that is left out matches every row.
answer queueRoutes::queueHistory(const fakeRequest& request)
{
    const std::optional<int> limit = request.queryNumber("limit", 50, 1);
    const std::optional<int> from = request.queryNumber("limit_from", 0, 0);
    if (!limit || !from)
        return answer::error(400, "limit must be 1 or more and limit_from 0 or more");
    const QString order = request.queryValues("order").value(0, "DESC").toUpper();
    const QStringList disposition = request.queryValues("disposition");
    const QStringList status = request.queryValues("handled_status");
    if ((order != "DESC" && order != "ASC") || disposition.size() > 1 || status.size() > 1
        || (!disposition.isEmpty() && disposition[0] != "ANSWERED" && disposition[0] != "NOANSWERED")
        || (!status.isEmpty() && status[0] != "new" && status[0] != "inprogress" && status[0] != "handled"))
        return answer::error(400, "order DESC or ASC, disposition ANSWERED or NOANSWERED, "
                               "handled_status new, inprogress or handled");
    const QStringList wanted = request.queryValues("queues[]");
    demoQueues& all = queues();
    // One unknown queue fails the whole request, even when the others exist.
    for (const QString& id : wanted) {
        if (!all.find(id))
            return answer::error(404, "no such queue: " + id);
    }
    // Holds pointers into the history to avoid copying rows that do not make the page. Nothing may
    // change the history until the page is built.
    QList<const QJsonObject*> matching;
    for (const QJsonObject& row : all.history) {
        if ((wanted.isEmpty() || wanted.contains(row["ast_queue_id"].toString()))
            && (disposition.isEmpty() || row["disposition"].toString() == disposition[0])
            && (status.isEmpty() || handledStatusOf(row) == status[0]))
            matching.append(&row);
    }
    // The stored order counts as ascending, so only DESC needs a step, and it must come before
    // paging so that limit_from counts from the newest row.
    if (order == "DESC")
        std::reverse(matching.begin(), matching.end());
    QJsonArray page;
    // With 120 matches, limit 50 and limit_from 100 the page holds the 20 rows from 100 to 119,
    // while "count" still says 120. A limit_from past the end gives an empty page.
    for (qsizetype i = *from; i < matching.size() && page.size() < *limit; ++i)
        page.append(*matching[i]);
    return queueReply(QJsonObject{{"count", int(matching.size())}, {"cdr", page}});
}

answer queueRoutes::handledState(const fakeRequest& request)
{
    // The index maps a row's id to its position in the history; -1 stands for an unknown id.
    const qsizetype row = queues().historyIndex.value(request.segment(4), -1);
    if (row < 0)
        return answer::error(404, "no such history row");
    return queueReply(queues().history[row]["handled"].toObject());
}

// Replaces the handled state of one history row. Every check comes before the first change, so a
// refused request leaves the row as it was and pushes nothing.
answer queueRoutes::updateHandled(const fakeRequest& request)
{
    demoQueues& all = queues();
    const qsizetype row = all.historyIndex.value(request.segment(4), -1);
    if (row < 0)
        return answer::error(404, "no such history row");
    const QString status = request.formValue("status");
    const QString assigned = request.formValue("assigned_pbx_user_id");
    if (status != "new" && status != "inprogress" && status != "handled")
        return answer::error(400, "status must be new, inprogress or handled");
    if (!assigned.isEmpty() && !m_directory->company().hasUser(assigned))
        return answer::error(400, "no such user to assign: " + assigned);
    const QString viewer = viewerOf(request);
    QJsonObject& cdr = all.history[row];
    QJsonObject handled = cdr["handled"].toObject();
    const QString now = demoQueues::timeText(all.now);
    // "added" keeps the time of the first change, while "updated" moves with each one.
    if (!handled.contains("added"))
        handled["added"] = now;
    handled["updated"] = now;
    handled["note"] = request.formValue("note");
    handled["status"] = status;
    handled["assigned_pbx_user_id"] = assigned.isEmpty() ? QJsonValue() : QJsonValue(assigned);
    // The viewer of this request is written each time, so both this and "created_by" name whoever
    // changed the state last.
    handled["pbx_user_id"] = viewer;
    handled["created_by"] = demoQueues::userName(userRecord(viewer));
    // handled is a copy of the nested object, so without this assignment the history row would
    // keep its old state.
    cdr["handled"] = handled;
    // The two ids go into a copy, so that they reach the listeners but neither the stored state
    // nor the reply.
    QJsonObject event = handled;
    event["queue_id"] = cdr["ast_queue_id"];
    event["cdr_queue_id"] = cdr["id"];
    push("queue.cdr.handled", event);
    return queueReply(handled);
}

answer queueRoutes::pickup(const fakeRequest& request, demoQueues::queue& target)
{
    if (!target.allows("pickup_call"))
        return answer::error(403, "no right to pick up calls of this queue");
    const qsizetype row = target.callerRow(request.segment(4));
    if (row < 0)
        return answer::error(404, "the caller is no longer waiting");
    const QString viewer = viewerOf(request);
    // Copied before callerLeaves removes the row, since the number is still needed for the call.
    const QJsonObject caller = target.callers[row].record;
    // The caller leaves the queue before the agent's phone rings, so a second pickup of the same
    // caller finds no row and gets 404.
    callerLeaves(target, row, userRecord(viewer), {});
    m_calls->ring(request.bearerToken(), caller["number"].toString(), target.info["name"].toString());
    return queueReply({});
}

answer queueRoutes::pauseMember(const fakeRequest& request, demoQueues::queue& target)
{
    const qsizetype row = target.memberRow(request.segment(4));
    if (row < 0)
        return answer::error(404, "no such agent");
    const std::optional<QString> paused = request.formField("paused");
    if (!paused || (*paused != "0" && *paused != "1"))
        return answer::error(400, "paused must be 0 or 1");
    // A reference into the queue, so the assignments below change the stored agent, and the push
    // and the reply both show the new state.
    QJsonObject& member = target.members[row];
    // Agents pause and resume themselves; others need the right to.
    if (member["pbx_user_id"].toString() != viewerOf(request) && !target.allows("pause_members"))
        return answer::error(403, "no right to pause agents of this queue");
    member["paused"] = *paused;
    member["paused_reason"] = "";
    pushQueue(target);
    return queueReply(member);
}

answer queueRoutes::addMember(const fakeRequest& request, demoQueues::queue& target)
{
    if (!target.allows("login_members"))
        return answer::error(403, "no right to add agents to this queue");
    const QString userId = request.formValue("pbx_user_id");
    const QJsonObject user = userRecord(userId);
    if (user.isEmpty())
        return answer::error(400, "pbx_user_id must name a user of the company");
    if (target.memberRowOfUser(userId) >= 0)
        return answer::error(409, "already an agent of this queue");
    // The new agent goes behind all others: priorities 1, 2 and 5 give 6, and an empty queue gives
    // 1.
    int priority = 0;
    for (const QJsonObject& member : target.members)
        priority = std::max(priority, member["priority"].toInt());
    // The counter moves on with each agent added, so a removed agent's id is not given out again
    // before a reset.
    const QJsonObject member{{"id", QString::number(queues().nextMemberId++)},
                             {"membername", demoQueues::userName(user)},
                             {"pbx_user_id", userId},
                             {"pbx_queue_id", target.id()},
                             {"penalty", 0},
                             {"paused", "0"},
                             {"paused_reason", ""},
                             {"priority", priority + 1},
                             {"wrapuptime", 10},
                             {"calls_taken", 0},
                             {"webchats_taken", 0},
                             {"last_call", 0},
                             {"avg_call_length", 0},
                             {"skills", 0},
                             {"remote_name", ""},
                             {"remote_number", ""},
                             {"remote_seconds", 0},
                             {"dur_bridged", -1}};
    target.members.append(member);
    pushQueue(target);
    return queueReply(member);
}

answer queueRoutes::removeMember(const fakeRequest& request, demoQueues::queue& target)
{
    const qsizetype row = target.memberRow(request.segment(4));
    if (row < 0)
        return answer::error(404, "no such agent");
    // Agents may always leave; removing others needs the right to.
    if (target.members[row]["pbx_user_id"].toString() != viewerOf(request) && !target.allows("logout_members"))
        return answer::error(403, "no right to remove agents of this queue");
    // The remaining priorities are not closed up: removing the second of 1, 2, 3 leaves 1 and 3.
    target.members.removeAt(row);
    pushQueue(target);
    return queueReply({});
}

// "order[0]=<agent>&order[1]=...": the agents named take the priorities 1, 2,
// ... in that order; agents left out follow in their present order.
answer queueRoutes::orderMembers(const fakeRequest& request, demoQueues::queue& target)
{
    QStringList named;
    // Reading stops at the first index that is absent, so the indexes must run from 0 without a
    // gap. Since an agent may be named only once, the loop cannot run longer than the queue has
    // agents.
    for (int i = 0;; ++i) {
        const std::optional<QString> id = request.formField(QStringLiteral("order[%1]").arg(i).toUtf8());
        if (!id)
            break;
        if (target.memberRow(*id) < 0 || named.contains(*id))
            return answer::error(400, "order names an agent twice or one that is not here: " + *id);
        named.append(*id);
    }
    if (named.isEmpty())
        return answer::error(400, "order[0], order[1], ... must name the agents");
    // Agents left out all get the same rank behind the named ones, and the stable sort keeps their
    // present order. With A, B, C, D and the order C, A the ranks are 1, 2, 0, 2, which gives C,
    // A, B, D.
    std::stable_sort(target.members.begin(), target.members.end(),
                     [&named](const QJsonObject& left, const QJsonObject& right) {
                         const auto rank = [&named](const QJsonObject& member) {
                             const qsizetype at = named.indexOf(member["id"].toString());
                             return at < 0 ? named.size() : at;
                         };
                         return rank(left) < rank(right);
                     });
    // Numbers all agents anew, not just the named ones, so the priorities run from 1 without gaps
    // or duplicates and match the list order.
    for (qsizetype i = 0; i < target.members.size(); ++i)
        target.members[i]["priority"] = int(i + 1);
    pushQueue(target);
    return queueReply({});
}

answer queueRoutes::omnigroups(const fakeRequest&)
{
    return answer::json(200, QJsonDocument(queues().omnigroups));
}
