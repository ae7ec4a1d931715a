#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The state of a phone device's extension as the back end reports it: bits
// (in use, busy, unavailable, ringing, on hold) and their combinations, or
// the removal of the extension or its state hint.
class PhoneDeviceStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        ExtensionRemoved = -2,
        ExtensionHintRemoved = -1,
        Idle = 0,
        InUse = 1,
        Busy = 2,
        Unavailable = 4,
        Ringing = 8,
        InUseAndRinging = 9,
        Hold = 16,
        InUseAndHold = 17,
    };
    Q_ENUM(Enum)
};

} // namespace zuv
