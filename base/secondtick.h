#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

namespace zuv {

class timeSource;
class timer;

// One tick at each whole second of a clock, shared by everything that shows
// a count of seconds, so that all of them move on in one frame instead of
// each on a phase of its own. It ticks only while someone listens and the
// window shows: the ticks are for the eye, so listeners count from the
// clock, not from the ticks. Lives on the thread that made it (the GUI's).
class secondTick : public QObject
{
    Q_OBJECT

public:
    explicit secondTick(timeSource* time);
    ~secondTick() override;

    // onTick runs at each tick until listener ignores the tick or is
    // destroyed. A listener listens once, however often it asks.
    void listen(QObject* listener, const std::function<void()>& onTick);
    void ignore(QObject* listener);
    bool isListening(const QObject* listener) const;

    // Whether the window shows (neither hidden nor minimised). While it does
    // not, nothing ticks; as it shows again a tick comes at once.
    void setShown(bool shown);
    bool isTicking() const;

Q_SIGNALS:
    void tick();

private:
    struct listening
    {
        QMetaObject::Connection onTick;
        QMetaObject::Connection gone;
    };

    void forget(QObject* listener);
    // Starts or stops the timer as listeners and the window say.
    void follow();
    void armForNextSecond();
    void onElapsed();

    timeSource* m_time;
    std::unique_ptr<timer> m_timer;
    QHash<QObject*, listening> m_listeners;
    bool m_shown = true;
};

} // namespace zuv
