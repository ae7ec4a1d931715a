/*
 * Hands the user's action on a notification card to the handler registered for the card's origin,
 * turning the plain integers into enums only after a handler is found and the action is checked.
 */
#include "backend/notificationroutes.h"

#include "base/logger.h"

#include <QMetaEnum>

namespace zuv {

namespace {

const QString moduleName = QStringLiteral("notificationRoutes");

bool isAction(int action)
{
    // valueToKey gives null for a number that no enumerator has, so a stray value does not reach a
    // handler as an enum.
    return QMetaEnum::fromType<NotificationAction::Enum>().valueToKey(action) != nullptr;
}

} // namespace

void notificationRoutes::add(NotificationOrigin::Enum origin, notificationHandler* handler)
{
    m_handlers.insert(origin, handler);
}

void notificationRoutes::route(int origin, const QString& itemId, int action, const QString& text) const
{
    if (origin == NotificationOrigin::None)
        return;
    notificationHandler* handler = m_handlers.value(origin);
    if (!handler || !isAction(action)) {
        logger::instance()->warning(moduleName, QStringLiteral("notification action not routed"),
                                    QStringLiteral("origin %1, action %2").arg(origin).arg(action));
        return;
    }
    handler->actOnNotification(NotificationOrigin::Enum(origin), itemId, NotificationAction::Enum(action), text);
}

} // namespace zuv
