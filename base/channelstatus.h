#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The state of one call leg, numbered as the back end reports it.
class ChannelStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        Down = 0,
        Rsrvd = 1,
        OffHook = 2,
        Dialing = 3,
        Ringing = 4,
        Ring = 5,
        Up = 6,
        Busy = 7,
        DialingOffhook = 8,
        Prering = 9,
        Unknown = 10,
    };
    Q_ENUM(Enum)
};

} // namespace zuv
