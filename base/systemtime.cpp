#include "base/systemtime.h"

#include "base/timer.h"

#include <QTimer>

namespace zuv {

namespace {

class qtTimer : public timer
{
public:
    qtTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { elapsed(); });
    }

protected:
    void arm(int ms) override { m_timer.start(ms); }
    void disarm() override { m_timer.stop(); }

private:
    QTimer m_timer{this};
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
