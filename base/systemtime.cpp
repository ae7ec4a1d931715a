#include "base/systemtime.h"

#include "base/timer.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace zuv {

namespace {

// The QTimer repeats: a repeating timer's next round, which elapsed() arms
// first thing as the timer fires, leaves it running, since restarting a
// QTimer walks every timer of the thread (a list of thousands of calls
// ticks each second). A timer that is not armed again stops it.
class qtTimer : public timer
{
public:
    qtTimer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { fired(); });
    }

protected:
    void arm(int ms) override
    {
        const bool nextRound = std::exchange(m_nextRound, false);
        if (!nextRound || !m_timer.isActive() || m_timer.interval() != ms) {
            m_timer.setTimerType(isPrecise() ? Qt::PreciseTimer : Qt::CoarseTimer);
            m_timer.start(ms);
        }
    }
    void disarm() override { m_timer.stop(); }

private:
    void fired()
    {
        // A receiver of timeout may end the timer.
        const QPointer<qtTimer> alive(this);
        m_nextRound = !isSingleShot();
        elapsed();
        if (!alive)
            return;
        m_nextRound = false;
        if (!isActive())
            m_timer.stop();
    }

    QTimer m_timer{this};
    bool m_nextRound = false;
};

} // namespace

QDateTime systemTime::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::unique_ptr<timer> systemTime::createTimer()
{
    return std::make_unique<qtTimer>();
}

} // namespace zuv
