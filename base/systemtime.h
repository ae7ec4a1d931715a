#pragma once

#include "base/timesource.h"

namespace zuv {

// The machine's time: the current UTC date and time, and timers on QTimer.
class systemTime : public timeSource
{
public:
    QDateTime now() const override;
    std::unique_ptr<timer> createTimer() override;
};

} // namespace zuv
