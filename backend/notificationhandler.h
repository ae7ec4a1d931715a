#pragma once

#include "base/notificationaction.h"
#include "base/notificationorigin.h"

#include <QString>

namespace zuv {

// A feature's side of its desktop notifications: the user's action on a
// card the feature raised. itemId is the item the notification named; text
// is the inline reply's, empty for every other action.
class notificationHandler
{
public:
    virtual ~notificationHandler() = default;

    virtual void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                                   zuv::NotificationAction::Enum action, const QString& text) = 0;
};

} // namespace zuv
