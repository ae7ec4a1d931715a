// The queues manager's two steady loads with 100 queues and 500 waiting
// callers: the one-second tick (every caller's waiting time, every queue's
// longest wait, every agent's timers) and a "Queue" event that lists the 203
// callers of the busiest queue (193 known with new waiting times, 10 new, 10
// gone). The program's manager over the queue items in their lists, each
// queue with its callers view, against plain structs in std::vector and
// QHash doing the same counting and merging without models or signals.
// Run by hand: build-rel/bench/bench_queues [pairs]

#include "backend/websocket.h"
#include "base/list.h"
#include "contactcentre/queue.h"
#include "contactcentre/queues.h"

#include "benchfigures.h"
#include "tests/contactcentre/testcontactcentrecontext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QTextStream>

#include <vector>

namespace {

constexpr int queueCount = 100;
constexpr int callersPerQueue = 3;
constexpr int membersPerQueue = 5;
constexpr int totalCallers = 500;
// The busiest queue's callers: the rest of the 500 once its event has come.
constexpr int eventCallers = totalCallers - (queueCount - 1) * callersPerQueue;
constexpr int changedPerEvent = 10;

QString queueId(int queue)
{
    return QStringLiteral("q%1").arg(queue);
}

QJsonObject callerRecord(int serial, const QString& queue, const QDateTime& added, int waitTime)
{
    return {{"id", QStringLiteral("c%1").arg(serial)},
            {"number", QStringLiteral("+4930%1").arg(serial, 7, 10, QChar('0'))},
            {"pbx_queue_id", queue},
            {"added", added.toString(Qt::ISODate)},
            {"wait_time", waitTime},
            {"position", serial}};
}

QJsonObject memberRecord(int queue, int agent)
{
    return {{"id", QStringLiteral("m%1_%2").arg(queue).arg(agent)},
            {"pbx_user_id", QString::number(2000 + agent)},
            {"membername", QStringLiteral("Agent %1").arg(agent)},
            {"paused", 0},
            {"dur_bridged", agent},
            {"last_call", agent % 2 ? 30 : 0}};
}

// The load's queue records: 100 queues, 3 callers and 5 agents each.
QJsonArray loadRecords(const QDateTime& now)
{
    QJsonArray queues;
    int serial = 0;
    for (int queue = 0; queue < queueCount; ++queue) {
        QJsonArray callers;
        for (int caller = 0; caller < callersPerQueue; ++caller, ++serial)
            callers.append(callerRecord(serial, queueId(queue), now.addSecs(-serial % 90), serial % 90));
        QJsonArray members;
        for (int agent = 0; agent < membersPerQueue; ++agent)
            members.append(memberRecord(queue, agent));
        queues.append(QJsonObject{{"id", queueId(queue)},
                                  {"name", QStringLiteral("Queue %1").arg(queue)},
                                  {"service_level_time", 600},
                                  {"wait_longest", 0},
                                  {"callers", callers},
                                  {"members", members}});
    }
    return queues;
}

// The "Queue" event of a round: the busiest queue's callers, the window
// moved on by ten since the round before.
QJsonObject eventOf(int round, const QDateTime& now)
{
    QJsonArray callers;
    const int first = 100000 + round * changedPerEvent;
    for (int serial = first; serial < first + eventCallers; ++serial)
        callers.append(callerRecord(serial, queueId(0), now.addSecs(-(serial % 300)), round + serial % 300));
    return {{"queue", QJsonObject{{"id", queueId(0)}, {"waiting", eventCallers}}}, {"callers", callers}};
}

// The program: the manager over the queue items in the context's lists.
struct program
{
    program()
    {
        context.setOwnUserEntry(context.addContact("1001_user", "1001", "Own"));
        for (int agent = 0; agent < membersPerQueue; ++agent)
            context.addContact(QString::number(2000 + agent) + "_user", QString::number(2000 + agent), "Agent");
        for (const QJsonValue& record : loadRecords(context.clock->now())) {
            auto item = QSharedPointer<zuv::queue>::create(context);
            context.queueList.append(item);
            item->parseFromJSON(record.toObject());
        }
    }

    testContactCentreContext context;
    zuv::websocket events{zuv::timeSource::system()};
    zuv::queues manager{context, &events};
};

struct plainCaller
{
    QString id;
    QString number;
    QString queueId;
    QDateTime added;
    int waitTime = 0;
    int position = 0;
};

struct plainMember
{
    int durBridged = 0;
    int lastCall = 0;
};

struct plainQueue
{
    QString id;
    int serviceLevelTime = 0;
    int waitLongest = 0;
    int longestWaitingSecs = 0;
    int waiting = 0;
    std::vector<plainMember> members;
};

// The baseline: the same records in plain structs, callers found by id
// through a QHash and by queue through a QHash of rows.
struct baseline
{
    baseline()
    {
        for (const QJsonValue& value : loadRecords(QDateTime::currentDateTimeUtc())) {
            const QJsonObject record = value.toObject();
            plainQueue queue{record["id"].toString(), record["service_level_time"].toInt(), 0, 0, 0, {}};
            for (const QJsonValue& member : record["members"].toArray())
                queue.members.push_back({member["dur_bridged"].toInt(), member["last_call"].toInt()});
            rowOfQueue.insert(queue.id, int(queues.size()));
            queues.push_back(queue);
            for (const QJsonValue& caller : record["callers"].toArray())
                callers.push_back(parse(caller.toObject()));
        }
        reindex();
    }

    static plainCaller parse(const QJsonObject& record)
    {
        return {record["id"].toString(),      record["number"].toString(),
                record["pbx_queue_id"].toString(), QDateTime::fromString(record["added"].toString(), Qt::ISODate),
                record["wait_time"].toInt(),  record["position"].toInt()};
    }

    void reindex()
    {
        rowOfCaller.clear();
        callersOfQueue.clear();
        for (int row = 0; row < int(callers.size()); ++row) {
            rowOfCaller.insert(callers[row].id, row);
            callersOfQueue[callers[row].queueId].append(row);
        }
    }

    void tick(const QDateTime& now)
    {
        for (plainCaller& caller : callers)
            ++caller.waitTime;
        for (plainQueue& queue : queues) {
            int longest = 0;
            int maxWait = 0;
            for (int row : callersOfQueue.value(queue.id)) {
                longest = std::max(longest, int(callers[row].added.secsTo(now)));
                maxWait = std::max(maxWait, callers[row].waitTime);
            }
            queue.longestWaitingSecs = longest;
            for (plainMember& member : queue.members) {
                ++member.durBridged;
                if (member.lastCall > 0)
                    ++member.lastCall;
            }
            queue.waitLongest = std::max(queue.waitLongest, maxWait);
        }
    }

    // The event's callers of its queue: known ones updated, new ones
    // appended, the queue's callers the event lacks removed.
    void apply(const QJsonObject& payload)
    {
        const QJsonObject info = payload["queue"].toObject();
        plainQueue& queue = queues[rowOfQueue.value(info["id"].toString())];
        queue.waiting = info["waiting"].toInt();
        QSet<QString> listed;
        for (const QJsonValue& value : payload["callers"].toArray()) {
            const plainCaller fresh = parse(value.toObject());
            listed.insert(fresh.id);
            const auto found = rowOfCaller.constFind(fresh.id);
            if (found == rowOfCaller.cend())
                callers.push_back(fresh);
            else
                callers[*found] = fresh;
        }
        std::erase_if(callers, [&](const plainCaller& caller) {
            return caller.queueId == queue.id && !listed.contains(caller.id);
        });
        reindex();
    }

    std::vector<plainQueue> queues;
    QHash<QString, int> rowOfQueue;
    std::vector<plainCaller> callers;
    QHash<QString, int> rowOfCaller;
    QHash<QString, QList<int>> callersOfQueue;
};

void benchTick(QTextStream& out, int pairs)
{
    program subject;
    baseline plain;
    // The busiest queue's event brings the callers up to 500.
    const QJsonObject busiest = eventOf(0, QDateTime::currentDateTimeUtc());
    subject.events.queueEvent(busiest);
    plain.apply(busiest);
    benchFigure figure(QStringLiteral("tick, %1 queues, %2 callers, %3 agents")
                           .arg(queueCount)
                           .arg(subject.context.callerList.count())
                           .arg(queueCount * membersPerQueue),
                       "µs");
    interleave(
        pairs, [&] { figure.addProgram(elapsedUs([&] { subject.manager.updateData(); })); },
        [&] { figure.addBaseline(elapsedUs([&] { plain.tick(QDateTime::currentDateTimeUtc()); })); });
    figure.print(out);
    if (subject.context.callerList.count() != int(plain.callers.size()))
        out << "  callers differ: " << subject.context.callerList.count() << " and " << plain.callers.size() << "\n";
}

void benchEvent(QTextStream& out, int pairs)
{
    program subject;
    baseline plain;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The first event brings the busiest queue's callers; the measured ones change them.
    subject.events.queueEvent(eventOf(0, now));
    plain.apply(eventOf(0, now));
    QList<QJsonObject> events;
    for (int round = 1; round <= pairs; ++round)
        events.append(eventOf(round, now));

    benchFigure figure(QStringLiteral("\"Queue\" event, %1 callers (%2 known, %3 new, %3 gone) among %4")
                           .arg(eventCallers)
                           .arg(eventCallers - changedPerEvent)
                           .arg(changedPerEvent)
                           .arg(totalCallers),
                       "µs");
    int programRound = 0;
    int baselineRound = 0;
    interleave(
        pairs,
        [&] {
            const QJsonObject& payload = events.at(programRound++);
            figure.addProgram(elapsedUs([&] { subject.events.queueEvent(payload); }));
        },
        [&] {
            const QJsonObject& payload = events.at(baselineRound++);
            figure.addBaseline(elapsedUs([&] { plain.apply(payload); }));
        });
    figure.print(out);
    if (subject.context.callerList.count() != int(plain.callers.size()))
        out << "  callers differ: " << subject.context.callerList.count() << " and " << plain.callers.size() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    QTextStream out(stdout);
    benchTick(out, pairs);
    benchEvent(out, pairs);
    return 0;
}
