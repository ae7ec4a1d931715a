#pragma once

#include <QObject>

namespace zuv {

// A timer whose time comes from a timeSource, so that tests can move time
// on instead of waiting for it. Behaves like a QTimer: start() (re)starts
// it, a repeating timer fires every interval until stopped, a single-shot
// one once. Made by timeSource::createTimer on the thread that uses it.
class timer : public QObject
{
    Q_OBJECT

public:
    ~timer() override;

    int interval() const { return m_interval; }
    // A running timer starts again with the new interval.
    void setInterval(int ms);
    bool isSingleShot() const { return m_singleShot; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isActive() const { return m_active; }
    // Fires at its millisecond, not anywhere within a few percent of its
    // interval where the system would bundle wake-ups.
    bool isPrecise() const { return m_precise; }
    void setPrecise(bool precise) { m_precise = precise; }

    void start();
    void start(int ms);
    void stop();

Q_SIGNALS:
    void timeout();

protected:
    timer() = default;

    // Calls elapsed() once, ms from now, unless disarmed first.
    virtual void arm(int ms) = 0;
    virtual void disarm() = 0;
    // The armed time has passed.
    void elapsed();

private:
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    bool m_precise = false;
};

} // namespace zuv
