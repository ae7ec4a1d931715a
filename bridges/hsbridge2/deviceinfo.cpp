/*
 * Formats a device record as one log line; the serial number is substituted last, so no later arg
 * rescans its text.
 */
#include "deviceinfo.h"

namespace zuv {

QString deviceInfo::toString() const
{
    return QStringLiteral("deviceId: %1, connection: %2, parentDeviceId: %3, isDongle: %4, errorStatus: %5, serialNumber: %6")
        .arg(deviceId)
        .arg(connection)
        .arg(parentDeviceId)
        .arg(isDongle ? 1 : 0)
        .arg(errorStatus)
        .arg(serialNumber);
}

} // namespace zuv
