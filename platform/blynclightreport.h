#pragma once

#include <QByteArray>
#include <QColor>

namespace zuv {

// The output report of the Blynclight lamp family, as hidapi writes it: the
// report number 0, red, blue, green (in that order), the light's switches
// (off, dim, flash, flash speed), the tune and volume, and the end mark
// 0xFF 0x22. Nine bytes in all.
class blynclightReport
{
public:
    // Dark, not flashing.
    static QByteArray off();
    // Lit at full brightness; flashing slowly when flashing is set.
    static QByteArray lit(const QColor& colour, bool flashing);
};

} // namespace zuv
