#pragma once

#include "platform/busylightbackend.h"

#include <QByteArray>
#include <QList>

// The busy light's lamps in tests: no USB device. Every lamp records the
// HID reports the real lamps would receive, built by the real report
// builder, so tests read the bytes a lamp gets.
//
//     recordingBusylightBackend::record lamps;
//     lamps.attached = 2;
//     zuv::busylight light(std::make_unique<recordingBusylightBackend>(lamps));
//     light.init();
//     QCOMPARE(lamps.reports[1], {zuv::blynclightReport::off()});
class recordingBusylightBackend : public zuv::busylightBackend
{
    Q_OBJECT

public:
    // Kept by the test, so it outlives the busy light that owns the backend.
    struct record
    {
        // How many lamps the next opening finds.
        int attached = 0;
        // Per lamp of the last opening, the reports it received in order;
        // kept when the lamps are closed.
        QList<QList<QByteArray>> reports;
        // How many lamps are open now.
        int open = 0;
        int openings = 0;
        int closings = 0;
        // Reports sent to a lamp that was not open.
        int strayReports = 0;
    };

    explicit recordingBusylightBackend(record& lamps);

    int openLamps() override;
    void closeLamps() override;
    void switchOff(int lamp) override;
    void setColour(int lamp, const QColor& colour, bool flashing) override;

private:
    void receive(int lamp, const QByteArray& report);

    record& m_lamps;
};
