/*
 * Supplies the default reply for operations a driver does not handle: an error naming the op.
 */
#include "kitdriver.h"

namespace zuv {

QJsonObject kitDriver::other(const QJsonObject& command)
{
    return {{QStringLiteral("error"), QStringLiteral("unknown op \"%1\"").arg(command.value(QStringLiteral("op")).toString())}};
}

} // namespace zuv
