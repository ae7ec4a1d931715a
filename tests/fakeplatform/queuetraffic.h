#pragma once

#include "tests/fakeplatform/wallclockticker.h"

#include <QObject>
#include <QRandomGenerator>

class queueRoutes;

// The life of the demo queues on the queue clock: waiting callers age, a
// caller whose patience runs out hangs up (a missed call), a colleague
// answers a caller when its time comes, and, while callers are generated, a
// new caller arrives every 20 to 40 seconds at one of the open queues. All
// of it is drawn from a fixed seed, so the same steps give the same calls.
// The clock moves only by advance(); the generator, when on, advances it by
// one second every second of the wall clock (the demo); tests leave it off
// and advance the clock themselves.
class queueTraffic : public QObject
{
    Q_OBJECT

public:
    explicit queueTraffic(queueRoutes* routes, QObject* parent = nullptr);

    // Moves the clock on by seconds, second by second; generate: new callers
    // arrive meanwhile (always while the generator is on). How many callers
    // arrived and left.
    struct outcome
    {
        int arrived = 0;
        int left = 0;
    };
    outcome advance(int seconds, bool generate);
    void setGenerator(bool on) { m_ticker.setOn(on); }
    bool generatorOn() const { return m_ticker.isOn(); }
    // The generator's state at the start and after every reset.
    void startWith(bool generator) { m_ticker.startWith(generator); }
    // Back to the seed and the generator's state at the start.
    void reset();

private:
    int between(int low, int high) { return low + int(m_random.bounded(quint32(high - low + 1))); }
    // One second of every queue; what happened in it.
    outcome step(bool generate);
    // A new caller with its fate at one of the open queues.
    bool arrive();

    queueRoutes* m_routes;
    QRandomGenerator m_random;
    wallClockTicker m_ticker;
    int m_nextArrival = 0;
};
