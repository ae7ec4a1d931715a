#pragma once

#include "base/timesource.h"

#include <QDateTime>

#include <memory>

// A time source for tests: time stands still until the test moves it on,
// and the timers made from it fire only then, each at its own moment and in
// order. Timers may outlive the clock; they never fire afterwards.
//
//     manualClock time;
//     zuv::connectionManager connection{..., &time};
//     time.advance(10000); // every timer due in the next 10 s fires now
class manualClock : public zuv::timeSource
{
public:
    explicit manualClock(const QDateTime& start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    ~manualClock() override;

    QDateTime now() const override;
    std::unique_ptr<zuv::timer> createTimer() override;

    // Moves time on by ms, firing every timer that falls due on the way (a
    // repeating one as often as it falls due) at its own moment.
    void advance(qint64 ms);
    // Moves time to the next armed timer and fires it; false when none is armed.
    bool fireNext();
    // Milliseconds until the next armed timer fires; -1 when none is armed.
    qint64 untilNext() const;
    // Timers armed now.
    int armedTimers() const;

    struct schedule;

private:
    std::shared_ptr<schedule> m_schedule;
};
