/*
 * Stands in for a notification handler in tests: a call is not carried out but appended with its
 * four arguments to a public list, in call order, where the defaulted equality lets a test compare
 * whole entries.
 */
#pragma once

#include "backend/notificationhandler.h"

#include <QList>
#include <QString>

// Records the notification actions that reach it.
class notificationHandlerDouble : public zuv::notificationHandler
{
public:
    struct act
    {
        zuv::NotificationOrigin::Enum origin;
        QString itemId;
        zuv::NotificationAction::Enum action;
        QString text;

        bool operator==(const act&) const = default;
    };

    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override
    {
        acts.append({origin, itemId, action, text});
    }

    QList<act> acts;
};
