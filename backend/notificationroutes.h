#pragma once

#include "backend/notificationhandler.h"

#include <QHash>

namespace zuv {

// Which feature handles the actions on the notifications of each origin.
// The composition root adds every feature's handler; a card hands its
// action back with its origin, and it reaches that handler alone.
class notificationRoutes
{
public:
    // The handler must outlive the routes; a later one for the same origin
    // takes its place.
    void add(zuv::NotificationOrigin::Enum origin, zuv::notificationHandler* handler);
    // Null when the origin has none.
    zuv::notificationHandler* handlerOf(zuv::NotificationOrigin::Enum origin) const { return m_handlers.value(origin); }
    // An action on a card of origin. A notice that takes no action (None)
    // does nothing; an origin without a handler or an unknown action does
    // nothing and is logged.
    void route(int origin, const QString& itemId, int action, const QString& text) const;

private:
    QHash<int, notificationHandler*> m_handlers;
};

} // namespace zuv
