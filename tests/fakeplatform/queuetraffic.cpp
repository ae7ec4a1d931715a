/*
 * Moves the demo queues on second by second. advance() repeats step(), which sets the shared queue
 * clock forward, ages the waiting callers, lets them leave through queueRoutes and, when the
 * countdown runs out, has arrive() add a new one. The ticker calls advance(1, true) for the demo.
 * Every draw comes from one seeded generator, so adding or reordering a draw changes all the calls
 * after it.
 */
#include "tests/fakeplatform/queuetraffic.h"

#include "tests/fakeplatform/queueroutes.h"

namespace {

constexpr quint32 trafficSeed = 20261218;

} // namespace

queueTraffic::queueTraffic(queueRoutes* routes, QObject* parent)
    : QObject(parent)
    , m_routes(routes)
    , m_ticker([this] { advance(1, true); })
{
    reset();
}

void queueTraffic::reset()
{
    m_random.seed(trafficSeed);
    // Drawn after seeding, or the first arrival would depend on what ran before the reset.
    m_nextArrival = between(5, 15);
    m_ticker.restore();
}

queueTraffic::outcome queueTraffic::advance(int seconds, bool generate)
{
    outcome total;
    for (int i = 0; i < seconds; ++i) {
        const outcome second = step(generate || generatorOn());
        total.arrived += second.arrived;
        total.left += second.left;
    }
    return total;
}

queueTraffic::outcome queueTraffic::step(bool generate)
{
    demoQueues& all = m_routes->queues();
    all.now = all.now.addSecs(1);
    outcome result;
    const QString ownUser = m_routes->ownUserId();
    for (demoQueues::queue& target : all.queues) {
        // From the end, so that a caller who leaves does not shift the rows still to be visited.
        for (qsizetype row = target.callers.size() - 1; row >= 0; --row) {
            demoQueues::caller& waiting = target.callers[row];
            const int waited = waiting.record["wait_time"].toInt() + 1;
            waiting.record["wait_time"] = waited;
            // Equality gives a colleague a single chance: when none is free in that second, the
            // caller waits on.
            if (waited == waiting.answerAfter) {
                const QJsonObject agent = m_routes->freeColleague(target, ownUser);
                if (!agent.isEmpty()) {
                    m_routes->callerLeaves(target, row, agent, {});
                    ++result.left;
                    // The caller has left, so waiting must not be read again below.
                    continue;
                }
            }
            if (waited >= waiting.patience && waiting.patience >= 0) {
                m_routes->callerLeaves(target, row, {}, "EXITWITHTIMEOUT");
                ++result.left;
            }
        }
    }
    if (generate && --m_nextArrival <= 0) {
        result.arrived += arrive() ? 1 : 0;
        m_nextArrival = between(20, 40);
    }
    return result;
}

bool queueTraffic::arrive()
{
    demoQueues& all = m_routes->queues();
    // Open queues with room for one more.
    QList<QString> open;
    for (const demoQueues::queue& target : all.queues) {
        if (!target.info["tbr"]["open_until"].isNull() && target.callers.size() < target.info["maxlen"].toInt())
            open.append(target.id());
    }
    if (open.isEmpty())
        return false;
    const QString queueId = open[between(0, int(open.size()) - 1)];
    const QString number = QStringLiteral("+49%1%2").arg(between(30, 89)).arg(between(1000000, 9999999));
    // Most callers are answered by a colleague, some hang up, some wait for the user.
    const int fate = between(0, 99);
    // A fate of 60, for example, gives no answer and a patience of 30 to 120 seconds; from 80 on
    // it is 300 to 600.
    const int answerAfter = fate < 55 ? between(15, 90) : -1;
    const int patience = fate < 55 ? -1 : fate < 80 ? between(30, 120) : between(300, 600);
    return !m_routes->addCaller(queueId, number, patience, answerAfter).isEmpty();
}
