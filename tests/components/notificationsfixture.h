#pragma once

#include "backend/notificationhandler.h"

#include <QObject>

namespace zuv {
class notificationRoutes;
} // namespace zuv

// Stands in for the feature of one notification origin while the cards'
// cases run, and reports each action that reaches it.
//
//     notificationsFixture.listen(NotificationOrigin.ChatMessage)
//     SignalSpy { target: notificationsFixture; signalName: "acted" }
//     notificationsFixture.restore()
class notificationsFixture : public QObject, public zuv::notificationHandler
{
    Q_OBJECT

public:
    explicit notificationsFixture(zuv::notificationRoutes& routes, QObject* parent = nullptr);

    // Takes the origin's actions over from its feature.
    Q_INVOKABLE void listen(int origin);
    // Hands them back.
    Q_INVOKABLE void restore();

    void actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                           zuv::NotificationAction::Enum action, const QString& text) override;

Q_SIGNALS:
    void acted(int origin, const QString& itemId, int action, const QString& text);

private:
    zuv::notificationRoutes& m_routes;
    zuv::NotificationOrigin::Enum m_origin = zuv::NotificationOrigin::None;
    zuv::notificationHandler* m_feature = nullptr;
};
