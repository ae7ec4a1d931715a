/*
 * Mirrors one telephone state onto every lamp the backend opened. A presence status is mapped to a
 * state, the lamps are darkened, and each is then given the colour of that state. m_deviceCount
 * bounds the lamp loops, so before init() a state is recorded but no lamp is touched.
 */
#include "sip/busylight.h"

#include "base/logger.h"

namespace zuv {

busylight::busylight(std::unique_ptr<busylightBackend> backend, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
}

busylight::~busylight()
{
    resetLamps();
    if (m_deviceCount > 0) {
        m_backend->closeLamps();
        m_deviceCount = 0;
    }
}

void busylight::init()
{
    logger::instance()->debug(logger::classModule(this), QStringLiteral("initializing blync devices"));
    m_deviceCount = m_backend->openLamps();
    // This also sets m_state to Off, so a setState(Busy) after a new init() lights the lamps even
    // if Busy was shown before.
    resetLamps();
}

void busylight::setState(State state)
{
    if (state == m_state)
        return;
    // resetLamps() sets m_state to Off as well, so the new state has to be stored after it. A
    // change to Off needs nothing more, as show() ignores Off.
    resetLamps();
    for (int lamp = 0; lamp < m_deviceCount; ++lamp)
        show(lamp, state);
    m_state = state;
}

void busylight::setStatus(ContactStatus::Enum status)
{
    setState(stateForStatus(status));
}

busylight::State busylight::stateForStatus(ContactStatus::Enum status)
{
    switch (status) {
    case ContactStatus::Idle:
        return Idle;
    case ContactStatus::InUse:
    case ContactStatus::Busy:
    case ContactStatus::InUseAndRinging:
    case ContactStatus::Hold:
    case ContactStatus::InUseAndHold:
        return Busy;
    case ContactStatus::Ringing:
        return Ringing;
    default:
        return Off;
    }
}

void busylight::resetLamps()
{
    for (int lamp = 0; lamp < m_deviceCount; ++lamp)
        m_backend->switchOff(lamp);
    m_state = Off;
}

void busylight::show(int lamp, State state)
{
    switch (state) {
    case Idle:
        m_backend->setColour(lamp, Qt::green, false);
        break;
    case Busy:
        m_backend->setColour(lamp, Qt::red, false);
        break;
    case Ringing:
        m_backend->setColour(lamp, Qt::yellow, true);
        break;
    case Off:
        break;
    }
}

} // namespace zuv
