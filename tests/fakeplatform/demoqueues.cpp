/*
 * Builds the demo's call queues in memory and keeps their figures in step as calls arrive and end.
 * generate() runs a queuesBuilder once: the plans become queues with agents, a shuffled call
 * history is played into them, and then callers are put in line. The builder adds rows and callers
 * through the same addHistory() and addCaller() that the finished value offers, so ids, counters
 * and indexes come about in one way. Chance comes from one seeded generator, and times hang on the
 * queue clock, now. stats() works out a queue's averages from its running sums.
 */
#include "tests/fakeplatform/demoqueues.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// All draws share one stream, so a draw that is added, dropped or moved changes the values drawn
// after it, in later queues too.
constexpr quint32 queuesSeed = 20261217;
constexpr int historyRowsPerQueue = 120;

// One queue of the demo: how it is set up and where the own user stands.
struct queuePlan
{
    const char* id;
    const char* name;
    const char* number;
    const char* strategy;
    const char* omnigroup; // "" when the queue has no web chat
    const char* webchatChannel;
    // In seconds; an answered call that waited exactly this long still counts as within the level.
    int serviceLevelTime;
    int agents;       // colleagues, besides the own user
    bool ownAgent;    // the own user is an agent
    const char* rights; // pickup_call, pause_members, logout_members, login_members: "1" or "0" each
    int waiting;      // callers at the start
    bool open;        // the time-based routing has it open now
};

// The row order counts: tbr() derives its ids from a plan's place here, and build() takes a
// queue's row as its plan's index. The routings in demorouting.cpp refer to the queues 801, 802
// and 805 by these ids.
const queuePlan plans[] = {
    {"801", "Sales", "100", "ringall", "61", "71", 20, 7, true, "1111", 2, true},
    {"802", "Support", "200", "leastrecent", "62", "72", 30, 9, true, "1111", 3, true},
    {"803", "Billing", "300", "rrmemory", "", "", 30, 4, false, "1011", 1, true},
    // An agent without the rights to pick up or to pause others.
    {"804", "VIP", "400", "ringall", "", "", 10, 3, true, "0000", 1, true},
    {"805", "Backoffice", "500", "random", "", "", 60, 5, false, "0000", 0, false},
};

// The lengths of this list and the next are repeated as literal bounds, between(0, 3) in
// historyRow() and between(0, 4) in handled(), and have to change together with them.
const char* const missedReasons[] = {"EXITWITHTIMEOUT", "EXITEMPTY", "EXITWITHKEY", "EXIT_WITH_RINGBACK"};
const char* const notes[] = {"Called back, all sorted", "Left a voicemail", "Customer will call again",
                             "Forwarded to accounting", "Wrong number"};

class queuesBuilder
{
public:
    queuesBuilder(const QList<QJsonObject>& users, const QDateTime& start)
        : m_random(queuesSeed)
        , m_users(users)
    {
        m_result.now = start;
    }

    // The queues come first, because the history names agents out of their members. The callers at
    // the start come after the history, so their numbers and waits are drawn from what follows it
    // in the stream.
    demoQueues build()
    {
        for (const queuePlan& plan : plans)
            addQueue(plan);
        addHistory();
        for (demoQueues::queue& target : m_result.queues) {
            // One queue was added per plan in the same order, so the row found by id is also the
            // plan's index.
            const queuePlan& plan = plans[m_result.queueIndex.value(target.id())];
            for (int i = 0; i < plan.waiting; ++i)
                addWaitingCaller(target);
        }
        addOmnigroups();
        return m_result;
    }

private:
    // Both ends are included: bounded() leaves out its limit, hence the + 1, and between(0, 5)
    // gives 0 to 5. high must not be below low, since the span is cast to unsigned.
    int between(int low, int high) { return low + int(m_random.bounded(quint32(high - low + 1))); }

    QString phoneNumber() { return QStringLiteral("+49%1%2").arg(between(30, 89)).arg(between(1000000, 9999999)); }

    // Pairs the characters of rights with the keys by position, so the text needs four of them:
    // "1011" withholds only pause_members. The values stay texts because queue::allows() compares
    // with "1".
    QJsonObject access(const char* rights)
    {
        static const char* const keys[] = {"pickup_call", "pause_members", "logout_members", "login_members"};
        QJsonObject object;
        for (int i = 0; i < 4; ++i)
            object[keys[i]] = QString(QLatin1Char(rights[i]));
        return object;
    }

    QJsonObject tbr(const queuePlan& plan)
    {
        const QDateTime opens(m_result.now.date().addDays(1), QTime(7, 0), Qt::UTC);
        const QDateTime closes = m_result.now.addSecs(8 * 3600);
        // The id follows from the plan's address within plans: 801 at index 0 gets "901", 805 at
        // index 4 gets "905". plan therefore has to be a reference into the array; the address of
        // a copy would give nonsense. demorouting.cpp uses 901, 902 and 905 for the routings of
        // the same queues.
        return {{"id", QString::number(900 + (&plan - plans) + 1)},
                {"name", plan.open ? "Office hours" : "Weekday mornings"},
                {"next_open", demoQueues::timeText(opens)},
                {"open_until", plan.open ? QJsonValue(demoQueues::timeText(closes)) : QJsonValue()},
                {"pbx_color_hex", plan.open ? "#43a047" : "#e53935"}};
    }

    void addQueue(const queuePlan& plan)
    {
        demoQueues::queue target;
        // The omnigroup alone decides the web chat: it sets the queue type, turns transcription on
        // and makes both chat ids either real or null.
        const bool webchat = *plan.omnigroup != '\0';
        target.info = QJsonObject{{"id", plan.id},
                                  {"name", plan.name},
                                  {"strategy", plan.strategy},
                                  {"pbx_queue_number", plan.number},
                                  {"pbx_queue_type", webchat ? "omni" : "call"},
                                  {"pbx_omnigroup_id", webchat ? QJsonValue(plan.omnigroup) : QJsonValue()},
                                  {"webchat_channel_id", webchat ? QJsonValue(plan.webchatChannel) : QJsonValue()},
                                  {"maxlen", 20},
                                  {"service_level_time", plan.serviceLevelTime},
                                  {"wait_colors", QJsonObject{{"30", "notice"}, {"60", "warning"}, {"120", "critical"}}},
                                  {"transcription", QJsonObject{{"enabled", webchat ? "1" : "0"}}},
                                  {"tbr", tbr(plan)},
                                  {"access", access(plan.rights)}};
        if (plan.ownAgent && !m_users.isEmpty())
            target.members.append(member(target, m_users.first()));
        // Colleagues: a stretch of the company's users, the same on every start.
        const int colleagues = std::min<int>(plan.agents, int(m_users.size()) - 1);
        // Row 0 is the own user, so the stretch starts at 1 or later. With 100 users and 7
        // colleagues the draw is 0 to 92; a 90 becomes 10 by the remainder, first is 11, and rows
        // 11 to 17 join. The remainder only lowers the start, so the end stays within the list.
        // With one user or none, colleagues is 0 or less and the loop below adds nobody.
        const int first = colleagues > 0 ? 1 + between(0, int(m_users.size()) - 1 - colleagues) % 40 : 1;
        for (int i = 0; i < colleagues; ++i)
            target.members.append(member(target, m_users[first + i]));
        // Support has an agent from outside the company, as the platform names it.
        if (QLatin1String(plan.name) == "Support")
            target.members.append(outsideMember(target));
        // Taken before the append, when the size is still the row this queue is about to get.
        m_result.queueIndex.insert(plan.id, m_result.queues.size());
        m_result.queues.append(target);
    }

    // Makes the record without adding it. It reads the target's id and member count, so info must
    // be set and earlier members appended first. The id belongs to the membership, not to the
    // user: the own user has a different one in each queue.
    QJsonObject member(const demoQueues::queue& target, const QJsonObject& user)
    {
        const int row = int(target.members.size());
        const bool paused = between(0, 5) == 0;
        // A paused agent is never on a call. The remote number, seconds and dur_bridged all follow
        // from this flag, with -1 marking that there is no bridged call.
        const bool talking = !paused && between(0, 3) == 0;
        return {{"id", QString::number(m_result.nextMemberId++)},
                {"membername", demoQueues::userName(user)},
                {"pbx_user_id", user["id"].toString()},
                {"pbx_queue_id", target.id()},
                {"penalty", 0},
                {"paused", paused ? "1" : "0"},
                {"paused_reason", paused && between(0, 1) ? "Wrap-up" : ""},
                {"priority", row + 1},
                {"wrapuptime", 10},
                {"calls_taken", between(0, 40)},
                {"webchats_taken", 0},
                {"last_call", between(60, 3600)},
                {"avg_call_length", between(60, 400)},
                {"skills", 0},
                {"remote_name", ""},
                {"remote_number", talking ? phoneNumber() : ""},
                {"remote_seconds", talking ? between(5, 600) : 0},
                {"dur_bridged", talking ? between(5, 600) : -1}};
    }

    QJsonObject outsideMember(const demoQueues::queue& target)
    {
        QJsonObject record = member(target, QJsonObject{{"name", "Exernal:+4930555019"}});
        // The key has to be absent, not merely empty: colleaguesOf() goes by its presence, which
        // keeps this agent out of the answered history rows.
        record.remove("pbx_user_id");
        return record;
    }

    // The rows of every queue, mixed in time: about one every 24 minutes
    // over the last ten days.
    void addHistory()
    {
        QList<int> order;
        for (qsizetype q = 0; q < m_result.queues.size(); ++q)
            order.append(QList<int>(historyRowsPerQueue, int(q)));
        // The shuffle spreads each queue's 120 rows over the whole period instead of leaving one
        // block per queue. Its algorithm belongs to the standard library, so another library may
        // mix differently from the same seed.
        std::shuffle(order.begin(), order.end(), m_random);
        // 600 rows at 24 minutes are 14400 minutes, ten days. The steps below are 1 to 47 minutes,
        // 24 on average.
        QDateTime time = m_result.now.addSecs(-qint64(order.size()) * 24 * 60);
        for (int q : order) {
            time = time.addSecs(between(60, 47 * 60));
            // The random steps can add up to more than ten days; such a row is put 1 to 10 minutes
            // before now, so that no call lies in the future.
            if (time >= m_result.now)
                time = m_result.now.addSecs(-between(60, 600));
            m_result.addHistory(m_result.queues[q], historyRow(m_result.queues[q], time));
        }
    }

    // Uses nextHistoryId without advancing it: addHistory() gives the row that same number as its
    // id, so the first row, 7000001, has a call_guid ending in 7000001. The row must be added
    // before the next one is made.
    QJsonObject historyRow(const demoQueues::queue& target, const QDateTime& time)
    {
        const bool answered = between(0, 99) < 65;
        const int wait = answered ? between(2, 90) : between(5, 240);
        QJsonObject row{{"calldate", demoQueues::timeText(time)},
                        {"callerid", between(0, 15) == 0 ? "anonymous" : phoneNumber()},
                        {"did", "+49305550" + target.info["pbx_queue_number"].toString()},
                        {"ast_queue_id", target.id()},
                        {"call_guid", QStringLiteral("cdr-%1-%2").arg(target.id()).arg(m_result.nextHistoryId)},
                        {"wait_time", wait},
                        {"transcript_id", QJsonValue()},
                        {"transcript_status", QJsonValue()}};
        const QList<QJsonObject> agents = colleaguesOf(target);
        // An answered call needs an agent to name; in a queue without one it falls through and
        // becomes a missed call. The own user counts among the agents here.
        if (answered && !agents.isEmpty()) {
            const QJsonObject agent = agents[between(0, int(agents.size()) - 1)];
            row["disposition"] = "ANSWERED";
            row["reason"] = "";
            row["answered_by"] = agent["membername"];
            row["pbx_user_id"] = agent["pbx_user_id"];
            row["talk_time"] = between(20, 900);
            row["handled"] = QJsonValue();
            if (target.info["transcription"]["enabled"].toString() == "1") {
                row["transcript_id"] = QStringLiteral("tr-%1").arg(m_result.nextHistoryId);
                row["transcript_status"] = "finished";
            }
            return row;
        }
        row["disposition"] = "NOANSWERED";
        row["reason"] = missedReasons[between(0, 3)];
        row["answered_by"] = "";
        row["pbx_user_id"] = QJsonValue();
        row["talk_time"] = 0;
        // A missed call carries an object, empty while nobody has dealt with it, whereas an
        // answered one has null.
        row["handled"] = handled(time);
        return row;
    }

    // Half of the missed calls are new, the others in progress or handled.
    QJsonObject handled(const QDateTime& time)
    {
        // 0 to 4 stay new, 5 and 6 are in progress, 7 to 9 are handled. An empty user list also
        // ends here, before the draw below would get a negative upper bound.
        const int kind = between(0, 9);
        if (kind < 5 || m_users.isEmpty())
            return {};
        const QJsonObject by = m_users[between(0, std::min<int>(int(m_users.size()), 12) - 1)];
        const QString at = demoQueues::timeText(time.addSecs(between(300, 7200)));
        return {{"added", at},
                {"updated", at},
                {"note", notes[between(0, 4)]},
                {"pbx_user_id", by["id"].toString()},
                {"created_by", demoQueues::userName(by)},
                {"assigned_pbx_user_id", by["id"].toString()},
                {"status", kind < 7 ? "inprogress" : "handled"}};
    }

    QList<QJsonObject> colleaguesOf(const demoQueues::queue& target) const
    {
        QList<QJsonObject> agents;
        for (const QJsonObject& agent : target.members) {
            if (agent.contains("pbx_user_id"))
                agents.append(agent);
        }
        return agents;
    }

    void addWaitingCaller(demoQueues::queue& target)
    {
        const int waited = between(5, 100);
        m_result.addCaller(target, phoneNumber(), between(300, 900), -1);
        demoQueues::caller& added = target.callers.last();
        // addCaller() starts every caller at a wait of zero. Both fields are set back together,
        // because stats() measures from "added" while the record shows "wait_time". At most 100
        // seconds have passed, below the smallest patience of 300.
        added.record["wait_time"] = waited;
        added.record["added"] = demoQueues::timeText(m_result.now.addSecs(-waited));
    }

    void addOmnigroups()
    {
        // The ids 61 and 62 with channels 71 and 72 repeat those of Sales and Support in plans;
        // the two places must agree.
        m_result.omnigroups = QJsonArray{
            QJsonObject{{"id", "61"}, {"name", "Sales"}, {"channels", QJsonObject{{"webchatt", QJsonObject{{"id", "71"}}}}}},
            QJsonObject{{"id", "62"},
                        {"name", "Support"},
                        {"channels", QJsonObject{{"webchatt", QJsonObject{{"id", "72"}, {"name", "Help chat"}}}}}},
            // A group without web chat, which the client leaves out.
            QJsonObject{{"id", "63"}, {"name", "Phone only"}, {"channels", QJsonObject{}}}};
    }

    QRandomGenerator m_random;
    QList<QJsonObject> m_users;
    demoQueues m_result;
};

} // namespace

demoQueues demoQueues::generate(const QList<QJsonObject>& users, const QDateTime& start)
{
    return queuesBuilder(users, start).build();
}

namespace {

// The row of the first element whose value under key is value; -1 when none.
qsizetype rowOf(const QList<QJsonObject>& list, const char* key, const QString& value)
{
    // Compares as JSON values, so an element without the key, or with a number under it, does not
    // match a text.
    const auto found = std::find_if(list.begin(), list.end(),
                                    [key, &value](const QJsonObject& element) { return element[key] == value; });
    return found == list.end() ? -1 : found - list.begin();
}

} // namespace

qsizetype demoQueues::queue::memberRow(const QString& memberId) const
{
    return rowOf(members, "id", memberId);
}

qsizetype demoQueues::queue::callerRow(const QString& callerId) const
{
    const auto found = std::find_if(callers.begin(), callers.end(),
                                    [&callerId](const caller& waiting) { return waiting.record["id"] == callerId; });
    return found == callers.end() ? -1 : found - callers.begin();
}

qsizetype demoQueues::queue::memberRowOfUser(const QString& userId) const
{
    return rowOf(members, "pbx_user_id", userId);
}

// Expects every caller's "added" in the form timeText() writes. The rights stay out of the result.
QJsonObject demoQueues::queue::stats(const QDateTime& now) const
{
    QJsonObject object = info;
    object.remove("access");
    int waitLongest = 0;
    // The wait is measured against now, so it grows with the clock without any record being
    // touched. Without callers it is 0.
    for (const caller& waiting : callers)
        waitLongest = std::max<int>(waitLongest, int(QDateTime::fromString(waiting.record["added"].toString(),
                                                                               Qt::ISODate).secsTo(now)));
    int available = 0;
    // Only a pause makes an agent unavailable; one who is talking still counts.
    for (const QJsonObject& agent : members)
        available += agent["paused"].toString() == "1" ? 0 : 1;
    // Talk time is averaged over answered calls, waiting over all finished ones. With 80 answered,
    // 40 abandoned and 60 answered in time, the service level is 60 / 120 = 0.5. Without finished
    // calls the averages are 0 and the level is 1.
    const int finished = completed + abandoned;
    object["waiting"] = int(callers.size());
    object["wait_longest"] = waitLongest;
    object["completed"] = completed;
    object["abandoned"] = abandoned;
    object["total"] = finished + int(callers.size());
    object["talktime"] = completed ? int(talkSeconds / completed) : 0;
    object["holdtime"] = finished ? int(waitSeconds / finished) : 0;
    object["wait_avg"] = finished ? int(waitSeconds / finished) : 0;
    object["member_total"] = int(members.size());
    object["member_available"] = available;
    object["service_level"] = finished ? double(withinServiceLevel) / finished : 1.0;
    return object;
}

QJsonArray demoQueues::queue::memberList() const
{
    QJsonArray list;
    for (const QJsonObject& member : members)
        list.append(member);
    return list;
}

// Hands out the records only; patience and answerAfter stay inside.
QJsonArray demoQueues::queue::callerList() const
{
    QJsonArray list;
    for (const caller& waiting : callers)
        list.append(waiting.record);
    return list;
}

// Positions are stored in the records, so they go stale when a caller leaves the list until this
// runs. addCaller() relies on them too: it numbers the newcomer by the length of the list.
void demoQueues::queue::renumberCallers()
{
    for (qsizetype i = 0; i < callers.size(); ++i)
        callers[i].record["position"] = int(i + 1);
}

QString demoQueues::userName(const QJsonObject& user)
{
    return (user["name"].toString() + ' ' + user["surname"].toString()).trimmed();
}

// The pointer leads into queues and holds only as long as that list is not resized or copied over;
// null for an unknown id.
demoQueues::queue* demoQueues::find(const QString& id)
{
    const qsizetype row = queueIndex.value(id, -1);
    return row < 0 ? nullptr : &queues[row];
}

// target must be the queue the row belongs to; nothing here compares it with "ast_queue_id". Any
// disposition other than "ANSWERED" counts as abandoned, and an "id" already in the row is
// replaced.
QJsonObject demoQueues::addHistory(queue& target, QJsonObject row)
{
    row["id"] = QString::number(nextHistoryId++);
    const int wait = row["wait_time"].toInt();
    if (row["disposition"].toString() == "ANSWERED") {
        ++target.completed;
        target.talkSeconds += row["talk_time"].toInt();
        target.withinServiceLevel += wait <= target.info["service_level_time"].toInt() ? 1 : 0;
    } else {
        ++target.abandoned;
    }
    // Both kinds of call add their wait, which is why stats() divides this sum by completed and
    // abandoned together.
    target.waitSeconds += wait;
    historyIndex.insert(row["id"].toString(), history.size());
    history.append(row);
    return row;
}

// The result is a copy of the record: later changes to the caller in the queue do not show in it.
QJsonObject demoQueues::addCaller(queue& target, const QString& number, int patience, int answerAfter)
{
    caller added;
    added.record = QJsonObject{{"id", QString::number(nextCallerId++)},
                               {"number", number},
                               {"wait_time", 0},
                               {"position", int(target.callers.size() + 1)},
                               {"added", timeText(now)},
                               {"pbx_queue_id", target.id()}};
    added.patience = patience;
    added.answerAfter = answerAfter;
    target.callers.append(added);
    return added.record;
}
