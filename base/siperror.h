#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The failing area that the SIP layer and the microphone tester report with
// their error signals.
class SipError : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        Microphone = 1,
        IncomingCall = 2,
        Init = 3,
        Account = 4,
        MakeCall = 5,
        AudioDevices = 6,
    };
    Q_ENUM(Enum)
};

} // namespace zuv
