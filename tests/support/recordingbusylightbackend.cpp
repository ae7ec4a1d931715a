/*
 * Turns each lamp command into report bytes and appends them to that lamp's list in the test's
 * record. openLamps() sets the open count that receive() checks, so commands before it or after
 * closeLamps() only raise strayReports.
 */
#include "tests/support/recordingbusylightbackend.h"

#include "platform/blynclightreport.h"

recordingBusylightBackend::recordingBusylightBackend(record& lamps)
    : m_lamps(lamps)
{
}

int recordingBusylightBackend::openLamps()
{
    ++m_lamps.openings;
    // One fresh empty list per lamp keeps every index below open valid in receive().
    m_lamps.reports = QList<QList<QByteArray>>(m_lamps.attached);
    m_lamps.open = m_lamps.attached;
    return m_lamps.open;
}

void recordingBusylightBackend::closeLamps()
{
    ++m_lamps.closings;
    m_lamps.open = 0;
}

void recordingBusylightBackend::switchOff(int lamp)
{
    receive(lamp, zuv::blynclightReport::off());
}

void recordingBusylightBackend::setColour(int lamp, const QColor& colour, bool flashing)
{
    receive(lamp, zuv::blynclightReport::lit(colour, flashing));
}

void recordingBusylightBackend::receive(int lamp, const QByteArray& report)
{
    if (lamp < 0 || lamp >= m_lamps.open) {
        ++m_lamps.strayReports;
        return;
    }
    m_lamps.reports[lamp].append(report);
}
