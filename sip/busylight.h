#pragma once

#include "base/contactstatus.h"
#include "platform/busylightbackend.h"

#include <QObject>

#include <memory>

namespace zuv {

// The busy lights on the user's desk: every lamp attached shows the user's
// telephone state to the people around. Lamps are found by init(); the
// state is shown on all of them. GUI thread only.
class busylight : public QObject
{
    Q_OBJECT

public:
    enum State { Off = 0, Idle = 1, Busy = 2, Ringing = 3 };
    Q_ENUM(State)

    explicit busylight(std::unique_ptr<busylightBackend> backend, QObject* parent = nullptr);
    // Every lamp goes dark and is released.
    ~busylight() override;

    // Finds the lamps attached now and switches them all off.
    void init();
    // Shows the state on every lamp; showing the state already shown costs nothing.
    void setState(State state);
    // Shows the state that stands for the user's presence status.
    void setStatus(ContactStatus::Enum status);
    // A call on hold, or a call with another ringing, is still a call:
    // those keep the lamp busy. Statuses without a telephone state are Off.
    static State stateForStatus(ContactStatus::Enum status);

    // The lamps the last init() found.
    int deviceCount() const { return m_deviceCount; }
    // The state last shown.
    State state() const { return m_state; }

private:
    void resetLamps();
    void show(int lamp, State state);

    std::unique_ptr<busylightBackend> m_backend;
    int m_deviceCount = 0;
    State m_state = Off;
};

} // namespace zuv
