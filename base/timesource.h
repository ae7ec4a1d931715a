#pragma once

#include <QDateTime>

#include <memory>

namespace zuv {

class alarmQueue;
class secondTick;
class timer;

// Where a class takes its time from: the current date and time, and timers.
// The program uses the machine's time (system()); tests hand in a clock of
// their own and move it on, so nothing waits in real time for a timer.
class timeSource
{
public:
    timeSource();
    virtual ~timeSource();

    virtual QDateTime now() const = 0;
    // A stopped timer on the calling thread.
    virtual std::unique_ptr<timer> createTimer() = 0;
    // The whole seconds of this clock, shared by all that show them; made
    // at the first call, on the GUI thread.
    secondTick* second();
    // One timer for the many alarms of long-lived items; made at the first
    // call, on the GUI thread.
    alarmQueue* alarms();

    // The machine's time; lives as long as the process.
    static timeSource* system();

private:
    std::unique_ptr<secondTick> m_second;
    std::unique_ptr<alarmQueue> m_alarms;
};

} // namespace zuv
