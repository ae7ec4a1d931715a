#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the SIP account is registered with its server.
class SipRegistrationState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        Unregistered = 0,
        Registered = 1,
    };
    Q_ENUM(Enum)
};
