#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs a stand-in clock with the wall clock while it is on: one tick every
// second (the demo). Tests leave it off and advance the clocks themselves.
class wallClockTicker : public QObject
{
    Q_OBJECT

public:
    explicit wallClockTicker(std::function<void()> tick, QObject* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_timer.isActive(); }
    // The state at the start, which restore() brings back.
    void startWith(bool on);
    void restore() { setOn(m_onAtStart); }

private:
    QTimer m_timer;
    bool m_onAtStart = false;
};
