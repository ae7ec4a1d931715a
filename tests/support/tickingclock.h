#pragma once

#include "base/timer.h"
#include "base/timesource.h"

#include <QAtomicInteger>
#include <QDateTime>

#include <memory>

// A clock a second further on at every reading. Handed to the logger, it
// gives each record a rationing window of its own, so that a test's many
// records of one module are all written. Timers are the machine's.
class tickingClock : public zuv::timeSource
{
public:
    QDateTime now() const override { return m_start.addSecs(m_ticks.fetchAndAddOrdered(1)); }
    std::unique_ptr<zuv::timer> createTimer() override { return zuv::timeSource::system()->createTimer(); }

private:
    const QDateTime m_start = QDateTime::currentDateTimeUtc();
    mutable QAtomicInteger<qint64> m_ticks = 0;
};
