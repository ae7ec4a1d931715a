#include "platform/blynclightreport.h"

#include <array>

namespace zuv {

namespace {

enum reportByte { reportNumber, red, blue, green, switches, tune, volume, endMarkHigh, endMarkLow, reportLength };

// Bits of the switches byte, lowest first; three bits above the flash bit
// choose its speed (one each for slow, medium and fast).
constexpr quint8 offBit = 0x01;
constexpr quint8 flashBit = 0x04;
constexpr quint8 slowFlashSpeed = 0x08;

QByteArray report(const QColor& colour, quint8 switchBits)
{
    std::array<quint8, reportLength> bytes{};
    const QColor rgb = colour.toRgb();
    bytes[red] = static_cast<quint8>(rgb.red());
    bytes[blue] = static_cast<quint8>(rgb.blue());
    bytes[green] = static_cast<quint8>(rgb.green());
    bytes[switches] = switchBits;
    bytes[endMarkHigh] = 0xFF;
    bytes[endMarkLow] = 0x22;
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), reportLength);
}

} // namespace

QByteArray blynclightReport::off()
{
    return report(Qt::black, offBit);
}

QByteArray blynclightReport::lit(const QColor& colour, bool flashing)
{
    return report(colour, flashing ? flashBit | slowFlashSpeed : 0);
}

} // namespace zuv
