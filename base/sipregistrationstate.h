#pragma once

#include <QObject>

// Whether the SIP account is registered with its server.
class SipRegistrationState : public QObject
{
    Q_OBJECT

public:
    enum Enum {
        Unregistered = 0,
        Registered = 1,
    };
    Q_ENUM(Enum)
};
