#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The presence of a contact, from the state of its extension; the same
// names and numbers as PhoneDeviceStatus, since both come from one source.
class ContactStatus : public QObject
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
