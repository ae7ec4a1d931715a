#pragma once

#include <QMetaType>
#include <QString>

namespace zuv {

// What the Jabra bridge keeps of an attached device, copied from the kit's
// record on the kit's thread and passed on to the main thread.
struct deviceInfo
{
    bool isDongle = false;
    ushort parentDeviceId = 0;
    ushort connection = 0;
    ushort deviceId = 0;
    ushort errorStatus = 0;
    // Nothing fills it: the kit's record has no serial number for the bridge.
    QString serialNumber;

    // "deviceId: 1, connection: 0, parentDeviceId: 0, isDongle: 0, errorStatus: 0, serialNumber: "
    QString toString() const;
};

} // namespace zuv

Q_DECLARE_METATYPE(zuv::deviceInfo)
