#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The outcome of a sign-in, as the login manager's status and the sign-in
// screens show it. QML knows it as AuthStatus of the module zuv.enums.
class AuthStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        None = 0,              // a sign-in is starting, or none was made
        Success = 1,           // the event channel is connected
        CredentialsError = 2,  // user name or password refused
        TokenExpiredError = 3, // kept for the forms; never set
        RefreshTokenError = 4, // the stored refresh token was refused
        SamlAliasNotFound = 5, // no single sign-on account for the address
        TFACodeError = 6,      // the two-factor code was refused
        UnknownError = 7,      // the platform answered with an error object
        ServerUnreachable = 8, // the sign-in got no answer in time
    };
    Q_ENUM(Enum)
};

} // namespace zuv
